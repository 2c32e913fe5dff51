#pragma once

#include "kiln/core/String.h"
#include "textformat/Tokens.h"

#include <map>
#include <memory>
#include <vector>

namespace Echowood::TextFormat {

struct LayoutState;

// The story's bracket markup:
//   [b] [/b]        bold on, off            [i] [/i]   italic on, off
//   [c=name] [/c]   a colour of the list, back to the default colour
//   [p]             a new paragraph         [pre]      indent the paragraph's later lines
//   [br]            a line break            " "        every space is a word of its own
// Tags are exact and case-sensitive and are recognised inside words ("a[b]c" is a, bold, c).
// Anything else, an unknown tag such as "[x]", a colour the list lacks or a tag left open, is
// shown as the text it is: nothing of a text is lost.
//
// Main thread only.
class Registry {
public:
    // The factories, with a "[c=name]" tag for each colour of `colours`.
    explicit Registry(std::vector<NamedColour> colours);
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Splits `text` into tokens and applies them in order to `state` and `paragraphs` (which the
    // caller empties first). An empty text gives one paragraph holding one empty word.
    void Format(const Kiln::WideString& text, LayoutState& state, Paragraphs& paragraphs) const;
    // The tokens of `text`, in order.
    std::vector<Kiln::SmartPtr<IToken>> Tokenize(const Kiln::WideString& text) const;

private:
    // Adds `tag` unless it is there already; `factory` is kept either way.
    void Register(const Kiln::WideString& tag, IFactoryToken* factory);
    const IFactoryToken* Find(const Kiln::WideString& tag) const;
    bool StartsAnyTag(char16_t c) const;

    std::vector<std::unique_ptr<IFactoryToken>> factories; // owned, in order of registration
    std::map<Kiln::WideString, IFactoryToken*> tags;
    FactoryWord wordFactory;
};

} // namespace Echowood::TextFormat
