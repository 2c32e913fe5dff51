// Loads any bytes as an extended module and renders 8192 samples of it: the header, the patterns,
// the instruments, the sample headers and data and every value the player acts on come from
// the input.
#include "kiln/audio/xm/CModuleSong.h"
#include "kiln/audio/xm/ModulePlayer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kiln::ModulePlayer::CModuleSong song;
    song.LoadFromMemory(data, size);
    Kiln::ModulePlayer::ModulePlayer player;
    player.SetSong(&song);

    // The last input byte picks the range and the request size, so the fuzzer can steer them.
    const uint8_t steer = size ? data[size - 1] : 0;
    const int first = steer & 1 ? -1 : steer >> 4;
    const int last = steer & 2 ? -1 : steer >> 3;
    player.SetRange(first, last);

    std::vector<int16_t> buffer(4096);
    const int request = 1 + (steer * 37) % int(buffer.size());
    for (int done = 0; done < 8192; done += request) {
        if (!player.Render(buffer.data(), request)) {
            __builtin_trap(); // a loaded song with a range always renders
        }
    }
    return 0;
}
