#pragma once

#include "kiln/audio/AudioSource.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/vfs/File.h"

#include <cstdint>

namespace Kiln {

// A RIFF WAVE file of integer PCM, streamed from its file.
class AudioWave : public AudioSource {
public:
    // Reads the headers of `file` (a "RIFF" header whose first chunk is "fmt ", then any chunks
    // up to the data chunk, whose tag is matched in any case). Null for anything but integer PCM
    // or without data. `outDurationMs`, when given, receives the length in milliseconds.
    static SmartPtr<AudioWave> Open(SmartPtr<File> file, int32_t* outDurationMs);

    // The bytes the file really delivered.
    int32_t Read(void* buffer, int32_t bytes) override;
    void Rewind() override { Seek(0); }
    int32_t GetLength() override { return dataSize; }
    void Seek(int32_t bytes) override;
    int32_t Tell() override { return position; }

private:
    AudioWave(SmartPtr<File> opened, const AudioFormat& pcmFormat, int32_t pcmBytes, long pcmStart);

    SmartPtr<File> file;
    int32_t dataSize; // bytes of the data chunk that the file holds
    long dataStart;   // file offset of the first data byte
    int32_t position; // bytes of data already read, 0..dataSize
};

} // namespace Kiln
