/*
 * Runs SdlAudioDevice under real SDL. One test plays a mix through SDL's disk driver and finds the
 * exact input samples in the file that driver writes. The other forces an unknown driver name and
 * checks two things: the mixer still drains its channels, and a stream is pulled by a single
 * thread. WaitUntilFinished polls Acquire on the channel's weak handle, because a dropped channel
 * is the sign that a sound has been consumed.
 */
#include "TestSources.h"

#include "kiln/audio/Mixer.h"
#include "kiln/audio/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Kiln {
namespace {

using Testing::MemorySource;

constexpr AudioFormat kStereo44{SampleS16, 2, 44100};

// Waits (at most ten seconds) until the mixer has dropped `channel`.
bool WaitUntilFinished(Mixer& mixer, const WeakPtr<AudioChannel>& channel) {
    // 2000 polls 5 ms apart give the ten-second limit.
    for (int i = 0; i < 2000; ++i) {
        if (!mixer.Acquire(channel)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The test runs with SDL's "disk" driver, which writes what the output plays to a file.
TEST(SdlAudioDevice, PlaysTheMixThroughSdl) {
    const char* outputFile = std::getenv("SDL_DISKAUDIOFILE");
    ASSERT_NE(outputFile, nullptr) << "run through ctest, which selects SDL's disk driver";
    // 18432 samples, 36864 bytes, are three passes of the 12288-byte buffer that CreateForGame is
    // expected to set up. Values run from 1 to 30000 and never 0, so the start of the sound stands
    // out from any silence played before it.
    std::vector<int16_t> samples(3 * 3072 * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(i % 30000 + 1);
    }
    {
        SmartPtr<Mixer> mixer = Mixer::CreateForGame(1);
        EXPECT_EQ(mixer->GetFormat(), kStereo44);
        EXPECT_EQ(mixer->GetBufferSize(), 12288);
        auto channel = mixer->Play(MakeShared<MemorySource>(kStereo44, samples));
        ASSERT_TRUE(WaitUntilFinished(*mixer, channel));
    } // closes the output

    std::ifstream in(outputFile, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> played(raw.size() / 2);
    std::memcpy(played.data(), raw.data(), played.size() * 2);
    // The first 16 samples locate the sound in the file, and everything from there must match the
    // whole input in order.
    auto start = std::search(played.begin(), played.end(), samples.begin(), samples.begin() + 16);
    ASSERT_NE(start, played.end()) << "the sound reached the output";
    ASSERT_GE(played.end() - start, static_cast<std::ptrdiff_t>(samples.size()));
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), start)) << "every sample, in order";
}

// Remembers every thread that pulled it.
class ThreadRecordingStream : public AudioStream {
public:
    // Writes silence and records the calling thread under the lock, since the set may be filled on
    // another thread while the test counts it.
    int32_t Read(void* buffer, int32_t bytes) override {
        std::memset(buffer, 0, static_cast<size_t>(bytes));
        std::lock_guard lock(threadsLock);
        threads.insert(std::this_thread::get_id());
        return bytes;
    }
    size_t ThreadCount() {
        std::lock_guard lock(threadsLock);
        return threads.size();
    }

private:
    std::mutex threadsLock;
    std::set<std::thread::id> threads;
};

TEST(SdlAudioDevice, WithoutAnOutputTheGameGoesOnSilently) {
    const std::string driver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    // The driver name cannot match, so neither block gets an output; the earlier value is put back
    // at the end.
    setenv("SDL_AUDIODRIVER", "no such driver", 1);
    {
        SdlAudioDevice device(kStereo44, 12288);
        EXPECT_FALSE(device.IsOpen());
        EXPECT_EQ(device.GetFormat(), kStereo44);
        auto mixer = MakeShared<Mixer>(kStereo44, 1024, 5, OpenSdlAudioDevice);
        auto channel = mixer->Play(MakeShared<MemorySource>(kStereo44, std::vector<int16_t>(5000, 7)));
        // 5000 samples are 10000 bytes, about ten 1024-byte passes. The channel still finishing
        // shows that the mix is pulled even without an output.
        EXPECT_TRUE(WaitUntilFinished(*mixer, channel)) << "sounds still end on time";
    }
    {
        // Only the device that was given the stream pulls it, never a second one beside it.
        auto stream = MakeShared<ThreadRecordingStream>();
        SdlAudioDevice first(kStereo44, 1024);
        first.SetStream(stream.Get());
        SdlAudioDevice second(kStereo44, 1024);
        // Waits up to a second for the first pull, then 50 ms more for any second thread to show
        // up.
        for (int i = 0; i < 100 && stream->ThreadCount() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(stream->ThreadCount(), 1u);
        first.SetStream(nullptr);
    }
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
}

} // namespace
} // namespace Kiln
