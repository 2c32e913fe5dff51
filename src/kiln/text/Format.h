#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/core/WeakPtr.h"
#include "kiln/core/WeakRefCounter.h"
#include "kiln/graphics/Geometry.h"
#include "kiln/text/FontSet.h"

#include <cstdint>

namespace Kiln::Text {

// Where the lines of a text stand in their box. The numbers are the values a format stores.
enum class Alignment : int32_t { Left = 0, Right = 1, Centre = 2 };

// A text style whose properties cascade: a format sets some properties itself (its set bits) and
// takes the others from the nearest ancestor that sets them. Resolving walks the chain once and
// gives a format that sets exactly the bits found on the way.
//
// Main thread only.
class Format : public RefCounter, public WeakRefCounter {
public:
    // Which properties a format sets.
    enum Bit : int32_t {
        FONT_NAME = 0x1,
        COLOUR = 0x2,
        LETTER_SPACING = 0x4, // added once per character to a word's width
        LINE_SPACING = 0x8,   // added between lines
        ALIGNMENT = 0x10,
        RESERVED_20 = 0x20, // carried and inherited, read by nobody
        WHITE_SPACE = 0x40,
        RESERVED_80 = 0x80,
        RESERVED_100 = 0x100,
    };
    // White-space handling: 1 and 3 keep spaces at the start and end of the text; 0 and 1 make
    // every remaining run of spaces one space.
    enum WhiteSpace : int32_t { COLLAPSE_TRIM = 0, COLLAPSE = 1, KEEP_TRIM = 2, KEEP = 3 };

    Format() = default;
    // Copies the set bits, properties and font set; the copy stands alone (no parent, no child).
    Format(const Format& other);
    Format& operator=(const Format&) = delete;
    ~Format() override = default;

    // Links this format below `parent` (which may be null to stand alone); the parent's child
    // becomes this format.
    void SetParent(Format* newParent);
    Format* GetParent() const { return parent.Get(); }
    Format* GetChild() const { return child.Get(); }

    // The effective format of `from`: properties of `from` and of its ancestors up to and
    // including `to` (or to the top when `to` is null or not an ancestor), the nearest winning.
    // The font set is the nearest one that is set.
    static SmartPtr<Format> Resolve(const Format& from, const Format* to = nullptr);

    void SetFontSet(const SmartPtr<FontSet>& set) { fontSet = set; }
    const SmartPtr<FontSet>& GetFontSet() const { return fontSet; }

    // Each setter sets the property and its bit.
    void SetFontName(const NarrowString& name);
    void SetColour(const Color& value);
    void SetLetterSpacing(int32_t value);
    void SetLineSpacing(int32_t value);
    void SetAlignment(Alignment value);
    void SetWhiteSpace(int32_t value);
    void SetReserved(int32_t bit, int32_t value); // one of the RESERVED_ bits

    int32_t SetMask() const { return setMask; }
    bool Sets(int32_t bit) const { return (setMask & bit) != 0; }
    const NarrowString& FontName() const { return fontName; }
    const Color& Colour() const { return colour; }
    int32_t LetterSpacing() const { return letterSpacing; }
    int32_t LineSpacing() const { return lineSpacing; }
    Alignment GetAlignment() const { return alignment; }
    int32_t WhiteSpace() const { return whiteSpace; }
    int32_t Reserved(int32_t bit) const;

    // The font named by this format in its font set (the set's default for an unknown name);
    // null without a set.
    FontEx* GetFont() const;

private:
    // Takes `bit`'s property from `source`.
    void CopyProperty(const Format& source, int32_t bit);

    WeakPtr<Format> child;  // the format last made a child of this one
    WeakPtr<Format> parent; // null: stands alone
    int32_t setMask = 0;
    SmartPtr<FontSet> fontSet;
    NarrowString fontName;
    Color colour{0, 0, 0, 255};
    int32_t letterSpacing = 0;
    int32_t lineSpacing = 0;
    Alignment alignment = Alignment::Left;
    int32_t reserved20 = 0;
    int32_t whiteSpace = COLLAPSE_TRIM;
    int32_t reserved80 = 0;
    int32_t reserved100 = 0;
};

} // namespace Kiln::Text
