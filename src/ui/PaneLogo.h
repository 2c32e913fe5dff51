#pragma once

#include "ui/Pane.h"

namespace Echowood::UI {

// The logo strip along the top of a screen; touching it asks for the screen's help.
class PaneLogo : public Pane {
public:
    explicit PaneLogo(const Kiln::NarrowString& file) : pictureFile(file) {}
    // Loads the picture; the pane becomes as high as it.
    virtual void Initialize();

private:
    Kiln::NarrowString pictureFile;
};

} // namespace Echowood::UI
