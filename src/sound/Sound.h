#pragma once

#include "kiln/core/String.h"
#include "logic/ID.h"

namespace Echowood::Sound {

class SoundChannel;

// One playable file of the catalogue. Entries are made once when the lists are read and never
// change afterwards, except a dialog's lazily loaded text.
class Sound {
public:
    virtual ~Sound() = default;

    // Starts `path` on `channel` (see SoundChannel::Play); `outDurationMs` receives the file's
    // length from the audio loader. Only the speech queue passes a start offset.
    void Play(SoundChannel& channel, int& outDurationMs, int startOffsetMs = 0) const;
    void PlayLooped(SoundChannel& channel) const;
    // PlayLooped over the channel's current file without a silence between (SoundChannel).
    void CrossFadeLooped(SoundChannel& channel, float seconds) const;
    // The length of the file in milliseconds, 0 when it cannot be loaded. Opens and parses the
    // file on every call, so callers ask once per play.
    int GetDuration() const;

    Logic::ID id;
    Kiln::NarrowString file; // as written in the list, backslashes turned into slashes
    Kiln::NarrowString path; // the list's folder + file; empty when file is empty
};

// A story dialog: a sound with a text file beside it, read on first use.
class Dialog : public Sound {
public:
    // The text of `textFolder` + file with its extension replaced by ".txt", UTF-8 with an
    // optional byte order mark, line breaks turned into spaces. Loaded on the first call and
    // kept, also when the file is missing (the text then stays empty and is not looked for
    // again). A file past kMaxTextBytes is refused with a log line and never read: the text
    // stays empty.
    const Kiln::WideString& GetText();

    // Far beyond any line spoken in one go (a minute of speech is about 1 KB of text).
    static constexpr size_t kMaxTextBytes = 1 << 20;

    Kiln::NarrowString textFolder;
    Kiln::WideString text;
    bool textLoaded = false;
};

// A spoken interface label, key name or help text, with the text the interface shows for it.
class UiSound : public Sound {
public:
    Kiln::WideString name; // line breaks turned into spaces
};

// Turns each line break into one space: a carriage return becomes a space and swallows a line
// feed right after it (any other character after it is copied without being looked at, so a
// second carriage return in a row stays); a lone line feed becomes a space.
Kiln::WideString ReplaceLineBreaks(const Kiln::WideString& text);

} // namespace Echowood::Sound
