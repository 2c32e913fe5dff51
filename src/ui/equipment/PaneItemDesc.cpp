#include "ui/equipment/PaneItemDesc.h"

#include "kiln/input/KeyCodes.h"
#include "ui/UIManager.h"

namespace Echowood::UI {

namespace {

std::array<FontInfo*, 4> ItemFonts(UiFonts& fonts) {
    return {&fonts.Info(UiFonts::ITEM_NORMAL), &fonts.Info(UiFonts::ITEM_BOLD),
            &fonts.Info(UiFonts::ITEM_ITALIC), &fonts.Info(UiFonts::ITEM_BOLD_ITALIC)};
}

} // namespace

PaneItemDesc::PaneItemDesc(UIManager& manager)
    : flow(manager.GetTextFormat(), manager.GetTextFormatFile(), ItemFonts(manager.GetFonts()),
           manager.GetFonts().Colour(UiFonts::CHARACTER_OBJECT_DESCRIPTION)) {}

void PaneItemDesc::AddText(const Kiln::WideString& markupText) {
    flow.AddText(markupText);
    flow.SetCurrentPage(0);
}

void PaneItemDesc::Clear() {
    flow.Clear();
    flow.SetCurrentPage(0);
}

void PaneItemDesc::OnKeyDown(int key) {
    if (key == Kiln::KEY_DOWN) {
        flow.NextPage();
    } else if (key == Kiln::KEY_UP) {
        flow.PreviousPage();
    }
}

void PaneItemDesc::SetArea(const Kiln::Rect& newArea) {
    Place(newArea);
    flow.SetArea(newArea);
}

void PaneItemDesc::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    flow.Render(context);
}

} // namespace Echowood::UI
