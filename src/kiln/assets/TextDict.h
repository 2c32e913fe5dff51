#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/String.h"

#include <map>
#include <vector>

namespace Kiln {

// A table from text keys to wide strings that the developer overlay can list. The engine keeps
// a slot for one in the application globals; this game leaves it empty.
class TextDict : public RefCounter {
public:
    ~TextDict() override = default;

    void Set(const NarrowString& key, const WideString& text) { texts[key] = text; }
    // The text of `key`, or null.
    const WideString* Find(const NarrowString& key) const;
    // One line per entry in key order: the key, " -> " and the text in UTF-8.
    std::vector<NarrowString> Listing() const;

private:
    std::map<NarrowString, WideString> texts;
};

} // namespace Kiln
