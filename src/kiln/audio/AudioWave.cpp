#include "kiln/audio/AudioWave.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace Kiln {

namespace {

uint32_t U32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

uint16_t U16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

// Milliseconds of `dataSize` bytes. For 8- and 16-bit data with at least 1000 samples a second
// this is (bytes / bytes per sample) / (channels * rate / 1000) in integers, so one second of
// 44100 Hz stereo reads as 88200 / 88 = 1002 ms; other layouts get the plain quotient instead of
// a division by zero.
int32_t DurationMs(uint32_t dataSize, uint32_t channels, uint32_t rate, uint32_t bits) {
    const uint64_t sampleBytes = std::max<uint64_t>((bits + 7) / 8, 1);
    const uint64_t samples = dataSize / sampleBytes;
    const uint64_t perSecond = uint64_t{channels} * rate;
    uint64_t ms = 0;
    if ((bits == 8 || bits == 16) && perSecond >= 1000) {
        ms = samples / (perSecond / 1000);
    } else if (perSecond > 0) {
        ms = samples * 1000 / perSecond;
    }
    return static_cast<int32_t>(std::min<uint64_t>(ms, std::numeric_limits<int32_t>::max()));
}

} // namespace

AudioWave::AudioWave(SmartPtr<File> opened, const AudioFormat& pcmFormat, int32_t pcmBytes, long pcmStart)
    : file(std::move(opened)), dataSize(pcmBytes), dataStart(pcmStart), position(0) {
    format = pcmFormat;
}

SmartPtr<AudioWave> AudioWave::Open(SmartPtr<File> file, int32_t* outDurationMs) {
    if (!file) {
        return nullptr;
    }
    // RIFF tag, RIFF size, WAVE tag, fmt tag, fmt size, then the fmt fields: audio format,
    // channels, sample rate, byte rate, block align, bits per sample. The tags are not compared.
    uint8_t header[36];
    if (file->Read(header, sizeof header) != sizeof header) {
        return nullptr;
    }
    const uint32_t fmtSize = U32(header + 16);
    const uint16_t audioFormat = U16(header + 20);
    const uint16_t channels = U16(header + 22);
    const uint32_t rate = U32(header + 24);
    const uint16_t bits = U16(header + 34);
    if (audioFormat != 1) {
        return nullptr;
    }
    // The chunks after fmt, whatever its size (18 with an extension size field); no pad byte is
    // skipped after odd-sized chunks.
    if (!file->Seek(static_cast<long>(20 + uint64_t{fmtSize}), SeekSet)) {
        return nullptr;
    }
    uint32_t claimed = 0;
    for (;;) {
        uint8_t chunk[8];
        if (file->Read(chunk, sizeof chunk) != sizeof chunk) {
            return nullptr;
        }
        bool isData = true;
        for (int i = 0; i < 4; ++i) {
            isData = isData && std::toupper(chunk[i]) == "DATA"[i];
        }
        if (isData) {
            claimed = U32(chunk + 4);
            break;
        }
        if (!file->Seek(static_cast<long>(U32(chunk + 4)), SeekCurrent)) {
            return nullptr;
        }
    }
    const long dataStart = file->Tell();
    // Writers that stream set the size to 0xFFFFFFFF; a damaged file may claim more than it has.
    // Either way the data is what the file holds.
    int64_t dataSize = std::min<int64_t>(claimed, std::numeric_limits<int32_t>::max());
    const long fileSize = file->Size();
    if (fileSize >= dataStart) {
        dataSize = std::min<int64_t>(dataSize, fileSize - dataStart);
    }
    if (dataSize <= 0) {
        return nullptr;
    }
    AudioFormat format;
    format.frequency = static_cast<int32_t>(std::min<uint32_t>(rate, std::numeric_limits<int32_t>::max()));
    format.channels = channels;
    // Other widths keep code 0, which no mixer plays.
    format.sampleFormat = bits == 16 ? SampleS16 : (bits == 8 ? SampleS8 : 0);
    if (outDurationMs) {
        *outDurationMs = DurationMs(static_cast<uint32_t>(dataSize), channels, rate, bits);
    }
    return SmartPtr<AudioWave>(
        new AudioWave(std::move(file), format, static_cast<int32_t>(dataSize), dataStart));
}

int32_t AudioWave::Read(void* buffer, int32_t bytes) {
    const int32_t wanted = std::clamp(dataSize - position, 0, std::max(bytes, 0));
    if (wanted == 0) {
        return 0;
    }
    const size_t got = std::min(file->Read(buffer, static_cast<size_t>(wanted)), static_cast<size_t>(wanted));
    if (format.sampleFormat == SampleS8) {
        // WAV stores 8-bit samples unsigned, 128 being silence; they are handed on signed, as the
        // format says, so that the mixer can widen them.
        auto* samples = static_cast<uint8_t*>(buffer);
        for (size_t i = 0; i < got; ++i) {
            samples[i] ^= 0x80;
        }
    }
    position += static_cast<int32_t>(got);
    return static_cast<int32_t>(got);
}

void AudioWave::Seek(int32_t bytes) {
    position = std::clamp(bytes, 0, dataSize);
    file->Seek(dataStart + position, SeekSet);
}

} // namespace Kiln
