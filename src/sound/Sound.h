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

// Turns each line break into one space: a carriage return becomes a space and swallows a line
// feed right after it (any other character after it is copied without being looked at, so a
// second carriage return in a row stays); a lone line feed becomes a space.
Kiln::WideString ReplaceLineBreaks(const Kiln::WideString& text);

} // namespace Echowood::Sound
