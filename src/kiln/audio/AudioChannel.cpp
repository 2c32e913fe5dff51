#include "kiln/audio/AudioChannel.h"

#include "kiln/audio/PcmKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiln {

namespace {

// Index of a supported rate, or -1.
int RateIndex(int32_t frequency) {
    switch (frequency) {
    case 11025:
        return 0;
    case 22050:
        return 1;
    case 44100:
        return 2;
    default:
        return -1;
    }
}

template <class Sample>
Sample Load(const uint8_t* at) {
    Sample value;
    std::memcpy(&value, at, sizeof(Sample));
    return value;
}

template <class Sample>
void Store(uint8_t* at, int32_t value) {
    Sample sample = static_cast<Sample>(value);
    std::memcpy(at, &sample, sizeof(Sample));
}

// Turns `groups` groups of `down` source frames (`sourceChannels` wide) into groups of `up`
// output frames (`outputChannels` wide). Each output sample is the sum of the source samples that
// fall on it divided by their number (C division, truncating toward zero): averaging when the
// source is faster, summing left and right into mono, repeating frames when the source is slower.
template <class Sample>
void Convert(const uint8_t* in, uint8_t* out, int32_t groups, int32_t down, int32_t up,
             int32_t sourceChannels, int32_t outputChannels) {
    constexpr int32_t size = sizeof(Sample);
    for (int32_t group = 0; group < groups; ++group) {
        const uint8_t* source = in + group * down * sourceChannels * size;
        uint8_t* target = out + group * up * outputChannels * size;
        if (sourceChannels == outputChannels) {
            for (int32_t c = 0; c < sourceChannels; ++c) {
                int32_t sum = 0;
                for (int32_t f = 0; f < down; ++f) {
                    sum += Load<Sample>(source + (f * sourceChannels + c) * size);
                }
                const int32_t value = sum / down;
                for (int32_t k = 0; k < up; ++k) {
                    Store<Sample>(target + (k * outputChannels + c) * size, value);
                }
            }
        } else {
            int32_t sum = 0;
            for (int32_t s = 0; s < down * sourceChannels; ++s) {
                sum += Load<Sample>(source + s * size);
            }
            const int32_t value = sum / (down * sourceChannels);
            for (int32_t s = 0; s < up * outputChannels; ++s) {
                Store<Sample>(target + s * size, value);
            }
        }
    }
}

// Scales the left and right samples of `frames` interleaved 8-bit stereo frames, saturating.
void ApplyGains8(uint8_t* samples, int32_t frames, float left, float right) {
    for (int32_t i = 0; i < frames * 2; ++i) {
        const float gain = (i % 2 == 0) ? left : right;
        const long scaled = std::lrint(static_cast<int8_t>(samples[i]) * gain);
        samples[i] = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(scaled, -128L, 127L)));
    }
}

void AddSaturated8(uint8_t* mix, const uint8_t* add, int32_t samples) {
    for (int32_t i = 0; i < samples; ++i) {
        const int32_t sum = int32_t{static_cast<int8_t>(mix[i])} + static_cast<int8_t>(add[i]);
        mix[i] = static_cast<uint8_t>(std::clamp(sum, -128, 127));
    }
}

} // namespace

AudioChannel::AudioChannel(const AudioFormat& outputFormat, SmartPtr<AudioSource> played)
    : source(std::move(played)), mixerFormat(outputFormat) {
    record = GetWeakReference();
    const AudioFormat& sourceFormat = source->GetFormat();
    const int mixerRate = RateIndex(mixerFormat.frequency);
    const int sourceRate = RateIndex(sourceFormat.frequency);
    rateRatio = (mixerRate < 0 || sourceRate < 0) ? SameRate : SameRate + mixerRate - sourceRate;
    if (sourceFormat.channels == mixerFormat.channels) {
        channelConversion = SameChannels;
    } else {
        channelConversion = mixerFormat.channels < sourceFormat.channels ? StereoToMono : MonoToStereo;
    }
}

bool AudioChannel::CanPlay(const AudioFormat& mixerFormat, const AudioFormat& sourceFormat) {
    auto known = [](const AudioFormat& format) {
        return (format.sampleFormat == SampleS16 || format.sampleFormat == SampleS8) &&
               (format.channels == 1 || format.channels == 2) && RateIndex(format.frequency) >= 0;
    };
    const bool widened = sourceFormat.sampleFormat == SampleS8 && mixerFormat.sampleFormat == SampleS16;
    return known(mixerFormat) && known(sourceFormat) &&
           (sourceFormat.sampleFormat == mixerFormat.sampleFormat || widened);
}

int32_t AudioChannel::ScratchBytes(const AudioFormat& mixerFormat, int32_t bytes) {
    const int32_t channelFactor = mixerFormat.channels == 1 ? 2 : 1;
    const int32_t rateFactor = mixerFormat.frequency == 11025 ? 4 : (mixerFormat.frequency == 22050 ? 2 : 1);
    return bytes + bytes * channelFactor * rateFactor;
}

void AudioChannel::SetPan(float value) {
    pan.store(std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f), std::memory_order_relaxed);
}

AudioChannel::StereoGains AudioChannel::PanGains(float pan, bool monoSource) {
    const float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    if (!monoSource) {
        return {p > 0 ? 1.0f - p : 1.0f, p < 0 ? 1.0f + p : 1.0f};
    }
    constexpr double kQuarterPi = 0.78539816339744830962;
    constexpr double kRootTwo = 1.41421356237309504880;
    const double angle = (p + 1.0) * kQuarterPi;
    return {static_cast<float>(kRootTwo * std::cos(angle)), static_cast<float>(kRootTwo * std::sin(angle))};
}

void AudioChannel::AddEffect(SmartPtr<AudioEffect> effect) {
    if (!effect) {
        return;
    }
    std::lock_guard lock(effectLock);
    effects.push_back(std::move(effect));
}

bool AudioChannel::RemoveEffect(const AudioEffect* effect) {
    SmartPtr<AudioEffect> removed; // released after the lock, off the mixing thread's path
    std::lock_guard lock(effectLock);
    auto found = std::find(effects.begin(), effects.end(), effect);
    if (found == effects.end()) {
        return false;
    }
    removed = std::move(*found);
    effects.erase(found);
    return true;
}

int32_t AudioChannel::ReadSource(uint8_t* buffer, int32_t bytes) {
    auto read = [&](uint8_t* at, int32_t wanted) { return std::clamp(source->Read(at, wanted), 0, wanted); };
    if (!IsLooping()) {
        return read(buffer, bytes);
    }
    const int32_t frame = std::max(source->GetFormat().FrameBytes(), 1);
    int32_t got = 0;
    int32_t atLastRewind = -1;
    for (;;) {
        got += read(buffer + got, bytes - got);
        if (got >= bytes) {
            return got;
        }
        // A partial frame at the end of the data would shift every sample after the rewind.
        got -= got % frame;
        // A whole trip through the data that gave no frame: the source yields nothing even after
        // a rewind, so the channel ends instead of stalling this thread.
        if (got == atLastRewind) {
            return got;
        }
        atLastRewind = got;
        source->Rewind();
    }
}

int32_t AudioChannel::ReadConverted(uint8_t* scratch, int32_t bytes) {
    const bool widen = source->GetFormat().BytesPerSample() < mixerFormat.BytesPerSample();
    if (rateRatio == SameRate && channelConversion == SameChannels && !widen) {
        return ReadSource(scratch, bytes);
    }
    const int32_t sampleBytes = mixerFormat.BytesPerSample();
    const int32_t down = rateRatio == FourTimesFaster ? 4 : (rateRatio == TwiceFaster ? 2 : 1);
    const int32_t up = rateRatio == FourTimesSlower ? 4 : (rateRatio == TwiceSlower ? 2 : 1);
    const int32_t sourceChannels = source->GetFormat().channels;
    const int32_t outputChannels = mixerFormat.channels;
    const int32_t outputGroup = up * outputChannels * sampleBytes;
    const int32_t sourceGroup = down * sourceChannels * sampleBytes;
    const int32_t groups = bytes / outputGroup;
    // The source data goes behind the output area, so converting never overwrites unread input.
    uint8_t* input = scratch + bytes;
    const int32_t wanted = groups * sourceGroup;
    int32_t got = 0;
    if (widen) {
        // 8-bit samples go into the back half of the input area and are widened front to back:
        // every write lands on bytes that have already been read.
        uint8_t* narrow = input + wanted / 2;
        const int32_t narrowBytes = ReadSource(narrow, wanted / 2);
        auto* wide = reinterpret_cast<int16_t*>(input);
        for (int32_t i = 0; i < narrowBytes; ++i) {
            wide[i] = static_cast<int16_t>(static_cast<int8_t>(narrow[i]) * 256);
        }
        got = narrowBytes * 2;
    } else {
        got = ReadSource(input, wanted);
    }
    const int32_t done = got / sourceGroup;
    if (sampleBytes == 2 && channelConversion == MonoToStereo && down == 1) {
        // Speech is often mono at a lower rate: the common case gets the vector loop.
        const auto* in = reinterpret_cast<const int16_t*>(input);
        auto* out = reinterpret_cast<int16_t*>(scratch);
        if (up == 1) {
            PcmKernels::MonoToStereo<1>(in, out, done);
        } else if (up == 2) {
            PcmKernels::MonoToStereo<2>(in, out, done);
        } else {
            PcmKernels::MonoToStereo<4>(in, out, done);
        }
    } else if (sampleBytes == 2) {
        Convert<int16_t>(input, scratch, done, down, up, sourceChannels, outputChannels);
    } else {
        Convert<int8_t>(input, scratch, done, down, up, sourceChannels, outputChannels);
    }
    return done * outputGroup;
}

int32_t AudioChannel::Mix(uint8_t* mixBuffer, uint8_t* scratch, int32_t bytes) {
    if (IsPaused()) {
        return bytes;
    }
    int32_t valid = ReadConverted(scratch, bytes);
    if (valid <= 0) {
        return 0;
    }
    {
        std::lock_guard lock(effectLock);
        for (size_t i = 0; i < effects.size();) {
            valid = std::clamp(effects[i]->Process(scratch, bytes, valid), 0, bytes);
            if (effects[i]->IsFinished()) {
                effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    const float placed = GetPan();
    if (placed != 0.0f && mixerFormat.channels == 2) {
        // The centre is left exactly as it was: only a placed sound is scaled.
        const StereoGains gains = PanGains(placed, source->GetFormat().channels == 1);
        const int32_t frames = valid / mixerFormat.FrameBytes();
        if (mixerFormat.BytesPerSample() == 2) {
            PcmKernels::ApplyStereoGains(reinterpret_cast<int16_t*>(scratch), frames, gains.left,
                                         gains.right);
        } else {
            ApplyGains8(scratch, frames, gains.left, gains.right);
        }
    }
    if (mixerFormat.BytesPerSample() == 2) {
        // The mixer's buffers are allocated as 16-bit samples, so these views are exact.
        PcmKernels::AddSaturated(reinterpret_cast<int16_t*>(mixBuffer),
                                 reinterpret_cast<const int16_t*>(scratch), valid / 2);
    } else {
        AddSaturated8(mixBuffer, scratch, valid);
    }
    return valid;
}

} // namespace Kiln
