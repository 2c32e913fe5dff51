#include "kiln/audio/AudioTempo.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Kiln {

namespace {

// Original frames fed to the stretcher at a time, and the most output frames taken out at a time.
constexpr int32_t kPieceFrames = 1024;

// Overlap-add settings for speech: 40 ms sequences found within 15 ms of their place and joined
// over 8 ms. The library's defaults suit music; with them syllables stutter at 2x. The quick
// search for the joins halves the cost (bench/tempo: a minute of stereo speech at 2.0x took
// 0.6 of the time Tremor takes to decode it, against 0.98 with the full search).
constexpr int kSequenceMs = 40;
constexpr int kSeekWindowMs = 15;
constexpr int kOverlapMs = 8;

// After the original has ended, silence pushes the last samples through the stretcher (whose
// delay is one sequence and a seek window, about 2,500 frames at 44.1 kHz); more than this many
// pieces would mean the stretcher gives nothing back, and the data ends there.
constexpr int32_t kMaxSilentPieces = 32;

// The stretcher keeps up to one processing step (the nominal input sequence and its seek window)
// and one piece in its input, and what they made in its output. Putting this many steps and two
// pieces in at once on the game thread grows its buffers past anything a Read will need, so the
// mixing thread never makes them grow.
constexpr int32_t kPrimeSteps = 4;

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

void ToFloats(const uint8_t* in, float* out, int32_t samples, int32_t bytesPerSample) {
    if (bytesPerSample == 2) {
        for (int32_t i = 0; i < samples; ++i) {
            int16_t sample;
            std::memcpy(&sample, in + i * 2, 2);
            out[i] = static_cast<float>(sample) * (1.0f / 32768.0f);
        }
    } else {
        for (int32_t i = 0; i < samples; ++i) {
            out[i] = static_cast<float>(static_cast<int8_t>(in[i])) * (1.0f / 128.0f);
        }
    }
}

void ToSamples(const float* in, uint8_t* out, int32_t samples) {
    for (int32_t i = 0; i < samples; ++i) {
        const float scaled = std::clamp(in[i] * 32768.0f, -32768.0f, 32767.0f);
        const auto sample = static_cast<int16_t>(std::lrintf(scaled));
        std::memcpy(out + i * 2, &sample, 2);
    }
}

} // namespace

AudioTempo::AudioTempo(SmartPtr<AudioSource> original, float requestedRate)
    : source(std::move(original)),
      rate(requestedRate > 0 ? std::clamp(requestedRate, kMinRate, kMaxRate) : 1.0f) {
    format = source->GetFormat();
    const int32_t channels = format.channels;
    if (rate == 1.0f || channels <= 0 || format.frequency <= 0 || format.sampleFormat == 0) {
        return; // bypassed
    }
    sourceFrameBytes = format.FrameBytes();
    format.sampleFormat = SampleS16;
    frameBytes = format.FrameBytes();

    stretcher = std::make_unique<soundtouch::SoundTouch>();
    stretcher->setSampleRate(static_cast<unsigned>(format.frequency));
    stretcher->setChannels(static_cast<unsigned>(channels));
    stretcher->setTempo(rate);
    stretcher->setSetting(SETTING_SEQUENCE_MS, kSequenceMs);
    stretcher->setSetting(SETTING_SEEKWINDOW_MS, kSeekWindowMs);
    stretcher->setSetting(SETTING_OVERLAP_MS, kOverlapMs);
    stretcher->setSetting(SETTING_USE_QUICKSEEK, 1);
    sourcePiece = std::make_unique<uint8_t[]>(static_cast<size_t>(kPieceFrames) * sourceFrameBytes);
    floats = std::make_unique<float[]>(static_cast<size_t>(kPieceFrames) * channels);

    const int32_t step = std::max(stretcher->getSetting(SETTING_NOMINAL_INPUT_SEQUENCE), kPieceFrames);
    const int32_t primeFrames = kPrimeSteps * step + 2 * kPieceFrames;
    std::vector<float> silence(static_cast<size_t>(primeFrames) * channels, 0.0f);
    stretcher->putSamples(silence.data(), static_cast<unsigned>(primeFrames));
    while (stretcher->receiveSamples(floats.get(), kPieceFrames) > 0) {
    }
    Restart(0);
}

AudioTempo::~AudioTempo() = default;

void AudioTempo::Restart(int64_t frame) {
    stretcher->clear();
    startFrame = frame;
    fedFrames = 0;
    outputFrames = 0;
    silentPieces = 0;
    sourceEnded = false;
    sourcePieceBytes = 0;
    carryBytes = 0;
}

int64_t AudioTempo::OwedFrames() const {
    return std::llround(static_cast<double>(fedFrames) / rate);
}

bool AudioTempo::Feed() {
    const int32_t channels = format.channels;
    if (!sourceEnded) {
        const int32_t wanted = kPieceFrames * sourceFrameBytes - sourcePieceBytes;
        const int32_t got = std::clamp(source->Read(sourcePiece.get() + sourcePieceBytes, wanted), 0, wanted);
        const int32_t total = sourcePieceBytes + got;
        const int32_t frames = total / sourceFrameBytes;
        if (got > 0 && frames == 0) {
            sourcePieceBytes = total; // a frame read in parts: wait for the rest
            return true;
        }
        if (frames > 0) {
            ToFloats(sourcePiece.get(), floats.get(), frames * channels, sourceFrameBytes / channels);
            // A frame cut by the read stays for the next piece.
            sourcePieceBytes = total - frames * sourceFrameBytes;
            std::memmove(sourcePiece.get(), sourcePiece.get() + frames * sourceFrameBytes,
                         static_cast<size_t>(sourcePieceBytes));
            stretcher->putSamples(floats.get(), static_cast<unsigned>(frames));
            fedFrames += frames;
            return true;
        }
        sourceEnded = true; // a partial frame at the very end is dropped
    }
    const int64_t available = outputFrames + stretcher->numSamples();
    if (available >= OwedFrames() || silentPieces >= kMaxSilentPieces) {
        return false;
    }
    std::fill_n(floats.get(), kPieceFrames * channels, 0.0f);
    stretcher->putSamples(floats.get(), kPieceFrames);
    ++silentPieces;
    return true;
}

int32_t AudioTempo::ReadFrames(uint8_t* out, int32_t frames) {
    const int32_t channels = format.channels;
    int32_t done = 0;
    while (done < frames) {
        int64_t wanted = std::min(frames - done, kPieceFrames);
        if (sourceEnded) {
            wanted = std::min<int64_t>(wanted, OwedFrames() - outputFrames);
            if (wanted <= 0) {
                break;
            }
        }
        const unsigned got = stretcher->receiveSamples(floats.get(), static_cast<unsigned>(wanted));
        if (got == 0) {
            if (!Feed()) {
                break;
            }
            continue;
        }
        ToSamples(floats.get(), out + static_cast<size_t>(done) * frameBytes,
                  static_cast<int32_t>(got) * channels);
        done += static_cast<int32_t>(got);
        outputFrames += got;
    }
    return done;
}

int32_t AudioTempo::Read(void* buffer, int32_t bytes) {
    if (!stretcher) {
        return source->Read(buffer, bytes);
    }
    if (bytes <= 0) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t written = 0;
    if (carryBytes > 0) {
        written = std::min(carryBytes, bytes);
        std::memcpy(out, carry + (frameBytes - carryBytes), static_cast<size_t>(written));
        carryBytes -= written;
    }
    const int32_t wholeFrames = (bytes - written) / frameBytes;
    written += ReadFrames(out + written, wholeFrames) * frameBytes;
    const int32_t rest = bytes - written;
    if (rest > 0 && rest < frameBytes && frameBytes <= static_cast<int32_t>(sizeof carry) &&
        ReadFrames(carry, 1) == 1) {
        std::memcpy(out + written, carry, static_cast<size_t>(rest));
        carryBytes = frameBytes - rest;
        written += rest;
    }
    return written;
}

void AudioTempo::Rewind() {
    source->Rewind();
    if (stretcher) {
        Restart(0);
    }
}

int32_t AudioTempo::GetLength() {
    const int32_t length = source->GetLength();
    if (!stretcher || length <= 0) {
        return length;
    }
    const int64_t frames = std::llround(static_cast<double>(length / sourceFrameBytes) / rate);
    return ClampToInt32(frames * frameBytes);
}

void AudioTempo::Seek(int32_t bytes) {
    if (!stretcher) {
        source->Seek(bytes);
        return;
    }
    const int64_t frame = std::max(bytes, 0) / frameBytes;
    source->Seek(ClampToInt32(std::llround(static_cast<double>(frame) * rate) * sourceFrameBytes));
    Restart(frame);
}

int32_t AudioTempo::Tell() {
    if (!stretcher) {
        return source->Tell();
    }
    return ClampToInt32((startFrame + outputFrames) * frameBytes - carryBytes);
}

} // namespace Kiln
