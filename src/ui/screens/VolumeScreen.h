#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// The sound settings of the active profile: a value from 0 to 10 for each channel, the speech
// rate and the ducking, chosen with up and down, changed with left and right, and said as a
// number at once. When the speech has run dry after a change or a move, the setting's test sound
// plays: a channel's on the speech channel at the level being set, the speech rate's and the
// ducking's as speech at the new setting. Leaving the screen writes the profiles. Back returns to
// the options.
class VolumeScreen : public FramedScreen {
public:
    explicit VolumeScreen(UIManager& manager);

    void CreateContent(const Kiln::Rect& area) override;
    AppStateId BackTarget() const override;
};

} // namespace Echowood::UI
