#pragma once

#include "kiln/core/String.h"
#include "ui/Pane.h"
#include "ui/TextFlow.h"

namespace Echowood::UI {

class UIManager;

// An object's description on the item screen: marked-up story text in the item fonts and the
// item description colour, cut into pages of the pane's height. KEY_DOWN turns to the next page
// and KEY_UP to the previous one (silently, also at either end); new text is shown from its
// first page.
class PaneItemDesc : public Pane {
public:
    // The markup, fonts and colours are the manager's.
    explicit PaneItemDesc(UIManager& manager);

    void AddText(const Kiln::WideString& markupText);
    void Clear();

    void OnKeyDown(int key) override;
    void SetArea(const Kiln::Rect& newArea) override;
    void Render(Kiln::GfxContext& context) override;

    const TextFlow& Flow() const { return flow; }

private:
    TextFlow flow;
};

} // namespace Echowood::UI
