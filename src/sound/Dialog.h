#pragma once

#include "kiln/core/String.h"
#include "sound/Sound.h"

namespace Echowood::Sound {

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

} // namespace Echowood::Sound
