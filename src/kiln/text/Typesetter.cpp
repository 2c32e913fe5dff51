/*
 * Lays out styled text in a box: Layout copies and resolves the runs' formats against the first
 * run's, SplitIntoWords cuts the characters into words, HandleWhiteSpace trims or collapses white
 * space and measures each word, BreakIntoLines fills lines greedily, and Place turns them into
 * aligned glyph quads. Characters hold raw pointers to the resolved formats, which Prepared keeps
 * alive for the whole layout. Kerning applies only between neighbouring characters of one word in
 * the same font, both when measuring and when placing.
 */
#include "kiln/text/Typesetter.h"

#include "kiln/text/RichString.h"

#include <algorithm>

namespace Kiln::Text {

namespace {

bool IsWhiteSpace(uint16_t code) {
    return code == 32 || code == 9 || code == 13 || code == 10;
}

bool IsLineEnd(uint16_t code) {
    return code == 13 || code == 10;
}

// Each such character is a word of its own, so lines may break between any two of them.
bool IsIdeograph(uint16_t code) {
    return (code >= 0x3400 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF);
}

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Width of characters [first, last) of `word` as one piece.
int32_t MeasureCharacters(const std::vector<Character>& characters, size_t first, size_t last) {
    int64_t width = 0;
    for (size_t i = first; i < last; ++i) {
        const Character& character = characters[i];
        // Letter spacing follows every character, the last included: two characters of advance 14
        // with spacing 1 and kerning 3 measure 15 + 15 - 3 = 27.
        width += character.advance + character.format->LetterSpacing();
        if (i > first && character.font && character.font == characters[i - 1].font) {
            width -= character.font->GetKerning(characters[i - 1].code, character.code);
        }
    }
    return Saturate(width);
}

void Measure(Word& word) {
    word.width = MeasureCharacters(word.characters, 0, word.characters.size());
    word.height = 0;
    for (const Character& character : word.characters) {
        // Characters without a font add no height, so a word in no font is 0 high.
        if (character.font) {
            word.height = std::max(word.height, character.font->GetLineHeight());
        }
    }
}

// The formats of one layout: each run's copy resolved against the root, kept alive while the
// characters point at them.
struct Prepared {
    std::vector<SmartPtr<Format>> resolved; // one per run
    std::vector<Word> words;
    int32_t whiteSpace = Format::COLLAPSE_TRIM;
};

void SplitIntoWords(const RichString& text, Prepared& prepared) {
    Word current;
    uint16_t previous = 0;
    for (size_t run = 0; run < text.Runs().size(); ++run) {
        const Format* format = prepared.resolved[run].Get();
        const FontEx* font = format->GetFont();
        // A font without glyphs counts as none: its characters get advance 0 and no quad.
        if (font && font->GlyphCount() == 0) {
            font = nullptr;
        }
        for (char16_t unit : text.Runs()[run].text) {
            const uint16_t code = static_cast<uint16_t>(unit);
            const bool space = IsWhiteSpace(code);
            // Each line end (CR LF counting as one) is a word of its own, apart from other white
            // space, so that "word \n" keeps its break when spaces are collapsed and "\n\n" leaves
            // an empty line.
            const bool lineEnd = IsLineEnd(code) && !(code == 10 && previous == 13);
            // A space or tab right after a line end starts a new word; an LF after CR is not a
            // lineEnd, is white space like the CR's word and is a line end itself, so it joins
            // that word.
            if (!current.characters.empty() &&
                (IsIdeograph(code) || IsIdeograph(previous) || space != current.whiteSpace || lineEnd ||
                 (space && current.lineBreak && !IsLineEnd(code)))) {
                prepared.words.push_back(std::move(current));
                current = Word();
            }
            if (current.characters.empty()) {
                current.whiteSpace = space;
                current.lineBreak = IsLineEnd(code);
            }
            const Glyph* glyph = font ? font->GetGlyph(code) : nullptr;
            // Missing codes take the fallback glyph's width, since GetGlyph substitutes; no font
            // gives advance 0.
            current.characters.push_back({code, format, font, glyph ? glyph->width : 0});
            previous = code;
        }
    }
    if (!current.characters.empty()) {
        prepared.words.push_back(std::move(current));
    }
}

void HandleWhiteSpace(Prepared& prepared) {
    std::vector<Word>& words = prepared.words;
    const int32_t mode = prepared.whiteSpace;
    // Trimming runs for modes 0 and 2 and any unknown value; line-end words count as white space,
    // so leading and trailing line ends go too.
    if (mode != Format::COLLAPSE && mode != Format::KEEP) {
        while (!words.empty() && words.back().whiteSpace) {
            words.pop_back();
        }
        auto first =
            std::find_if(words.begin(), words.end(), [](const Word& word) { return !word.whiteSpace; });
        words.erase(words.begin(), first);
    }
    if (mode == Format::COLLAPSE_TRIM || mode == Format::COLLAPSE) {
        for (Word& word : words) {
            // A single-character run, such as one tab, is kept as it is; longer runs become one
            // space in the first character's format and font, as wide as that font's glyph for
            // code 32.
            if (word.whiteSpace && !word.lineBreak && word.characters.size() > 1) {
                Character space = word.characters.front();
                space.code = 32;
                const Glyph* glyph = space.font ? space.font->GetGlyph(32) : nullptr;
                space.advance = glyph ? glyph->width : 0;
                word.characters.assign(1, space);
            }
        }
    }
    for (Word& word : words) {
        Measure(word);
        if (word.lineBreak) {
            word.width = 0; // a line end takes no room; its height keeps an empty line open
        }
    }
}

void DropTrailingSpace(Line& line) {
    if (!line.words.empty() && line.words.back().whiteSpace && !line.words.back().lineBreak) {
        line.words.pop_back();
    }
}

std::vector<Line> BreakIntoLines(std::vector<Word> words, int32_t boxWidth) {
    std::vector<Line> lines(1);
    int64_t x = 0; // width of the current line so far
    size_t i = 0;
    // Each pass either consumes word i, or opens a new line (after which word i fits or is split),
    // or splits word i (which shortens it), so the loop ends.
    while (i < words.size()) {
        Word& word = words[i];
        Line& line = lines.back();
        // The line end joins the line it ends, so an empty line still gets the height of the line
        // end's font.
        if (word.lineBreak) {
            DropTrailingSpace(line);
            line.words.push_back(std::move(word));
            lines.emplace_back();
            x = 0;
            ++i;
        } else if (x + word.width <= boxWidth) {
            x += word.width;
            line.words.push_back(std::move(word));
            ++i;
        } else if (!line.words.empty()) {
            DropTrailingSpace(line);
            lines.emplace_back();
            x = 0;
            // The word that did not fit is tried again on the new line, except white space, which
            // is dropped at a wrap.
            if (word.whiteSpace) {
                ++i; // white space does not open a line
            }
        } else if (word.whiteSpace) {
            ++i;
        } else {
            // Too wide for an empty line: the longest prefix that fits stays, at least one
            // character, and the rest is the next word.
            size_t keep = 1;
            // With a box of 30 and characters 14 wide, keep grows to 2 (28 fits, 42 does not) and
            // the third character becomes the next word.
            while (keep < word.characters.size() &&
                   MeasureCharacters(word.characters, 0, keep + 1) <= boxWidth) {
                ++keep;
            }
            // Here the line is empty and x is 0, so keep reaches the end only for a single
            // character wider than the box, which is placed anyway and overflows.
            if (keep == word.characters.size()) {
                x += word.width;
                line.words.push_back(std::move(word));
                ++i;
                continue;
            }
            Word rest;
            rest.characters.assign(word.characters.begin() + static_cast<ptrdiff_t>(keep),
                                   word.characters.end());
            word.characters.resize(keep);
            Measure(word);
            Measure(rest);
            line.words.push_back(std::move(word));
            lines.emplace_back();
            x = 0;
            words[i] = std::move(rest);
        }
    }
    // A final line end, or no words at all, leaves an empty last line, which is removed; no words
    // gives no lines.
    if (lines.back().words.empty()) {
        lines.pop_back();
    }
    for (Line& line : lines) {
        int64_t width = 0;
        for (const Word& word : line.words) {
            width += word.width;
            line.height = std::max(line.height, word.height);
        }
        line.width = Saturate(width);
    }
    return lines;
}

void Place(const std::vector<Line>& lines, int32_t boxWidth, int32_t boxHeight, int32_t lineSpacing,
           std::vector<GlyphQuad>& quads) {
    int64_t top = 0;
    for (const Line& line : lines) {
        // Lines starting at or below the box's bottom are cut; a line starting inside it may reach
        // past.
        if (boxHeight != 0 && boxHeight - top < 1) {
            break;
        }
        int64_t shift = 0;
        if (!line.words.empty() && !line.words.back().characters.empty()) {
            // The line takes the alignment of its last character's format, which may be a line
            // end's; a 60-wide line in a box of 100 has spare 40 and shifts 20 when centred.
            const Alignment alignment = line.words.back().characters.back().format->GetAlignment();
            const int64_t spare = std::max<int64_t>(0, int64_t{boxWidth} - line.width);
            shift = alignment == Alignment::Right ? spare : alignment == Alignment::Centre ? spare / 2 : 0;
        }
        int64_t pen = shift;
        bool first = true;
        for (const Word& word : line.words) {
            if (word.lineBreak) {
                continue;
            }
            for (size_t i = 0; i < word.characters.size(); ++i) {
                const Character& character = word.characters[i];
                int32_t kerning = 0;
                if (i > 0 && character.font && character.font == word.characters[i - 1].font) {
                    kerning = character.font->GetKerning(word.characters[i - 1].code, character.code);
                }
                const int64_t x = pen - kerning;
                // The first placed character goes in even when wider than the box; any later one
                // that would reach past boxWidth ends its word's placement.
                if (!first && x + character.advance > boxWidth) {
                    break;
                }
                first = false;
                const Glyph* glyph = character.font ? character.font->GetGlyph(character.code) : nullptr;
                // White space and glyphless characters still advance the pen but make no quad.
                if (glyph && character.font->GetPicture() && !IsWhiteSpace(character.code)) {
                    quads.push_back(GlyphQuad::Of(*glyph, character.font->GetPicture(), Saturate(x),
                                                  Saturate(top), character.format->Colour()));
                }
                pen = x + character.advance + character.format->LetterSpacing();
            }
        }
        // Line spacing comes from the root format and is added after every placed line.
        top += line.height + lineSpacing;
    }
}

} // namespace

Typesetter::Typesetter(SmartPtr<FontSet> fontSet)
    : fonts(fontSet ? std::move(fontSet) : MakeShared<FontSet>()) {}

std::vector<GlyphQuad> Typesetter::Layout(const RichString& text, int32_t boxWidth, int32_t boxHeight) const {
    std::vector<GlyphQuad> quads;
    if (text.Runs().empty()) {
        return quads;
    }
    // Copies: the root is the first run's; later runs hang below it and share its font set.
    std::vector<SmartPtr<Format>> copies;
    for (const RichString::Run& run : text.Runs()) {
        // Copies, so linking and font set changes leave the caller's formats alone.
        copies.push_back(MakeShared<Format>(*run.format));
    }
    Format& root = *copies.front();
    // A root whose set is missing or lacks its own default font takes the typesetter's set.
    if (!root.GetFontSet() || !root.GetFontSet()->HasFont(root.GetFontSet()->DefaultName())) {
        root.SetFontSet(fonts);
    }
    Prepared prepared;
    for (size_t i = 0; i < copies.size(); ++i) {
        if (i > 0) {
            copies[i]->SetParent(&root);
            // Each later run's own font set is replaced by the root's, and Resolve stops at the
            // root, so a run inherits only from the first run's format.
            copies[i]->SetFontSet(root.GetFontSet());
        }
        prepared.resolved.push_back(Format::Resolve(*copies[i], &root));
    }
    prepared.whiteSpace = prepared.resolved.front()->WhiteSpace();
    SplitIntoWords(text, prepared);
    HandleWhiteSpace(prepared);
    Place(BreakIntoLines(std::move(prepared.words), boxWidth), boxWidth, boxHeight,
          prepared.resolved.front()->LineSpacing(), quads);
    return quads;
}

} // namespace Kiln::Text
