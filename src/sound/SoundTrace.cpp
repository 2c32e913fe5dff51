/*
 * Writes the sound trace. Open appends to a file and returns the trace, which then receives each
 * started sound through OnSoundStarted and takes other events through Write. Every field passes
 * through Field so that an event stays one tab-separated line, and each line is flushed at once.
 * The trace owns the file handle from Open until its destructor closes it.
 */
#include "sound/SoundTrace.h"

#include "Log.h"
#include "sound/Dialog.h"
#include "sound/SoundManager.h"
#include "sound/UiSound.h"

#include <cerrno>
#include <cstring>

namespace Echowood::Sound {

std::unique_ptr<SoundTrace> SoundTrace::Open(const Kiln::NarrowString& path, SoundManager& catalogue,
                                             Clock clock) {
    // Mode "a" keeps the lines of earlier runs and creates the file when it is missing.
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        Log(LogLevel::Error, "FILE ERROR Cannot write the sound trace " + path + ": " + std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<SoundTrace>(new SoundTrace(file, catalogue, std::move(clock)));
}

SoundTrace::SoundTrace(FILE* traceFile, SoundManager& soundCatalogue, Clock traceClock)
    : file(traceFile), catalogue(soundCatalogue), clock(std::move(traceClock)) {}

SoundTrace::~SoundTrace() {
    // Never null here, because Open makes no trace when fopen fails.
    std::fclose(file);
}

void SoundTrace::OnSoundStarted(SoundKind kind, const Sound& sound) {
    Kiln::WideString text;
    if (const auto* label = dynamic_cast<const UiSound*>(&sound)) {
        text = label->name;
    } else if (dynamic_cast<const Dialog*>(&sound)) {
        // The catalogue's own entry, whose text is read on first use.
        if (Dialog* dialog = catalogue.FindDialog(sound.id)) {
            text = dialog->GetText();
        }
    }
    Write(SoundKindName(kind), sound.id.ToUtf8(), text);
}

void SoundTrace::Write(const Kiln::NarrowString& kind, const Kiln::NarrowString& id,
                       const Kiln::WideString& text) {
    // Without a clock, every line is stamped 0.000.
    const double seconds = clock ? clock() : 0.0;
    std::fprintf(file, "%.3f\t%s\t%s\t%s\n", seconds, Field(kind).c_str(), Field(id).c_str(),
                 Field(Kiln::WideToUtf8(text)).c_str());
    // A test or a player reads the trace while the game runs, and a crash must not lose the end.
    std::fflush(file);
}

Kiln::NarrowString SoundTrace::Field(const Kiln::NarrowString& text) {
    Kiln::NarrowString field = text;
    for (char& c : field) {
        // Only these three characters change, so "a\tb" becomes "a b"; other control characters
        // pass through.
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return field;
}

} // namespace Echowood::Sound
