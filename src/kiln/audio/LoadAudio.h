#pragma once

#include "kiln/audio/AudioSource.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"

#include <cstdint>

namespace Kiln {

// A source for the VFS path `path`, picked by its extension, compared case-sensitively: ".wav"
// (WAV), ".ogg" (Ogg Vorbis), ".xm" (module). Null for another extension, a missing file or
// data the loader refuses; it reports nothing itself. `outDurationMs`, when given, receives the
// length in milliseconds where the source knows it (it is left alone otherwise). With
// `preload`, the source is read whole into an AudioBuffer, which is returned instead.
SmartPtr<AudioSource> LoadAudio(const NarrowString& path, int32_t* outDurationMs = nullptr,
                                bool preload = false);

// An AudioBuffer holding everything `source` reads from where it stands, in its format; the
// caller's reference to `source` is dropped.
SmartPtr<AudioSource> PreloadAudio(SmartPtr<AudioSource> source);

} // namespace Kiln
