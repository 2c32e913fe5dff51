#pragma once

#include "kiln/audio/AudioFormat.h"
#include "kiln/audio/AudioStream.h"
#include "kiln/core/RefCounter.h"

namespace Kiln {

// An output that pulls PCM from one stream on its own thread.
class AudioDevice : public RefCounter {
public:
    // From now on the output pulls `stream` (null: silence). The device never keeps the stream
    // alive; the stream must close the device before it goes.
    virtual void SetStream(AudioStream* stream) = 0;

    // What the device obtained; all zero when it could not open.
    const AudioFormat& GetFormat() const { return format; }

protected:
    AudioFormat format;
};

} // namespace Kiln
