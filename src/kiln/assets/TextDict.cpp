/*
 * Looks keys up in a sorted map and lists its entries in key order.
 */
#include "kiln/assets/TextDict.h"

namespace Kiln {

const WideString* TextDict::Find(const NarrowString& key) const {
    auto found = texts.find(key);
    return found == texts.end() ? nullptr : &found->second;
}

std::vector<NarrowString> TextDict::Listing() const {
    std::vector<NarrowString> lines;
    for (const auto& [key, text] : texts) {
        // Wide texts are converted to UTF-8 for the listing.
        lines.push_back(key + " -> " + WideToUtf8(text));
    }
    return lines;
}

} // namespace Kiln
