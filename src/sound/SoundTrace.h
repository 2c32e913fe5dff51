#pragma once

#include "kiln/core/String.h"
#include "sound/SoundObserver.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace Echowood::Sound {

class SoundManager;

// A written record of what the game makes heard, for tests, for authors checking their story and
// for players who want one: one line per event, appended to a file and flushed as it happens,
//
//     SECONDS <tab> KIND <tab> ID <tab> TEXT
//
// SECONDS is game time since the start with three decimals. KIND is the channel that started a
// sound, by its name in kSoundChannels (the README lists them), with ID the catalogue
// identifier and TEXT the catalogue's display text for labels and dialogs (empty for other sounds); or
// another kind of event named by whoever writes it (the game writes "screen" with the screen's number and
// class name, and "state" with the application state's number). Tabs and line breaks inside a
// field are written as spaces, so every event is exactly one line of four fields.
//
// A sound the catalogue lacks is never started, so it gives no line. Main thread only.
class SoundTrace : public SoundObserver {
public:
    // Seconds of game time since the start.
    using Clock = std::function<double()>;

    // Opens `path` for appending; null, with a "FILE ERROR" line in the log, when it cannot be
    // opened. `catalogue` gives the texts of dialogs and outlives the trace.
    static std::unique_ptr<SoundTrace> Open(const Kiln::NarrowString& path, SoundManager& catalogue,
                                            Clock clock);
    ~SoundTrace() override;
    SoundTrace(const SoundTrace&) = delete;
    SoundTrace& operator=(const SoundTrace&) = delete;

    void OnSoundStarted(SoundKind kind, const Sound& sound) override;
    // Writes one event line of any kind.
    void Write(const Kiln::NarrowString& kind, const Kiln::NarrowString& id, const Kiln::WideString& text);

    // `text` with every tab, carriage return and line feed turned into a space.
    static Kiln::NarrowString Field(const Kiln::NarrowString& text);

private:
    SoundTrace(FILE* file, SoundManager& catalogue, Clock clock);

    FILE* file;
    SoundManager& catalogue;
    Clock clock;
};

} // namespace Echowood::Sound
