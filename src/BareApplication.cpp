// The application the program runs until the game's own application object exists: it opens
// the window, runs the main loop and clears every frame to a dark colour.

#include "Log.h"
#include "kiln/app/EntryPoint.h"
#include "kiln/graphics/GfxContext.h"

#include <string>

namespace Echowood {

namespace {

class BareApplication : public Kiln::SdlApplication {
public:
    void OnStart() override { Log(LogLevel::Info, "Application started"); }
    void OnQuit() override { Log(LogLevel::Info, "Application quit"); }
    void OnResize(int width, int height) override {
        Log(LogLevel::Info, "Window resized to " + std::to_string(width) + " x " + std::to_string(height));
    }
    void Draw(Kiln::GfxContext& context) override {
        context.Clear(Kiln::Color{16, 20, 28, 255});
        // The game's screens wait as long after every frame; without it the loop would spin.
        SDL_Delay(16);
    }
};

} // namespace

} // namespace Echowood

Kiln::SmartPtr<Kiln::SdlApplication> CreateApplication() {
    return Kiln::MakeShared<Echowood::BareApplication>();
}
