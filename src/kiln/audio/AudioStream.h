#pragma once

#include "kiln/audio/AudioFormat.h"
#include "kiln/core/RefCounter.h"
#include "kiln/core/WeakRefCounter.h"

#include <cstdint>

namespace Kiln {

// A producer of PCM that an output device pulls from its own thread.
class AudioStream : public RefCounter, public WeakRefCounter {
public:
    // Fills `buffer` with `bytes` bytes of PCM in GetFormat() and returns the number written.
    virtual int32_t Read(void* buffer, int32_t bytes) = 0;

    const AudioFormat& GetFormat() const { return format; }

protected:
    AudioFormat format;
};

} // namespace Kiln
