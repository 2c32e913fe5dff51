/*
 * Implements cascading text styles: each setter stores a value and marks its bit, and Resolve
 * walks the chain of weak parent links upward from a format, folding the properties it meets into
 * one new format that is linked to nothing. GetFont looks the name up in the font set on each
 * call.
 */
#include "kiln/text/Format.h"

namespace Kiln::Text {

namespace {

// All nine property bits, 0x1 to 0x100; Resolve's loop visits each once.
constexpr int32_t kAllBits = 0x1FF;

} // namespace

// Parent and child stay empty, so a copy of a linked format starts unlinked.
Format::Format(const Format& other)
    : RefCounter(), WeakRefCounter(), setMask(other.setMask), fontSet(other.fontSet),
      fontName(other.fontName), colour(other.colour), letterSpacing(other.letterSpacing),
      lineSpacing(other.lineSpacing), alignment(other.alignment), reserved20(other.reserved20),
      whiteSpace(other.whiteSpace), reserved80(other.reserved80), reserved100(other.reserved100) {}

void Format::SetParent(Format* newParent) {
    // Only the new parent's child link is written: a former parent still names this format as its
    // child, and a parent's child is whichever format linked to it last.
    parent = newParent;
    if (newParent) {
        newParent->child = this;
    }
}

SmartPtr<Format> Format::Resolve(const Format& from, const Format* to) {
    SmartPtr<Format> result = MakeShared<Format>();
    int32_t found = 0;
    // A chain cannot loop through SetParent alone (a format is linked below one parent), but a
    // parent made a child of its own descendant could; the walk stops after that many steps.
    int steps = 0;
    for (const Format* format = &from; format && steps < 1024; format = format->parent.Get(), ++steps) {
        // Bits already found nearer are masked out: with from setting 0x2 and its parent 0x3, the
        // first pass copies the colour and the second gets fresh = 0x1, only the font name.
        const int32_t fresh = format->setMask & ~found;
        for (int32_t bit = 1; bit <= kAllBits; bit <<= 1) {
            if (fresh & bit) {
                result->CopyProperty(*format, bit);
            }
        }
        found |= fresh;
        if (!result->fontSet && format->fontSet) {
            result->fontSet = format->fontSet;
        }
        // Tested after copying, so to's own properties count.
        if (format == to) {
            break;
        }
    }
    result->setMask = found;
    return result;
}

void Format::CopyProperty(const Format& source, int32_t bit) {
    switch (bit) {
    case FONT_NAME:
        fontName = source.fontName;
        break;
    case COLOUR:
        colour = source.colour;
        break;
    case LETTER_SPACING:
        letterSpacing = source.letterSpacing;
        break;
    case LINE_SPACING:
        lineSpacing = source.lineSpacing;
        break;
    case ALIGNMENT:
        alignment = source.alignment;
        break;
    case RESERVED_20:
        reserved20 = source.reserved20;
        break;
    case WHITE_SPACE:
        whiteSpace = source.whiteSpace;
        break;
    case RESERVED_80:
        reserved80 = source.reserved80;
        break;
    case RESERVED_100:
        reserved100 = source.reserved100;
        break;
    default:
        break;
    }
}

void Format::SetFontName(const NarrowString& name) {
    fontName = name;
    setMask |= FONT_NAME;
}

void Format::SetColour(const Color& value) {
    colour = value;
    setMask |= COLOUR;
}

void Format::SetLetterSpacing(int32_t value) {
    letterSpacing = value;
    setMask |= LETTER_SPACING;
}

void Format::SetLineSpacing(int32_t value) {
    lineSpacing = value;
    setMask |= LINE_SPACING;
}

void Format::SetAlignment(Alignment value) {
    alignment = value;
    setMask |= ALIGNMENT;
}

void Format::SetWhiteSpace(int32_t value) {
    whiteSpace = value;
    setMask |= WHITE_SPACE;
}

void Format::SetReserved(int32_t bit, int32_t value) {
    switch (bit) {
    case RESERVED_20:
        reserved20 = value;
        break;
    case RESERVED_80:
        reserved80 = value;
        break;
    case RESERVED_100:
        reserved100 = value;
        break;
    default:
        // Any other bit leaves both the values and the mask unchanged.
        return;
    }
    setMask |= bit;
}

int32_t Format::Reserved(int32_t bit) const {
    switch (bit) {
    case RESERVED_20:
        return reserved20;
    case RESERVED_80:
        return reserved80;
    case RESERVED_100:
        return reserved100;
    default:
        // Non-reserved bits read as 0, whatever the format sets.
        return 0;
    }
}

FontEx* Format::GetFont() const {
    return fontSet ? fontSet->GetFont(fontName) : nullptr;
}

} // namespace Kiln::Text
