#pragma once

#include "kiln/app/SdlApplication.h"
#include "kiln/core/SmartPtr.h"

// The game's factory: its one application object. Defined by the game, called once by the
// entry after the command line is read.
Kiln::SmartPtr<Kiln::SdlApplication> CreateApplication();

namespace Kiln {

// The program's entry: reads the window options, creates the application, runs it, releases
// it (which shuts the engine down) and returns what Run returned. An application whose window
// could not be opened is released without running, and the entry returns
// SdlApplication::kExitNoWindow.
int Main(int argc, char** argv);

} // namespace Kiln
