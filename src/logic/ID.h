#pragma once

#include "kiln/core/String.h"

namespace Echowood::Logic {

// The name of a story element, sound, dialog or label: UTF-16 text compared code unit by code
// unit (case-sensitive). The empty text means "no identifier". Ordered maps keyed by ID iterate
// in the ordinary order of 16-bit strings, and several tie-breaks of the story rest on it.
class ID {
public:
    ID() = default;
    ID(const Kiln::WideString& value) : text(value) {}
    ID& operator=(const Kiln::WideString& value) {
        text = value;
        return *this;
    }

    static ID FromUtf8(const Kiln::NarrowString& value) { return ID(Kiln::Utf8ToWide(value)); }
    Kiln::NarrowString ToUtf8() const { return Kiln::WideToUtf8(text); }

    bool IsValid() const { return !text.empty(); }

    bool operator==(const ID& other) const { return text == other.text; }
    bool operator!=(const ID& other) const { return text != other.text; }
    bool operator<(const ID& other) const { return text < other.text; }

    // The one shared "no identifier", made on first use.
    static const ID& Empty();
    // The empty identifier when `id` is exactly "0", else `id`: sound references write 0 for
    // "no sound".
    static const ID& ZeroAsNone(const ID& id);

    Kiln::WideString text;
};

} // namespace Echowood::Logic
