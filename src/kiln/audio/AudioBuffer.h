#pragma once

#include "kiln/audio/AudioSource.h"

#include <cstdint>
#include <memory>

namespace Kiln {

// PCM held in memory.
class AudioBuffer : public AudioSource {
public:
    AudioBuffer(const AudioFormat& pcmFormat, std::unique_ptr<uint8_t[]> pcm, int32_t pcmBytes);

    int32_t Read(void* buffer, int32_t bytes) override;
    void Rewind() override { position = 0; }
    int32_t GetLength() override { return size; }
    void Seek(int32_t bytes) override;
    int32_t Tell() override { return position; }

private:
    std::unique_ptr<uint8_t[]> data;
    int32_t size;     // bytes of data
    int32_t position; // bytes already read, 0..size
};

} // namespace Kiln
