#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// The three player profiles, the active one's name between stars and selected on entering; it is
// said with "the current player" after its name. Choosing a profile makes it the active one (its
// volumes applied, the game in progress forgotten) and returns to the main menu, which first says
// "Now playing as" and the profile's name. Coming from the options, a Back item follows; Back
// returns to the options.
class ProfileScreen : public FramedScreen {
public:
    explicit ProfileScreen(UIManager& manager);

    void CreateContent(const Kiln::Rect& area) override;
    AppStateId BackTarget() const override;
};

} // namespace Echowood::UI
