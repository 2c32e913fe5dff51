#include "kiln/audio/SdlAudioDevice.h"

#include "kiln/core/Log.h"
#include "kiln/core/WeakPtr.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace Kiln {

namespace {

// The stream the output pulls, and the device it was given to. Written by the game thread,
// read by the output thread; both hold streamLock, and the output thread holds it for the whole
// Read, so that SetStream(null) returns only once no Read of the old stream is under way. Only
// the device that was given the stream pulls it: a second device (which SDL would not open, so
// it keeps time silently) never makes the mixer run twice as fast.
std::mutex streamLock;
WeakPtr<AudioStream> currentStream;
const SdlAudioDevice* streamOwner = nullptr;

void PullStream(const SdlAudioDevice* device, uint8_t* buffer, int32_t bytes) {
    std::lock_guard lock(streamLock);
    AudioStream* stream = streamOwner == device ? currentStream.Get() : nullptr;
    if (stream) {
        stream->Read(buffer, bytes);
    } else {
        std::memset(buffer, 0, static_cast<size_t>(bytes));
    }
}

void OutputCallback(void* device, Uint8* stream, int length) {
    if (length > 0) {
        PullStream(static_cast<const SdlAudioDevice*>(device), stream, length);
    }
}

} // namespace

SdlAudioDevice::SdlAudioDevice(const AudioFormat& asked, int32_t bufferSize) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        startedAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    const int32_t sampleBytes = (asked.sampleFormat & 1) ? 2 : 1;
    const int32_t channels = asked.channels > 0 ? asked.channels : 1;
    SDL_AudioSpec desired{};
    desired.freq = asked.frequency;
    desired.format = sampleBytes == 2 ? AUDIO_S16LSB : AUDIO_S8;
    desired.channels = static_cast<Uint8>(channels);
    desired.samples = static_cast<Uint16>(bufferSize / (channels * sampleBytes));
    desired.callback = OutputCallback;
    desired.userdata = this;
    // No obtained structure: SDL then converts to the hardware's format itself, so a card that
    // runs at 48000 Hz never makes the mixer play at the wrong pitch.
    opened = (SDL_WasInit(SDL_INIT_AUDIO) != 0) && SDL_OpenAudio(&desired, nullptr) == 0;
    format = AudioFormat{sampleBytes == 2 ? SampleS16 : SampleS8, channels, asked.frequency};
    if (opened) {
        SDL_PauseAudio(0);
        return;
    }
    KilnMsg((NarrowString("No audio output (") + SDL_GetError() + "); sound goes on silently.\n").c_str());
    clock = std::thread(&SdlAudioDevice::RunSilently, this, bufferSize);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (opened) {
        // Waits for the output thread to leave the callback.
        SDL_CloseAudio();
    }
    if (clock.joinable()) {
        {
            std::lock_guard lock(clockLock);
            stopping = true;
        }
        clockWake.notify_all();
        clock.join();
    }
    {
        std::lock_guard lock(streamLock);
        if (streamOwner == this) {
            currentStream.Reset();
            streamOwner = nullptr;
        }
    }
    if (startedAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::SetStream(AudioStream* stream) {
    std::lock_guard lock(streamLock);
    currentStream = stream;
    streamOwner = this;
}

void SdlAudioDevice::RunSilently(int32_t bufferSize) {
    const int64_t bytesPerSecond = int64_t{format.FrameBytes()} * format.frequency;
    const auto period =
        std::chrono::microseconds(bytesPerSecond > 0 ? bufferSize * 1000000LL / bytesPerSecond : 70000);
    auto discard = std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize));
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lock(clockLock);
    while (!stopping) {
        next += period;
        if (clockWake.wait_until(lock, next, [this] { return stopping; })) {
            break;
        }
        lock.unlock();
        PullStream(this, discard.get(), bufferSize);
        lock.lock();
    }
}

SmartPtr<AudioDevice> OpenSdlAudioDevice(const AudioFormat& format, int32_t bufferSize) {
    return MakeShared<SdlAudioDevice>(format, bufferSize);
}

} // namespace Kiln
