#pragma once

#include <memory>
#include <string>

namespace Echowood::TextFormat {
class Registry;
}

// A story text as a listener meets it, read through the story's markup (`markup`, the game's own
// tags and colours): style and colour tags removed, each paragraph ([p]) and line break ([br])
// starting a new line, runs of spaces and line ends made one space, no space at the start or end
// of a line. What the markup keeps as text (an unknown tag, a colour the list lacks) stays, as
// the log shows it.
std::string ListenerText(const std::string& text, const Echowood::TextFormat::Registry& markup);

// The story's markup as the walk reads it: the game's tags, and the colours of the interface's
// text_format.xml once Load has read them (a story without an interface has none, as in the
// game, so its colour tags stay text).
class ListenerMarkup {
public:
    ListenerMarkup();
    ~ListenerMarkup();
    ListenerMarkup(const ListenerMarkup&) = delete;
    ListenerMarkup& operator=(const ListenerMarkup&) = delete;

    // Reads the colours from the mounted content, as the interface does.
    void Load();
    // `text` as a listener meets it (ListenerText).
    std::string Heard(const std::string& text) const;

private:
    std::unique_ptr<Echowood::TextFormat::Registry> registry;
};
