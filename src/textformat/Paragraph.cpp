/*
 * Lays out a paragraph of measured words in lines. Each Word is measured and drawn in the font and
 * colour in force when it was made. SplitIntoUnits groups the words into units that are never
 * split across lines. Layout fills each line with whole units up to the width, indenting later
 * lines when the paragraph is indented, and Height adds up the laid-out lines.
 */
#include "textformat/Paragraph.h"

#include "textformat/LayoutState.h"

#include <algorithm>

namespace Echowood::TextFormat {

Word::Word(const Kiln::WideString& wordText, const LayoutState& state, bool isSeparator, bool isLineBreak)
    : text(wordText), separator(isSeparator), lineBreak(isLineBreak) {
    const Kiln::FontEx* font = state.Font();
    // -1 marks a word without a font; every width sum clamps it to 0.
    width = font ? font->MeasureWidth(text) : -1;
    height = font ? font->GetLineHeight() : 0;
    screenText = Kiln::ScreenText::SingleLine(font, state.colour, text, std::max(width, 0), height);
}

void Word::Draw(Kiln::GfxContext& context, int x, int y) const {
    screenText->Draw(context, x, y);
}

void Line::Draw(int left, int top, Kiln::GfxContext& context) const {
    int pen = left + x;
    for (const Kiln::SmartPtr<Word>& word : words) {
        word->Draw(context, pen, top);
        pen += std::max(word->width, 0);
    }
}

namespace {

// The words [first, last) of one unit and their width.
struct Unit {
    size_t first = 0;
    size_t last = 0;
    int64_t width = 0;
    bool endsWithBreak = false;
};

// A unit is a run of non-separators followed by its separators, up to and including the first line
// break. For example, "go", " ", "on", "\n" gives the units "go " and "on\n".
std::vector<Unit> SplitIntoUnits(const std::vector<Kiln::SmartPtr<Word>>& words) {
    std::vector<Unit> units;
    size_t i = 0;
    while (i < words.size()) {
        Unit unit;
        unit.first = i;
        while (i < words.size() && !words[i]->separator) {
            unit.width += std::max(words[i]->width, 0);
            ++i;
        }
        while (i < words.size() && words[i]->separator && !unit.endsWithBreak) {
            unit.width += std::max(words[i]->width, 0);
            unit.endsWithBreak = words[i]->lineBreak;
            ++i;
        }
        unit.last = i;
        units.push_back(unit);
    }
    return units;
}

} // namespace

void Paragraph::Layout(int width, int indent, int bottomMargin, int height) {
    lineHeight = height;
    lines.clear();
    Kiln::SmartPtr<Line> current = Kiln::MakeShared<Line>();
    int64_t currentWidth = 0;
    auto emit = [&]() {
        const bool later = !lines.empty() && indented;
        current->x = later ? indent : 0;
        current->height = lineHeight;
        lines.push_back(current);
        current = Kiln::MakeShared<Line>();
        currentWidth = 0;
    };
    auto available = [&]() { return int64_t{width} - (!lines.empty() && indented ? indent : 0); };
    for (const Unit& unit : SplitIntoUnits(words)) {
        // Trailing separators count toward the fit, and a unit too wide for an empty line is
        // placed there anyway, overflowing it.
        if (currentWidth + unit.width > available() && !current->words.empty()) {
            emit();
        }
        current->words.insert(current->words.end(), words.begin() + static_cast<ptrdiff_t>(unit.first),
                              words.begin() + static_cast<ptrdiff_t>(unit.last));
        currentWidth += unit.width;
        // A unit that ends with a line break ends its line, also when it had to open that line.
        if (unit.endsWithBreak) {
            emit();
        }
    }
    if (!current->words.empty()) {
        emit();
    }
    if (!lines.empty()) {
        // Only the last line gets the margin. A paragraph with no words has no lines and height 0.
        lines.back()->bottomMargin = bottomMargin;
    }
}

int Paragraph::Height() const {
    int total = 0;
    for (const Kiln::SmartPtr<Line>& line : lines) {
        total += line->height + line->bottomMargin;
    }
    return total;
}

} // namespace Echowood::TextFormat
