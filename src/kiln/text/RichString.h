#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/text/Format.h"

#include <vector>

namespace Kiln {

// Styled text: runs of text, each with its own copy of a format (later changes to the format
// given do not reach the run).
class RichString : public RefCounter {
public:
    struct Run {
        WideString text;
        SmartPtr<Text::Format> format; // never null
    };

    RichString() = default;
    RichString(const WideString& text, const Text::Format& format) { Append(text, format); }
    ~RichString() override = default;

    void Append(const WideString& text, const Text::Format& format);
    const std::vector<Run>& Runs() const { return runs; }
    bool IsEmpty() const;

private:
    std::vector<Run> runs;
};

} // namespace Kiln
