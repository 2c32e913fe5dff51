#pragma once

#include "kiln/audio/AudioDevice.h"
#include "kiln/core/SmartPtr.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Kiln {

// The sound card through SDL's audio output. There is one output at a time: the stream it pulls
// is kept process-wide as a weak reference, so the device never keeps the mixer alive.
//
// When SDL cannot open an output (no sound card, no server), the device keeps time instead: a
// thread of its own pulls the stream at the pace the output would and throws the sound away, so
// that sounds still end when they should and the game goes on silently.
class SdlAudioDevice : public AudioDevice {
public:
    // Asks SDL for `format` (16-bit signed little-endian when bit 0 of its code is set, else
    // 8-bit signed) with a buffer of `bufferSize` bytes and starts the output. SDL converts to
    // whatever the hardware takes, so the obtained format is the asked one.
    SdlAudioDevice(const AudioFormat& format, int32_t bufferSize);
    ~SdlAudioDevice() override;

    void SetStream(AudioStream* stream) override;

    // Whether SDL opened an output (false: the silent clock runs instead).
    bool IsOpen() const { return opened; }

private:
    void RunSilently(int32_t bufferSize);

    bool opened = false;
    bool startedAudio = false; // this device initialised SDL's audio subsystem
    std::thread clock;         // only without an output
    std::mutex clockLock;
    std::condition_variable clockWake;
    bool stopping = false; // guarded by clockLock
};

// Mixer::DeviceFactory for the game: an SdlAudioDevice.
SmartPtr<AudioDevice> OpenSdlAudioDevice(const AudioFormat& format, int32_t bufferSize);

} // namespace Kiln
