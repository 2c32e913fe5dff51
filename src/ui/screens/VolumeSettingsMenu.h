#pragma once

#include "logic/ID.h"
#include "ui/Menu.h"
#include "ui/Profiles.h"

#include <vector>

namespace Echowood::UI {

// One setting of the volume screen: its label, the profile's value it shows and changes, and the
// test sound said when the speech has run dry after a change or a move to it (none: empty).
// `atLevel`: the test sound plays on the speech channel at the value being set, so that the
// player hears the level of the channel they adjust.
struct VolumeSetting {
    Logic::ID label;
    Profiles::Volume volume;
    Logic::ID testSound;
    bool atLevel;
};

// The volume screen's settings in menu order; an item's action is its index here.
const std::vector<VolumeSetting>& VolumeSettings();

// The volume screen's menu: each setting's item says its label and then its value, as the label
// "Volume_screen/menu/" followed by the value (0 to 10); the Back item says only its label.
class VolumeSettingsMenu : public Menu {
public:
    VolumeSettingsMenu(UIManager& manager, const Kiln::NarrowString& normal,
                       const Kiln::NarrowString& highlight);

    void Announce(bool interrupt, int mode) override;

    // The setting of the selected item; null on the Back item.
    const VolumeSetting* SelectedSetting() const;
    // "Music: 8/10": the label's catalogue text and the active profile's value, or
    // "<Wrong dialog ID>" when the label is missing.
    Kiln::WideString ItemText(const VolumeSetting& setting) const;
    // "Volume_screen/menu/8" for 8; a value outside 0 to 10 is taken as the nearest end.
    static Logic::ID ValueLabel(int value);
};

} // namespace Echowood::UI
