/*
 * Loads a module song and hands it to a player that renders signed 16-bit mono at the player's
 * output rate; the source owns both, and each Read is one Render call.
 */
#include "kiln/audio/AudioXM.h"

namespace Kiln {

SmartPtr<AudioXM> AudioXM::Open(const NarrowString& path) {
    auto song = std::make_unique<ModulePlayer::CModuleSong>();
    if (!song->Load(path)) {
        return nullptr;
    }
    return SmartPtr<AudioXM>(new AudioXM(std::move(song)));
}

AudioXM::AudioXM(std::unique_ptr<ModulePlayer::CModuleSong> loaded)
    : song(std::move(loaded)), player(std::make_unique<ModulePlayer::ModulePlayer>()) {
    player->SetSong(song.get());
    player->SetRange(-1, -1);
    format.sampleFormat = SampleS16;
    format.channels = 1;
    format.frequency = ModulePlayer::ModulePlayer::kOutputRate;
}

int32_t AudioXM::Read(void* buffer, int32_t bytes) {
    // A request of 7 bytes renders 3 samples and returns 6; a negative request renders none.
    const int32_t samples = bytes > 0 ? bytes / 2 : 0;
    // Only whole samples are written, so an odd request reports the bytes really written.
    if (samples == 0 || !player->Render(static_cast<int16_t*>(buffer), samples)) {
        return 0;
    }
    return samples * 2;
}

} // namespace Kiln
