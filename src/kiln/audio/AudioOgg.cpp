/*
 * Wraps the Tremor Vorbis decoder as an audio source that decodes an Ogg stream from a File into
 * signed 16-bit PCM. Open connects the decoder's read, seek and tell callbacks to the File, takes
 * the format from ov_info and can report the duration. Only a successful open sets decoderOpen,
 * which tells the destructor whether to clear the decoder. Read decodes until the request is met,
 * the data ends, or an error or a format change sets `ended`. Rewind and Seek reset `ended` from
 * the result of a PCM seek.
 */
#include "kiln/audio/AudioOgg.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <limits>

namespace Kiln {

namespace {

// I/O callbacks of the decoder over our file. The datasource is the File.
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
    // A zero size would divide by zero below, so such a request reads nothing.
    if (size == 0 || count == 0) {
        return 0;
    }
    // fread semantics: whole elements. The decoder always asks for bytes.
    return static_cast<File*>(source)->Read(buffer, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    // Any whence other than SEEK_SET or SEEK_CUR is taken as SEEK_END.
    const int origin = whence == SEEK_SET ? SeekSet : (whence == SEEK_CUR ? SeekCurrent : SeekEnd);
    // An offset that does not fit File::Seek's long is reported to the decoder as a failed seek.
    if (offset < std::numeric_limits<long>::min() || offset > std::numeric_limits<long>::max()) {
        return -1;
    }
    return static_cast<File*>(source)->Seek(static_cast<long>(offset), origin) ? 0 : -1;
}

int CloseCallback(void*) {
    return 0; // the source releases the file itself
}

long TellCallback(void* source) {
    return static_cast<File*>(source)->Tell();
}

} // namespace

AudioOgg::AudioOgg(SmartPtr<File> opened)
    : file(std::move(opened)), decoder(std::make_unique<OggVorbis_File>()) {}

AudioOgg::~AudioOgg() {
    if (decoderOpen) {
        ov_clear(decoder.get());
    }
}

SmartPtr<AudioOgg> AudioOgg::Open(SmartPtr<File> file, int32_t* outDurationMs) {
    if (!file) {
        return nullptr;
    }
    SmartPtr<AudioOgg> ogg(new AudioOgg(std::move(file)));
    const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
    // On failure the AudioOgg is released with decoderOpen still false, so its destructor skips
    // ov_clear.
    if (ov_open_callbacks(ogg->file.Get(), ogg->decoder.get(), nullptr, 0, callbacks) != 0) {
        return nullptr; // ov_open_callbacks has freed what it made
    }
    ogg->decoderOpen = true;
    const vorbis_info* info = ov_info(ogg->decoder.get(), -1);
    if (!info) {
        return nullptr;
    }
    ogg->format = AudioFormat{SampleS16, info->channels, static_cast<int32_t>(info->rate)};
    if (outDurationMs) {
        // A negative result is clamped to 0.
        const ogg_int64_t ms = ov_time_total(ogg->decoder.get(), -1);
        *outDurationMs =
            static_cast<int32_t>(std::clamp<ogg_int64_t>(ms, 0, std::numeric_limits<int32_t>::max()));
    }
    return ogg;
}

int32_t AudioOgg::Read(void* buffer, int32_t bytes) {
    auto* out = static_cast<char*>(buffer);
    int32_t got = 0;
    // The first 15 holes in one call are skipped; the 16th falls through to the error path and
    // ends the stream.
    int holes = 0;
    while (!ended && got < bytes) {
        int bitstream = 0;
        const long n = ov_read(decoder.get(), out + got, bytes - got, &bitstream);
        // A return of 0 means the data has ended; it leaves `ended` unset.
        if (n == 0) {
            break;
        }
        if (n == OV_HOLE && ++holes < 16) {
            continue; // a gap in the data: what follows it still decodes
        }
        if (n < 0) {
            ended = true;
            break;
        }
        const vorbis_info* info = ov_info(decoder.get(), bitstream);
        // A section whose channels or rate differ from the format fixed at Open ends the source,
        // and its bytes are not counted.
        if (!info || info->channels != format.channels || info->rate != format.frequency) {
            ended = true;
            break;
        }
        got += static_cast<int32_t>(std::min<long>(n, bytes - got));
    }
    return got;
}

void AudioOgg::Rewind() {
    // A successful seek to the first sample clears `ended`, so looping resumes after the data ran
    // out.
    ended = ov_pcm_seek(decoder.get(), 0) != 0;
}

int32_t AudioOgg::GetLength() {
    const ogg_int64_t frames = ov_pcm_total(decoder.get(), -1);
    const ogg_int64_t length = frames > 0 ? frames * format.FrameBytes() : 0;
    return static_cast<int32_t>(std::min<ogg_int64_t>(length, std::numeric_limits<int32_t>::max()));
}

void AudioOgg::Seek(int32_t bytes) {
    const int32_t frame = std::max(format.FrameBytes(), 1);
    // Bytes round down to a whole frame and negatives seek to the start; for example, 4099 bytes
    // of 16-bit stereo is frame 1024.
    const ogg_int64_t target = std::max(bytes, 0) / frame;
    const ogg_int64_t total = ov_pcm_total(decoder.get(), -1);
    // A negative total skips this check.
    if (total >= 0 && target >= total) {
        ended = true; // past the end: nothing more to read
        return;
    }
    ended = ov_pcm_seek(decoder.get(), target) != 0;
}

int32_t AudioOgg::Tell() {
    if (ended) {
        // Once ended, the position reads as the full length, whatever the decoder reports.
        return GetLength();
    }
    const ogg_int64_t frames = ov_pcm_tell(decoder.get());
    const ogg_int64_t position = frames > 0 ? frames * format.FrameBytes() : 0;
    return static_cast<int32_t>(std::min<ogg_int64_t>(position, std::numeric_limits<int32_t>::max()));
}

} // namespace Kiln
