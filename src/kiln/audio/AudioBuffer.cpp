/*
 * Serves PCM bytes from an owned array, with a read position that Read advances and Seek sets.
 */
#include "kiln/audio/AudioBuffer.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

AudioBuffer::AudioBuffer(const AudioFormat& pcmFormat, std::unique_ptr<uint8_t[]> pcm, int32_t pcmBytes)
    : data(std::move(pcm)), size(data ? std::max(pcmBytes, 0) : 0), position(0) {
    format = pcmFormat;
}

int32_t AudioBuffer::Read(void* buffer, int32_t bytes) {
    // Example: with size 100 and position 90, asking for 64 copies 10; at the end, or with a
    // negative request, it copies 0.
    const int32_t copied = std::clamp(size - position, 0, std::max(bytes, 0));
    if (copied > 0) {
        std::memcpy(buffer, data.get() + position, static_cast<size_t>(copied));
        position += copied;
    }
    return copied;
}

void AudioBuffer::Seek(int32_t bytes) {
    position = std::clamp(bytes, 0, size);
}

} // namespace Kiln
