#pragma once

#include "ui/MarkupLayout.h"
#include "ui/PaneLog.h"

namespace Echowood::TextFormat {
class Registry;
struct TextFormatFile;
} // namespace Echowood::TextFormat

namespace Echowood::UI {

class UiFonts;

// An object's description on the item screen: marked-up story text in the character-item fonts
// and the colour `character_object_description`, paged vertically. KEY_DOWN turns to the next
// page and KEY_UP to the previous one (silently, also at either end); new text is shown from its
// first page. A description of more than one page shows the scroll bar along the right edge and
// the up and down arrows.
class PaneItemDesc : public PaneLog {
public:
    // The markup and its paragraph geometry, and the fonts with their colours; all outlive the
    // pane.
    PaneItemDesc(const TextFormat::Registry& markup, const TextFormat::TextFormatFile& geometry,
                 UiFonts& fonts);

private:
    MarkupLayout itemText;
};

} // namespace Echowood::UI
