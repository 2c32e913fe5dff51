/*
 * Maps the end of a path to an opener through a fixed table and, when asked, drains the opened
 * source into an in-memory AudioBuffer; a path matching no entry opens no file.
 */
#include "kiln/audio/LoadAudio.h"

#include "kiln/audio/AudioBuffer.h"
#include "kiln/audio/AudioOgg.h"
#include "kiln/audio/AudioWave.h"
#include "kiln/audio/AudioXM.h"
#include "kiln/vfs/Vfs.h"

#include <memory>
#include <string_view>

namespace Kiln {

namespace {

SmartPtr<AudioSource> LoadWave(const NarrowString& path, int32_t* outDurationMs) {
    // A missing file reaches AudioWave::Open as null, which it turns into a null source.
    return AudioWave::Open(Vfs::Open(path), outDurationMs);
}

SmartPtr<AudioSource> LoadOgg(const NarrowString& path, int32_t* outDurationMs) {
    return AudioOgg::Open(Vfs::Open(path), outDurationMs);
}

// A module's length is unknown (it plays endlessly): `outDurationMs` is left alone.
SmartPtr<AudioSource> LoadXM(const NarrowString& path, int32_t*) {
    return AudioXM::Open(path);
}

struct Loader {
    std::string_view extension;
    SmartPtr<AudioSource> (*load)(const NarrowString& path, int32_t* outDurationMs);
};

// Checked in order against the end of the path.
constexpr Loader kLoaders[] = {
    {".wav", LoadWave},
    {".ogg", LoadOgg},
    {".xm", LoadXM},
};

} // namespace

SmartPtr<AudioSource> LoadAudio(const NarrowString& path, int32_t* outDurationMs, bool preload) {
    // Paths of fewer than four characters name nothing the loaders take.
    if (path.size() < 4) {
        return nullptr;
    }
    for (const Loader& loader : kLoaders) {
        // The first entry whose extension ends the path decides; a file its loader refuses is not
        // tried with another loader.
        if (path.ends_with(loader.extension)) {
            SmartPtr<AudioSource> source = loader.load(path, outDurationMs);
            if (source && preload) {
                return PreloadAudio(std::move(source));
            }
            return source;
        }
    }
    return nullptr;
}

SmartPtr<AudioSource> PreloadAudio(SmartPtr<AudioSource> source) {
    if (!source) {
        return nullptr;
    }
    const int32_t length = source->GetLength();
    // A source of unknown length gets an empty buffer and is not read. Otherwise the buffer holds
    // GetLength bytes but only what Read returns counts: a WAV of 88200 bytes standing at byte
    // 1000 fills at most 87200.
    auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(length > 0 ? length : 0));
    const int32_t size = length > 0 ? source->Read(data.get(), length) : 0;
    return MakeShared<AudioBuffer>(source->GetFormat(), std::move(data), size);
}

} // namespace Kiln
