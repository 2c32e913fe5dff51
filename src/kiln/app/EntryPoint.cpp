/*
 * Runs the program: logs command-line warnings, then creates, runs and releases the application.
 */
#include "kiln/app/EntryPoint.h"

#include "kiln/app/CommandLine.h"
#include "kiln/app/FrameSettings.h"
#include "kiln/core/Log.h"

namespace Kiln {

int Main(int argc, char** argv) {
    CommandLine commandLine = ParseCommandLine(argc, argv);
    for (const NarrowString& warning : commandLine.warnings) {
        KilnMsg((warning + "\n").c_str());
    }
    // Stored before CreateApplication, because the application sizes its window from these
    // settings when it is built.
    GetFrameSettings().window = commandLine.window;

    SmartPtr<SdlApplication> app = CreateApplication();
    if (!app) {
        KilnMsg("No application to run\n");
        return 1;
    }
    if (!app->HasWindow()) {
        app.Reset(); // the reason is in the log already
        return SdlApplication::kExitNoWindow;
    }
    int result = app->Run();
    // Released here, so the engine shuts down before Main returns.
    app.Reset();
    return result;
}

} // namespace Kiln
