#pragma once

#include "kiln/app/AppOverlay.h"
#include "kiln/assets/AssetDict.h"
#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/graphics/GfxDevice.h"
#include "kiln/registry/Registry.h"

#include <functional>

namespace Kiln {

// The engine's single instances, one record per application. The application's constructor
// installs it and its destructor shuts the instances down through ReleaseAll. A service that
// becomes a single instance adds its reference here and takes its place in ReleaseAll's order.
class AppGlobals : public RefCounter {
public:
    AppGlobals() = default;
    ~AppGlobals() override = default;

    // The record of the running application, or null when there is none.
    static AppGlobals* Get();
    // Makes `globals` the current record (null removes it).
    static void Install(AppGlobals* globals);

    // Releases the instances in shut-down order: audio first, so that the audio thread stops
    // before what it reads goes; then the asset dictionary (with every held picture and font),
    // the developer overlay, the registry (which the overlay lists) and
    // last the graphics device, which the pictures' textures belong to.
    void ReleaseAll();

    // Set by whoever creates the mixer: pauses (true) or resumes (false) the sound output when
    // the application is paused or resumed. Empty while there is no mixer.
    std::function<void(bool paused)> pauseAudio;
    SmartPtr<AssetDict> assets; // made by the game at start-up
    SmartPtr<AppOverlay> overlay;
    // The settings tree, made by the game at start-up over the application (its machine keys
    // read the application's display).
    SmartPtr<Registry> registry;
    SmartPtr<GfxDevice> device;
};

} // namespace Kiln
