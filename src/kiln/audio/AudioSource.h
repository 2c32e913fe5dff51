#pragma once

#include "kiln/audio/AudioFormat.h"
#include "kiln/core/RefCounter.h"
#include "kiln/core/WeakRefCounter.h"

#include <cstdint>

namespace Kiln {

// Decoded PCM that a mixer channel plays. Once a source is in a mixer channel only the mixing
// thread touches it; before that, only the thread that loaded it.
class AudioSource : public RefCounter, public WeakRefCounter {
public:
    // Copies up to `bytes` bytes of PCM into `buffer` and returns how many it wrote: fewer than
    // asked only at the end of the data (or when the data fails), 0 at the end. Never negative.
    virtual int32_t Read(void* buffer, int32_t bytes) = 0;
    // The next Read starts at the first sample again.
    virtual void Rewind() = 0;
    // Total length of the PCM data in bytes; 0 when the source cannot tell (an endless module).
    virtual int32_t GetLength() = 0;
    // The next Read starts at byte `bytes` of the PCM data; beyond the end it reads nothing.
    virtual void Seek(int32_t bytes) = 0;
    // The current read position in bytes.
    virtual int32_t Tell() = 0;

    // All zero until the concrete source knows its data.
    const AudioFormat& GetFormat() const { return format; }

protected:
    AudioFormat format;
};

} // namespace Kiln
