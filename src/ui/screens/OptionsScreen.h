#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// The settings: the volume screen, the profiles, whether menus wrap round at their ends, and
// Back to the main menu. Coming from the main menu selects the first item, coming back from a
// setting the item last chosen.
class OptionsScreen : public FramedScreen {
public:
    explicit OptionsScreen(UIManager& manager);

    void CreateContent(const Kiln::Rect& area) override;
    AppStateId BackTarget() const override;
};

} // namespace Echowood::UI
