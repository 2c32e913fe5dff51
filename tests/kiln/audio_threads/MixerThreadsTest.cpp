#include "kiln/audio/AudioTempo.h"
#include "kiln/audio/Mixer.h"
#include "kiln/audio/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace Kiln {
namespace {

constexpr AudioFormat kStereo44{SampleS16, 2, 44100};

// A source of `frames` frames of a constant, as a decoder would stream it.
class ToneSource : public AudioSource {
public:
    ToneSource(const AudioFormat& pcmFormat, int32_t frames) : length(frames * pcmFormat.FrameBytes()) {
        format = pcmFormat;
    }
    int32_t Read(void* buffer, int32_t bytes) override {
        const int32_t copied = std::clamp(length - position, 0, bytes);
        std::memset(buffer, 0x11, static_cast<size_t>(copied));
        position += copied;
        return copied;
    }
    void Rewind() override { position = 0; }
    int32_t GetLength() override { return length; }
    void Seek(int32_t bytes) override { position = std::clamp(bytes, 0, length); }
    int32_t Tell() override { return position; }

private:
    int32_t length;
    int32_t position = 0;
};

// What the game's sound channels do with the mixer, over and over: start sounds (some short
// enough to end on their own in the mixing thread, some sped up as speech is), attach fades and
// volume shifts (some following the ducking), loop, pause, fade out, remove, duck and release,
// and drop their weak pointers at any moment.
void DriveLikeTheSoundPlayer(Mixer& mixer, int rounds) {
    std::vector<WeakPtr<AudioChannel>> playing(5);
    std::vector<EffectVolumeShift*> volumes(5, nullptr);
    auto ducking = MakeShared<AudioDucking>(100, 400);
    for (int round = 0; round < rounds; ++round) {
        const size_t slot = static_cast<size_t>(round) % playing.size();
        ducking->Hold(round % 3 != 0);
        ducking->SetDepthGain(AudioDucking::kUnity / (1 + round % 4));
        if (SmartPtr<AudioChannel> channel = mixer.Acquire(playing[slot])) {
            switch (round % 4) {
            case 0:
                channel->AddEffect(MakeShared<EffectFadeOut>(mixer.GetFormat(), 40));
                break;
            case 1: {
                SmartPtr<EffectVolumeShift> volume;
                if (round % 2 == 0) {
                    volume = MakeShared<EffectDuckedVolume>(mixer.GetFormat(), round % 10, ducking);
                } else {
                    volume = MakeShared<EffectVolumeShift>(mixer.GetFormat(), round % 10);
                }
                channel->RemoveEffect(volumes[slot]);
                channel->AddEffect(volume);
                volumes[slot] = volume.Get();
                break;
            }
            case 2:
                channel->SetPaused(round % 8 == 2);
                break;
            default:
                mixer.Remove(channel.Get());
                break;
            }
            continue;
        }
        if (round % 7 == 0) {
            mixer.Remove(playing[slot]); // usually already gone: must change nothing
        }
        SmartPtr<AudioSource> source = MakeShared<ToneSource>(kStereo44, 500 + round % 9000);
        if (round % 6 == 0) {
            source = MakeShared<AudioTempo>(source, 1.0f + 0.15f * static_cast<float>(round % 11));
        }
        playing[slot] = mixer.Play(source);
        volumes[slot] = nullptr;
        if (SmartPtr<AudioChannel> channel = mixer.Acquire(playing[slot])) {
            channel->AddEffect(MakeShared<EffectFadeIn>(mixer.GetFormat(), 256));
            channel->SetLoop(round % 5 == 0);
        }
        if (round % 50 == 49) {
            mixer.RemoveAll();
        }
        if (round % 13 == 0) {
            std::this_thread::yield();
        }
    }
}

TEST(MixerThreads, GameThreadAndMixingThreadMeetSafely) {
    auto mixer = MakeShared<Mixer>(kStereo44, 12288, 5, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::thread output([&] {
        std::vector<uint8_t> buffer(12288);
        while (!stop.load()) {
            mixer->Read(buffer.data(), static_cast<int32_t>(buffer.size()));
            passes.fetch_add(1);
        }
    });
    DriveLikeTheSoundPlayer(*mixer, 4000);
    stop.store(true);
    output.join();
    EXPECT_GT(passes.load(), 0);
}

TEST(MixerThreads, SilentOutputKeepsTimeAndSuspendStopsIt) {
    // No SDL driver by that name: the device keeps time on its own thread instead.
    auto mixer = MakeShared<Mixer>(kStereo44, 1024, 5, OpenSdlAudioDevice);
    auto channel = mixer->Play(MakeShared<ToneSource>(kStereo44, 256 * 20)); // 20 passes
    DriveLikeTheSoundPlayer(*mixer, 300);
    mixer->Suspend(true);
    mixer->Suspend(false);
    for (int wait = 0; wait < 2000 && mixer->Acquire(channel); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(mixer->Acquire(channel)) << "a sound ends even when nobody hears it";
}

} // namespace
} // namespace Kiln
