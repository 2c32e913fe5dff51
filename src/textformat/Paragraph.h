#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/text/ScreenText.h"

#include <vector>

namespace Kiln {
class GfxContext;
}

namespace Echowood::TextFormat {

struct LayoutState;

// One word of formatted text, laid out once in the font and colour in force when it was read.
// A word whose font is missing measures -1 wide and draws nothing.
class Word : public Kiln::RefCounter {
public:
    Word(const Kiln::WideString& text, const LayoutState& state, bool separator, bool lineBreak);
    ~Word() override = default;

    void Draw(Kiln::GfxContext& context, int x, int y) const;

    Kiln::WideString text;
    Kiln::SmartPtr<Kiln::ScreenText> screenText; // never null
    int width = 0;
    int height = 0;
    bool separator = false; // a space or a line break
    bool lineBreak = false;
};

// A line of a paragraph: its words drawn left to right from `x`.
class Line : public Kiln::RefCounter {
public:
    ~Line() override = default;
    // Draws the words from (x + this->x, y), y being the line's top edge.
    void Draw(int x, int y, Kiln::GfxContext& context) const;

    int x = 0;            // left offset: the indent of an indented paragraph's later lines
    int bottomMargin = 0; // extra pixels after the line (a paragraph's last line)
    int height = 0;       // the paragraph's line height
    std::vector<Kiln::SmartPtr<Word>> words;
};

// Words broken into lines. Words are never split: a unit (words up to the spaces after them, or
// up to a line break) wider than the line has a line of its own and overflows it.
class Paragraph : public Kiln::RefCounter {
public:
    ~Paragraph() override = default;

    // Breaks the words into lines of `width` pixels; the later lines of an indented paragraph
    // are `indent` narrower and start `indent` to the right. Every line is `lineHeight` high and
    // the last one gets `bottomMargin`.
    void Layout(int width, int indent, int bottomMargin, int lineHeight);
    // The height of the laid-out lines with their margins.
    int Height() const;

    bool indented = false; // set by "[pre]"
    int lineHeight = 0;
    std::vector<Kiln::SmartPtr<Line>> lines;
    std::vector<Kiln::SmartPtr<Word>> words;
};

} // namespace Echowood::TextFormat
