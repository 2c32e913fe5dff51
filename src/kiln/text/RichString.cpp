/*
 * Collects styled runs, copying each format given; empty means no run has any text, including
 * having no runs.
 */
#include "kiln/text/RichString.h"

namespace Kiln {

void RichString::Append(const WideString& text, const Text::Format& format) {
    runs.push_back({text, MakeShared<Text::Format>(format)});
}

bool RichString::IsEmpty() const {
    for (const Run& run : runs) {
        if (!run.text.empty()) {
            return false;
        }
    }
    return true;
}

} // namespace Kiln
