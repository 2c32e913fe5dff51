#include "kiln/xml/AppendNumber.h"

#include <cstdio>

namespace Kiln {

namespace {

// Large enough for every value: "%f" of the largest float has 39 integer digits, a sign, the
// point and six decimals, more than the 32 bytes that would suffice for ordinary values.
constexpr int kNumberBufferSize = 64;

} // namespace

void AppendInt(NarrowString& text, int value) {
    char buffer[kNumberBufferSize];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    text += buffer;
}

void AppendUnsigned(NarrowString& text, unsigned value) {
    char buffer[kNumberBufferSize];
    std::snprintf(buffer, sizeof buffer, "%u", value);
    text += buffer;
}

void AppendFloat(NarrowString& text, float value) {
    char buffer[kNumberBufferSize];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    text += buffer;
}

} // namespace Kiln
