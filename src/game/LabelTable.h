#pragma once

#include "kiln/core/String.h"
#include "logic/ID.h"

#include <map>

namespace Echowood {

// Texts of the interface that are shown but never spoken (the play screen's caption, for one),
// by identifier: the `label` entries of the `label_list` parts of "res/xml/ui_sound_list.xml",
// each a `text` and an `id`. Spoken labels, with their texts, are the sound catalogue's.
class LabelTable {
public:
    // Reads the table again from the interface archive. A label without its text or its id is
    // reported by the reader and left out; a repeated id keeps its first text. A missing or
    // broken file leaves the table empty (the catalogue reports the file).
    void Load();

    // The text of `id`, or null.
    const Kiln::WideString* Find(const Logic::ID& id) const;
    size_t Size() const { return labels.size(); }

private:
    std::map<Logic::ID, Kiln::WideString> labels;
};

} // namespace Echowood
