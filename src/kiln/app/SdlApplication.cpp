#include "kiln/app/SdlApplication.h"

#include "kiln/app/AppGlobals.h"
#include "kiln/app/DesktopOpener.h"
#include "kiln/app/FrameSettings.h"
#include "kiln/app/SdlEventRouting.h"
#include "kiln/app/WindowFailure.h"
#include "kiln/core/Log.h"
#include "kiln/graphics/GlxDevice.h"
#include "kiln/graphics/SdlDisplay.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Kiln {

namespace {

SdlApplication* currentSdlApp = nullptr;

constexpr Uint32 kWindowFlags = SDL_HWSURFACE | SDL_OPENGL | SDL_RESIZABLE;
constexpr Uint32 kFullscreenFlags = SDL_FULLSCREEN | SDL_HWSURFACE | SDL_OPENGL;
constexpr int kBitsPerPixel = 16;

void Report(const NarrowString& message) {
    KilnMsg(FormatReport("SDL", nullptr, __FILE__, __LINE__, message).c_str());
}

// The log line with SDL's error, then what it means and what to do, for whoever started the game.
void ReportWindowFailure(bool videoStarted, const NarrowString& startCommand) {
    NarrowString error = SDL_GetError();
    char driver[32] = {};
    bool named = videoStarted && SDL_VideoDriverName(driver, sizeof driver) != nullptr;
    Report("Can't open the window: " + error);
    WindowFailure failure;
    failure.display = std::getenv("DISPLAY");
    failure.forcedDriver = std::getenv("SDL_VIDEODRIVER");
    failure.driverName = named ? driver : nullptr;
    failure.sdlError = error.c_str();
    KilnMsg(ExplainWindowFailure(failure, startCommand).c_str());
}

// Xlib calls this when the connection to the display breaks, and ends the process itself (with
// status 1, and nothing kept) if it returns; so it never returns. What a quit keeps is kept, and
// then the process ends as a quit does: the window, its OpenGL context and SDL's video state went
// with the display and cannot be torn down.
int OnDisplayConnectionLost(::Display* /*display*/) {
    static bool handling = false; // an X call made while keeping things would come back here
    if (!handling) {
        handling = true;
        Report("The display went away: the game keeps its state and quits");
        if (currentSdlApp) {
            currentSdlApp->OnDisplayLost();
        }
    }
    std::fflush(nullptr);
    _exit(0);
}

} // namespace

SdlApplication::SdlApplication(const AppIdentity& gameIdentity) : identity(gameIdentity) {
    currentSdlApp = this;
    const WindowLayout& layout = GetFrameSettings().window;

    // The window needs OpenGL through GLX, which of SDL's video drivers only X11 offers. Unless the
    // user chose a driver, SDL must not fall back to the others: they cannot open an OpenGL window,
    // and the text-mode one takes over the terminal before it fails.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    bool videoStarted = SDL_Init(SDL_INIT_VIDEO) >= 0;
    // Without a sound device the game still runs and shows its screens; the mixer reports
    // that it cannot open the output.
    if (videoStarted && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Report(NarrowString("Can't start SDL audio: ") + SDL_GetError());
    }
    if (!videoStarted || !SDL_SetVideoMode(layout.width * layout.scale, layout.height * layout.scale,
                                           kBitsPerPixel, kWindowFlags)) {
        ReportWindowFailure(videoStarted, identity.startCommand);
        return;
    }
    SDL_WM_SetCaption(WideToUtf8(identity.title).c_str(), nullptr);

    AppGlobals::Get()->device = MakeShared<GlxDevice>(layout.scale);
    const SDL_Surface* surface = SDL_GetVideoSurface();
    display = MakeShared<SdlDisplay>(AppGlobals::Get()->device.Get(), surface->w, surface->h, layout);
    display->SetOrientation(ORIENTATION_PORTRAIT);

    sdlInput = MakeShared<SdlInputContext>(identity.title);
    inputContext = sdlInput;
    sdlInput->SetListener(this);
    windowOpen = true;
}

SdlApplication::~SdlApplication() {
    display.Reset();
    if (sdlInput && sdlInput->GetListener() == this) {
        sdlInput->SetListener(nullptr);
    }
    sdlInput.Reset();
    // The device's contexts die with the window.
    if (AppGlobals* globals = AppGlobals::Get()) {
        globals->ReleaseAll();
    }
    SDL_Quit();
    if (currentSdlApp == this) {
        currentSdlApp = nullptr;
    }
}

SdlApplication* SdlApplication::CurrentSdl() {
    return currentSdlApp;
}

bool SdlApplication::OpenVideoMode(int width, int height, Uint32 videoFlags) {
    if (!SDL_SetVideoMode(width, height, kBitsPerPixel, videoFlags)) {
        Report("Can't set a video mode of " + std::to_string(width) + " x " + std::to_string(height) + ": " +
               SDL_GetError());
        return false;
    }
    const SDL_Surface* surface = SDL_GetVideoSurface();
    AppGlobals* globals = AppGlobals::Get();
    display = MakeShared<SdlDisplay>(globals ? globals->device.Get() : nullptr, surface->w, surface->h,
                                     GetFrameSettings().window);
    return true;
}

void SdlApplication::SetVideoMode(bool fullscreen, int width, int height) {
    int scale = GetFrameSettings().window.scale;
    if (OpenVideoMode(width * scale, height * scale, fullscreen ? kFullscreenFlags : kWindowFlags)) {
        OnResize(width, height);
    }
}

void SdlApplication::ShowCursor(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlApplication::Quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

bool SdlApplication::OpenUrl(const WideString& url) {
    return OpenWithDesktop(WideToUtf8(url));
}

bool SdlApplication::HandleEvent(const SDL_Event& event) {
    switch (RouteSdlEvent(*this, sdlInput.Get(), event, GetFrameSettings().window.scale)) {
    case EventOutcome::Quit:
        OnQuit();
        return false;
    case EventOutcome::Resize:
        // The window is sized in its own pixels; the game lays out in its own, which -x2 doubles.
        if (OpenVideoMode(event.resize.w, event.resize.h, kWindowFlags)) {
            OnResize(GetViewWidth(), GetViewHeight());
        }
        return true;
    case EventOutcome::Handled:
        return true;
    }
    return true;
}

int SdlApplication::Run() {
    if (!windowOpen) {
        return kExitNoWindow;
    }
    // In place of SDL's, which only ends the process.
    XSetIOErrorHandler(OnDisplayConnectionLost);
    OnStart();
    Uint32 last = SDL_GetTicks();
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (!HandleEvent(event)) {
                return 0;
            }
        }
        // Unsigned subtraction keeps the step right across the clock's wrap after 49 days.
        Uint32 now = SDL_GetTicks();
        Tick(static_cast<float>(now - last) / 1000.0f);
        last = now;
    }
}

} // namespace Kiln
