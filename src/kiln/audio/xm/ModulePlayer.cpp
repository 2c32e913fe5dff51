#include "kiln/audio/xm/ModulePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln::ModulePlayer {

namespace {

constexpr int kMaxVolume = 0xFFFF;
// Portamento multiplies the step each tick; past this (half a million samples per output sample)
// nothing audible changes, and the bound keeps step x parameter far inside 64 bits.
constexpr int64_t kMaxStep = int64_t(1) << 31;
constexpr int kKeyOffNote = 97;
constexpr int kEffectTonePortamento = 3;
constexpr int kEffectSetVolume = 12;
constexpr int kEffectPatternBreak = 13;
constexpr int kEffectSpeed = 15;
constexpr int kEffectGlobalVolume = 16;
constexpr int kEffectGlobalVolumeSlide = 17;
constexpr int kMaxGlobalVolume = 64;
// Up to this many channels a module mixes at full amplification; beyond, at this many over the
// number of channels, as trackers scale their mix.
constexpr int kFullAmplificationChannels = 2;
constexpr int kFullMix = 0x10000; // the mixing factor that leaves a channel's volume as it is
constexpr int kEffectKeyOff = 20;

int ClampVolume(int volume) {
    return std::clamp(volume, 0, kMaxVolume);
}

// Stores 32-bit sums as 16-bit samples, clamped to -32768..32767.
void StoreClamped(const int32_t* sums, int16_t* out, int count) {
    int i = 0;
#if defined(__SSE2__)
    // The saturating pack is exactly the clamp, eight samples at a time.
    for (; i + 8 <= count; i += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < count; ++i) {
        out[i] = int16_t(std::clamp(sums[i], -32768, 32767));
    }
}

#if defined(__SSE2__)
// (x * v) >> 16 for eight 16-bit x and one volume v of 0..0xFFFF, exact. The signed multiply
// takes a v of 32768 or more as v - 65536; adding x back restores the x * 65536 it lost.
inline __m128i ScaleByVolume(__m128i x, __m128i volume, bool highVolume) {
    const __m128i product = _mm_mulhi_epi16(x, volume);
    return highVolume ? _mm_add_epi16(product, x) : product;
}

// Interpolates and scales eight output samples at a time into `out`, as the scalar loop of
// MixChannel does (bit for bit). Returns how many samples it mixed (a multiple of 8, at most
// `count`) and advances `position` past them. All positions must lie before the data's end.
int MixSpan(const int16_t* data, uint64_t& position, uint64_t step, int32_t v, int32_t* out, int count) {
    const __m128i volume = _mm_set1_epi16(int16_t(uint16_t(v)));
    const bool highVolume = v >= 32768;
    const __m128i full = _mm_set1_epi32(4096);
    const __m128i fractionMask = _mm_set1_epi32(4095);
    // The fraction needs only the low 32 bits of each position: 1 to 8 steps ahead of `position`.
    const auto step32 = uint32_t(step);
    const __m128i ahead[2] = {
        _mm_setr_epi32(int32_t(step32), int32_t(2 * step32), int32_t(3 * step32), int32_t(4 * step32)),
        _mm_setr_epi32(int32_t(5 * step32), int32_t(6 * step32), int32_t(7 * step32), int32_t(8 * step32))};
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m128i base = _mm_set1_epi32(int32_t(uint32_t(position)));
        alignas(16) uint32_t pairs[8]; // sample and its neighbour, as two 16-bit lanes
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            position += step;
            std::memcpy(&pairs[i], data + (position >> 12), sizeof pairs[i]);
        }
        // first * (4096 - f) + next * f = first * 4096 + (next - first) * f, so the shift by 12
        // gives first + ((next - first) * f >> 12) exactly.
        __m128i interpolated[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i fraction = _mm_and_si128(_mm_add_epi32(base, ahead[half]), fractionMask);
            const __m128i weights = _mm_or_si128(_mm_sub_epi32(full, fraction), _mm_slli_epi32(fraction, 16));
            const __m128i samples = _mm_load_si128(reinterpret_cast<const __m128i*>(pairs + half * 4));
            interpolated[half] = _mm_srai_epi32(_mm_madd_epi16(samples, weights), 12);
        }
        __m128i scaled = _mm_packs_epi32(interpolated[0], interpolated[1]); // values fit: no clamp
        scaled = ScaleByVolume(ScaleByVolume(scaled, volume, highVolume), volume, highVolume);
        // Sign-extend to 32 bits and add to the sums.
        const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(scaled, scaled), 16);
        const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(scaled, scaled), 16);
        auto* sums = reinterpret_cast<__m128i*>(out + done);
        _mm_storeu_si128(sums, _mm_add_epi32(_mm_loadu_si128(sums), low));
        _mm_storeu_si128(sums + 1, _mm_add_epi32(_mm_loadu_si128(sums + 1), high));
    }
    return done;
}
#endif

} // namespace

void ModulePlayer::SetSong(const CModuleSong* newSong) {
    for (int n = 0; n < int(stepTable.size()); ++n) {
        stepTable[n] = int32_t(std::pow(2.0, (n - 66.15) / 12.0) * 4096.0);
    }
    song = newSong;
    rangeSet = false;
    channels.assign(song ? song->header.channels : 0, Channel{});
    speed = song ? song->header.tempo : 6;
    bpm = song ? song->header.bpm : 125;
    ComputeSamplesPerTick();
    SetGlobalVolume(kMaxGlobalVolume);
}

void ModulePlayer::SetGlobalVolume(int volume) {
    globalVolume = std::clamp(volume, 0, kMaxGlobalVolume);
    const double amplification =
        std::min(1.0, double(kFullAmplificationChannels) / std::max<size_t>(1, channels.size()));
    const double gain = amplification * globalVolume / kMaxGlobalVolume;
    mixFactor = int(std::lround(std::sqrt(gain) * kFullMix));
}

void ModulePlayer::SetRange(int first, int last) {
    if (!song) {
        return;
    }
    const int length = song->header.songLength; // at least 1 once loaded
    firstOrder = first < 0 ? 0 : std::min(first, length - 1);
    lastOrder = last < 0 ? length - 1 : std::clamp(last, firstOrder, length - 1);
    order = firstOrder;
    row = 0;
    patternPosition = 0;
    tick = 0;
    samplesLeftInTick = 0;
    SetGlobalVolume(kMaxGlobalVolume);
    rangeSet = true;
}

void ModulePlayer::ComputeSamplesPerTick() {
    const int ticksPerSecond = bpm * 50 / 125;
    samplesPerTick = ticksPerSecond == 0 ? kOutputRate : kOutputRate / ticksPerSecond;
    // A bpm of 55128 or more would give ticks of no length, and rendering would never advance.
    samplesPerTick = std::max(samplesPerTick, 1);
}

bool ModulePlayer::Render(int16_t* buffer, int count) {
    if (!song || !rangeSet) {
        return false;
    }
    for (int done = 0; done < count;) {
        const int block = std::min(count - done, kBlock);
        std::fill_n(accumulator.begin(), block, 0);
        for (int filled = 0; filled < block;) {
            if (samplesLeftInTick == 0) {
                TickStep();
                samplesLeftInTick = samplesPerTick;
            }
            const int n = std::min(block - filled, samplesLeftInTick);
            for (Channel& channel : channels) {
                if (channel.sample) {
                    MixChannel(channel, accumulator.data() + filled, n);
                }
            }
            filled += n;
            samplesLeftInTick -= n;
        }
        StoreClamped(accumulator.data(), buffer + done, block);
        done += block;
    }
    return true;
}

void ModulePlayer::TickStep() {
    // Counting up before comparing is what makes the first row sound only after speed - 1
    // silent ticks. `>=` lets a tempo of 0 read a row every tick instead of never.
    if (++tick >= speed) {
        tick = 0;
        ReadRow();
    }
    for (Channel& channel : channels) {
        // The global volume slides every tick, like the channel volume, sounding or not.
        if (channel.effect == kEffectGlobalVolumeSlide) {
            SetGlobalVolume(globalVolume + (channel.parameter >> 4) - (channel.parameter & 15));
        }
        if (channel.sample) {
            ApplyEnvelope(channel);
        }
        if (channel.sample) {
            ApplyTickEffect(channel);
        }
    }
}

const ModulePattern* ModulePlayer::CurrentPattern() const {
    const uint8_t index = song->header.orders[order];
    return index < song->patterns.size() ? &song->patterns[index] : nullptr;
}

int ModulePlayer::CurrentRows() const {
    const ModulePattern* pattern = CurrentPattern();
    return pattern ? pattern->rows : kEmptyPatternRows;
}

void ModulePlayer::NextOrder() {
    order = order >= lastOrder ? firstOrder : order + 1;
    row = 0;
    patternPosition = 0;
}

void ModulePlayer::ReadRow() {
    const ModulePattern* pattern = CurrentPattern();
    const uint8_t* data = pattern ? pattern->data.data() : nullptr;
    const size_t size = pattern ? pattern->data.size() : 0;
    // Rows are read straight from the packed data; a pattern whose data ends early (or a damaged
    // one) reads empty cells from there on.
    auto next = [&]() -> int { return patternPosition < size ? data[patternPosition++] : 0; };

    for (Channel& channel : channels) {
        int note = 0, instrument = 0, volume = 0, effect = 0, parameter = 0;
        const int first = next();
        if (first & 0x80) {
            note = first & 0x01 ? next() : 0;
            instrument = first & 0x02 ? next() : 0;
            volume = first & 0x04 ? next() : 0;
            effect = first & 0x08 ? next() : 0;
            parameter = first & 0x10 ? next() : 0;
        } else {
            note = first;
            instrument = next();
            volume = next();
            effect = next();
            parameter = next();
        }

        if (volume >= 0x10 && volume <= 0x50) {
            channel.volume = (volume - 0x10) * 1024;
        } else if (volume >= 0x60 && volume <= 0x6F) {
            channel.volume -= (volume - 0x60) * 1024;
        } else if (volume >= 0x70 && volume <= 0x7F) {
            channel.volume += (volume - 0x70) * 1024;
        } else if (volume >= 0x80 && volume <= 0x8F) {
            channel.volume -= (volume - 0x80) * 1024; // fine slide down, once per row
        } else if (volume >= 0x90 && volume <= 0x9F) {
            channel.volume += (volume - 0x90) * 1024; // fine slide up, once per row
        }
        channel.volume = ClampVolume(channel.volume);

        channel.effect = uint8_t(effect);
        if (parameter != 0) {
            channel.parameter = uint8_t(parameter);
        }
        if (effect == kEffectSpeed && parameter != 0) {
            if (parameter >= 32) {
                bpm = parameter;
            } else {
                speed = parameter;
            }
            ComputeSamplesPerTick();
        }

        if (note == kKeyOffNote) {
            channel.keyOff = true;
        } else if (note >= 1 && note <= 96) {
            StartNote(channel, note, instrument, effect == kEffectTonePortamento);
        }
        const bool instrumentValid = instrument >= 1 && instrument <= int(song->instruments.size());
        if (instrumentValid && volume < 0x10 && channel.sample) {
            channel.volume = ClampVolume(channel.sample->volume * 1024);
        }

        // These use the row's own parameter: C00 means silence, not the remembered value.
        if (effect == kEffectSetVolume) {
            channel.volume = ClampVolume(parameter * 1024);
        } else if (effect == kEffectPatternBreak) {
            NextOrder();
            return;
        } else if (effect == kEffectKeyOff) {
            channel.keyOff = true;
        } else if (effect == kEffectGlobalVolume) {
            SetGlobalVolume(parameter);
        }
    }
    if (++row >= CurrentRows()) {
        NextOrder();
    }
}

void ModulePlayer::StartNote(Channel& channel, int note, int instrumentNumber, bool tonePortamento) {
    if (instrumentNumber != 0) {
        if (instrumentNumber > int(song->instruments.size())) {
            return; // an instrument the module does not have: the note is ignored
        }
        channel.instrumentIndex = instrumentNumber - 1;
        channel.instrument = &song->instruments[size_t(channel.instrumentIndex)];
    }
    if (!channel.instrument) {
        return;
    }
    const int index = std::min(note, 95);
    const size_t sampleIndex = channel.instrument->noteToSample[size_t(index)];
    if (sampleIndex >= channel.instrument->samples.size()) {
        return;
    }
    const ModuleSample* sample = &channel.instrument->samples[sampleIndex];
    const int64_t step = int64_t(stepTable[size_t(index)]) * sample->pitchFactor / 4096;

    // A tone portamento needs a sounding note to slide from; without one the note starts.
    const bool slide = tonePortamento && channel.sample && channel.step > 0;
    channel.note = note;
    channel.sample = sample;
    channel.targetStep = step;
    if (!slide) {
        channel.step = step;
        channel.position = 0;
    }
    channel.keyOff = false;
    channel.envelopeValue = 64;
    channel.envelopePoint = 0;
    channel.envelopeTick = 0;
}

void ModulePlayer::ApplyEnvelope(Channel& channel) {
    const ModuleInstrument& instrument = *channel.instrument;
    const int points = instrument.volumePoints;
    if (!(instrument.volumeType & 1) || points <= 1) {
        return;
    }
    const auto& envelope = instrument.volumeEnvelope;
    const int sustain = instrument.volumeSustain;
    // The sustain point holds only when the instrument switches it on (volume type bit 1).
    const bool holds = (instrument.volumeType & 2) && sustain < points && !channel.keyOff;
    auto hold = [&] {
        channel.envelopePoint = sustain;
        channel.envelopeTick = envelope[size_t(sustain)].x;
        channel.envelopeValue = std::min<int>(envelope[size_t(sustain)].y, 64);
    };

    int point = channel.envelopePoint;
    if (point + 1 >= points) {
        if (holds && point >= sustain) {
            hold();
        } else {
            channel.sample = nullptr; // past the last point: the note ends
        }
        return;
    }
    const ModuleEnvelopePoint& from = envelope[size_t(point)];
    const ModuleEnvelopePoint& to = envelope[size_t(point + 1)];
    const int width = to.x > from.x ? to.x - from.x : 1;
    const int value = from.y + (int(to.y) - int(from.y)) * (channel.envelopeTick - int(from.x)) / width;
    channel.envelopeValue = std::clamp(value, 0, 64);

    ++channel.envelopeTick;
    while (point + 1 < points && channel.envelopeTick >= envelope[size_t(point + 1)].x) {
        ++point;
    }
    channel.envelopePoint = point;
    if (holds && point >= sustain) {
        hold();
    }
}

void ModulePlayer::ApplyTickEffect(Channel& channel) {
    const int parameter = channel.parameter;
    switch (channel.effect) {
    case 1:
        channel.step += channel.step * parameter / 512;
        break;
    case 2:
        channel.step -= channel.step * parameter / 512;
        break;
    case 3: {
        const int64_t delta = channel.step * parameter / 256;
        if (channel.step < channel.targetStep) {
            channel.step = std::min(channel.step + delta, channel.targetStep);
        } else {
            channel.step = std::max(channel.step - delta, channel.targetStep);
        }
        break;
    }
    case 6:
    case 10:
        channel.volume += ((parameter >> 4) - (parameter & 15)) * 1024;
        break;
    case 14:
        if (parameter >> 4 == 10) {
            channel.volume += (parameter & 15) * 256;
        } else if (parameter >> 4 == 11) {
            channel.volume -= (parameter & 15) * 256;
        }
        break;
    default:
        break;
    }
    channel.step = std::clamp<int64_t>(channel.step, 0, kMaxStep);
    channel.volume = ClampVolume(channel.volume);
}

void ModulePlayer::MixChannel(Channel& channel, int32_t* output, int count) {
    const ModuleSample& sample = *channel.sample;
    // `data` holds a copy of the last sample after the end, so the interpolation of the last
    // sample (taken as is) needs no bound check.
    const int16_t* data = sample.data.data();
    const bool looped = sample.IsLooped(); // every loop type plays forward
    const uint64_t loopStart = uint64_t(sample.loopStart) << 12;
    const uint64_t loopLength = uint64_t(sample.loopLength) << 12;
    // The first position that needs a wrap (looped) or ends the note (one-shot).
    const uint64_t end = looped ? loopStart + loopLength : uint64_t(sample.length) << 12;
    const uint64_t step = uint64_t(channel.step);
    // Loudness follows the square of the volume: the sample is scaled by v twice.
    const auto v = int32_t(
        ((int64_t(channel.envelopeValue * channel.volume) >> 6) * channel.volumeFactor >> 16) * mixFactor >>
        16);
    auto value = [data, v](uint64_t position) {
        const size_t index = size_t(position >> 12);
        const int32_t fraction = int32_t(position & 4095);
        const int32_t first = data[index];
        const int32_t interpolated = first + (((data[index + 1] - first) * fraction) >> 12);
        return (((interpolated * v) >> 16) * v) >> 16;
    };

    uint64_t position = channel.position;
    for (int i = 0; i < count;) {
        // A span of output samples whose positions all stay below `end` needs no checks.
        uint64_t room = 0;
        if (position < end) {
            room = step == 0 ? uint64_t(count - i) : (end - 1 - position) / step;
        }
        const int span = int(std::min<uint64_t>(room, uint64_t(count - i)));
        if (v == 0) {
            position += step * uint64_t(span);
        } else {
            int32_t* out = output + i;
            int k = 0;
#if defined(__SSE2__)
            k = MixSpan(data, position, step, v, out, span);
#endif
            for (; k < span; ++k) {
                position += step;
                out[k] += value(position);
            }
        }
        i += span;
        if (i == count) {
            break;
        }
        // The next sample reaches `end`.
        position += step;
        if (!looped) {
            channel.sample = nullptr;
            break;
        }
        // The same as subtracting the loop length until inside it, in one step however far a
        // fast note overshot.
        position = loopStart + (position - loopStart) % loopLength;
        if (v != 0) {
            output[i] += value(position);
        }
        ++i;
    }
    channel.position = position;
}

} // namespace Kiln::ModulePlayer
