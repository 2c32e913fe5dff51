/*
 * Converts text between UTF-8 and UTF-16. Utf8ToWide walks the bytes, sizes each sequence with
 * ContinuationCount and turns anything malformed into U+FFFD. EncodeUtf8 writes each code unit as
 * one to three bytes, and WideToUtf8 calls it with a buffer big enough for any input. Only the
 * decoder builds surrogate pairs; the encoder rejects surrogates outright.
 */
#include "kiln/core/String.h"

#include <vector>

namespace Kiln {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Number of continuation bytes announced by a lead byte, or -1 for a byte that cannot lead.
int ContinuationCount(unsigned char lead) {
    if (lead < 0x80) {
        return 0;
    }
    // 0xC0 and 0xC1 are left out because they can only start an overlong two-byte form. Leads of
    // 0xF5 and above would give values past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 3;
    }
    return -1;
}

} // namespace

WideString Utf8ToWide(const NarrowString& text) {
    WideString result;
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        const int extra = ContinuationCount(lead);
        if (extra == 0) {
            result.push_back(lead);
            ++i;
            continue;
        }
        if (extra < 0) {
            result.push_back(kReplacement);
            ++i;
            continue;
        }
        // The lead keeps its low 6 - extra bits. For extra 2 the mask is 0x0F, so lead 0xE2
        // contributes 2.
        uint32_t value = lead & (0x3F >> extra);
        int taken = 0;
        // Stops at the end of the input or at the first byte whose top bits are not 10, so a
        // cut-off sequence never reads past size.
        while (taken < extra && i + 1 + taken < size && (bytes[i + 1 + taken] & 0xC0) == 0x80) {
            value = (value << 6) | (bytes[i + 1 + taken] & 0x3F);
            ++taken;
        }
        // A truncated sequence is one replacement; the byte that broke it is decoded afresh.
        const bool complete = taken == extra;
        // No overlong test is needed for two-byte forms, because their only overlong leads were
        // rejected above. For example, E0 80 80 decodes to 0, which is below 0x800.
        const bool overlong = (extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000);
        const bool invalid = (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF;
        // For F0 9F 98 80 this advances by 4.
        i += 1 + taken;
        if (!complete || overlong || invalid) {
            result.push_back(kReplacement);
        } else if (value >= 0x10000) {
            // Worked pair for U+1F600: subtracting 0x10000 leaves 0xF600, the high unit is 0xD800
            // + 0x3D = 0xD83D, and the low unit is 0xDC00 + 0x200 = 0xDE00.
            value -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(value));
        }
    }
    return result;
}

int EncodeUtf8(char* output, size_t capacity, const char16_t* units, size_t count) {
    size_t written = 0;
    for (size_t i = 0; i < count && written < capacity; ++i) {
        const char16_t unit = units[i];
        // A zero unit stops the conversion even when count has units left.
        if (unit == 0) {
            break;
        }
        if ((unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFE || unit == 0xFFFF) {
            return -1;
        }
        if (unit < 0x80) {
            output[written++] = static_cast<char>(unit);
        } else if (unit < 0x800) {
            // A sequence that would not fit is never written in part; the bytes written so far are
            // returned.
            if (capacity - written < 2) {
                break;
            }
            output[written++] = static_cast<char>(0xC0 | (unit >> 6));
            output[written++] = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            if (capacity - written < 3) {
                break;
            }
            output[written++] = static_cast<char>(0xE0 | (unit >> 12));
            output[written++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            output[written++] = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return static_cast<int>(written);
}

NarrowString WideToUtf8(const WideString& text) {
    if (text.empty()) {
        return {};
    }
    // Four bytes per unit is more than the encoder ever writes per unit, so capacity never cuts
    // the text short.
    std::vector<char> buffer(text.size() * 4);
    const int written = EncodeUtf8(buffer.data(), buffer.size(), text.data(), text.size());
    // A rejected unit yields an empty string, not the part converted before it.
    if (written < 0) {
        return {};
    }
    return NarrowString(buffer.data(), static_cast<size_t>(written));
}

} // namespace Kiln
