#include "kiln/audio/xm/ModulePlayer.h"

#include <algorithm>
#include <cmath>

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
constexpr int kEffectKeyOff = 20;

int ClampVolume(int volume) {
    return std::clamp(volume, 0, kMaxVolume);
}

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
        for (int i = 0; i < block; ++i) {
            buffer[done + i] = int16_t(std::clamp(accumulator[i], -32768, 32767));
        }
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
    const int16_t* data = sample.data.data();
    const uint64_t length = sample.length;
    const bool looped = sample.IsLooped(); // every loop type plays forward
    const uint64_t loopStart = uint64_t(sample.loopStart) << 12;
    const uint64_t loopLength = uint64_t(sample.loopLength) << 12;
    const uint64_t loopEnd = loopStart + loopLength;
    const uint64_t step = uint64_t(channel.step);
    // Loudness follows the square of the volume: the sample is scaled by v twice.
    const auto v =
        int32_t((int64_t(channel.envelopeValue * channel.volume) >> 6) * channel.volumeFactor >> 16);

    uint64_t position = channel.position;
    for (int i = 0; i < count; ++i) {
        position += step;
        if (looped && position >= loopEnd) {
            // The same as subtracting the loop length until inside it, in one step however far
            // a fast note overshot.
            position = loopStart + (position - loopStart) % loopLength;
        }
        const uint64_t index = position >> 12;
        if (index >= length) {
            channel.sample = nullptr;
            break;
        }
        int32_t value = data[index];
        if (index + 1 < length) {
            const int32_t fraction = int32_t(position & 4095);
            value += ((data[index + 1] - value) * fraction) >> 12;
        }
        output[i] += (((value * v) >> 16) * v) >> 16;
    }
    channel.position = position;
}

} // namespace Kiln::ModulePlayer
