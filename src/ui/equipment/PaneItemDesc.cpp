/*
 * Builds the item description pane: a vertically paged PaneLog whose text is set by a MarkupLayout
 * using the four item font styles and the description colour.
 */
#include "ui/equipment/PaneItemDesc.h"

#include "textformat/TextFormatFile.h"
#include "ui/UiFonts.h"

namespace Echowood::UI {

PaneItemDesc::PaneItemDesc(const TextFormat::Registry& markup, const TextFormat::TextFormatFile& geometry,
                           UiFonts& fonts)
    : PaneLog(Paging::Vertical, false, geometry.leftIndent, geometry.bottomMargin),
      itemText(markup, geometry,
               {&fonts.Info(UiFonts::ITEM_NORMAL), &fonts.Info(UiFonts::ITEM_BOLD),
                &fonts.Info(UiFonts::ITEM_ITALIC), &fonts.Info(UiFonts::ITEM_BOLD_ITALIC)},
               fonts.Colour(UiFonts::CHARACTER_OBJECT_DESCRIPTION)) {
    // The PaneLog base is built before the itemText member, so the member's address can only be
    // handed over here in the body.
    SetTypesetter(&itemText);
}

} // namespace Echowood::UI
