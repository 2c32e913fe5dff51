#pragma once

#include "kiln/audio/AudioSource.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/vfs/File.h"

#include <cstdint>
#include <memory>

struct OggVorbis_File;

namespace Kiln {

// An Ogg Vorbis file decoded on demand by the integer decoder, as signed 16-bit little-endian
// interleaved samples.
class AudioOgg : public AudioSource {
public:
    // Null when `file` is not an Ogg Vorbis stream. `outDurationMs`, when given, receives the
    // length of all its logical streams in milliseconds.
    static SmartPtr<AudioOgg> Open(SmartPtr<File> file, int32_t* outDurationMs);
    ~AudioOgg() override;

    // Decodes until `bytes` are filled or the stream ends. A decoder error ends the data: it is
    // never passed on as samples. So does a chained stream whose next part changes rate or
    // channel count, which would otherwise play at the wrong pitch.
    int32_t Read(void* buffer, int32_t bytes) override;
    void Rewind() override;
    int32_t GetLength() override;
    void Seek(int32_t bytes) override;
    int32_t Tell() override;

private:
    explicit AudioOgg(SmartPtr<File> opened);

    SmartPtr<File> file;
    std::unique_ptr<OggVorbis_File> decoder;
    bool decoderOpen = false;
    bool ended = false; // an error, a format change or a seek past the end: Read gives nothing
};

} // namespace Kiln
