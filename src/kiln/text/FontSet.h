#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/text/FontEx.h"

#include <map>

namespace Kiln::Text {

// Fonts by name, with a default for names it does not know. Copying a set copies the name and
// the map (the fonts are shared).
class FontSet : public RefCounter {
public:
    FontSet() = default;
    FontSet(const FontSet& other) = default;
    ~FontSet() override = default;

    // Adds `font` under `name`, or keeps the font already there. The first name ever added
    // becomes the default.
    void AddFont(const NarrowString& name, const SmartPtr<FontEx>& font);
    // The font of `name`; else the default font; null when neither exists.
    FontEx* GetFont(const NarrowString& name) const;
    bool HasFont(const NarrowString& name) const { return fonts.count(name) != 0; }
    const NarrowString& DefaultName() const { return defaultName; }

private:
    NarrowString defaultName;
    std::map<NarrowString, SmartPtr<FontEx>> fonts;
};

} // namespace Kiln::Text
