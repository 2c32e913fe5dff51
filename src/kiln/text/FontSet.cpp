/*
 * Keeps named fonts and falls back to the first name added when a lookup misses.
 */
#include "kiln/text/FontSet.h"

namespace Kiln::Text {

void FontSet::AddFont(const NarrowString& name, const SmartPtr<FontEx>& font) {
    if (defaultName.empty() && fonts.empty()) {
        defaultName = name;
    }
    // Emplace keeps the existing font under a repeated name.
    fonts.emplace(name, font);
}

FontEx* FontSet::GetFont(const NarrowString& name) const {
    auto found = fonts.find(name);
    if (found == fonts.end()) {
        found = fonts.find(defaultName);
    }
    return found == fonts.end() ? nullptr : found->second.Get();
}

} // namespace Kiln::Text
