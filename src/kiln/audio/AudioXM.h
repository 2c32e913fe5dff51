#pragma once

#include "kiln/audio/AudioSource.h"
#include "kiln/audio/xm/CModuleSong.h"
#include "kiln/audio/xm/ModulePlayer.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"

#include <cstdint>
#include <memory>

namespace Kiln {

// An extended module (.xm) played as 16-bit mono PCM at 22050 Hz. A module never ends: Read
// always fills the request, so the channel plays until it is stopped. The length is unknown
// (0), and Rewind and Seek do nothing.
class AudioXM : public AudioSource {
public:
    // Null when the file cannot be opened or is not a module (CModuleSong::IsModuleHeader); a
    // damaged module plays as far as it can be read.
    static SmartPtr<AudioXM> Open(const NarrowString& path);

    // Renders bytes / 2 samples and returns their byte count, or 0 when nothing can be played.
    int32_t Read(void* buffer, int32_t bytes) override;
    void Rewind() override {}
    int32_t GetLength() override { return 0; }
    void Seek(int32_t) override {}
    int32_t Tell() override { return 0; }

private:
    explicit AudioXM(std::unique_ptr<ModulePlayer::CModuleSong> loaded);

    // The song is declared first so that it outlives the player, which points into it.
    std::unique_ptr<ModulePlayer::CModuleSong> song;
    std::unique_ptr<ModulePlayer::ModulePlayer> player;
};

} // namespace Kiln
