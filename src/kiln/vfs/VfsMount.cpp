/*
 * Case-insensitive prefix matching for mount points, plus the name order used for archive
 * directories. Both fold only ASCII A–Z, so the bytes of UTF-8 names compare unchanged.
 */
#include "kiln/vfs/VfsMount.h"

namespace Kiln {

namespace {

// Only A–Z change. Taking unsigned char keeps bytes above 127 out of the signed range before the
// subtraction.
unsigned char FoldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

bool VfsMount::Matches(const NarrowString& path) const {
    if (path.size() < mountPoint.size()) {
        return false;
    }
    for (size_t i = 0; i < mountPoint.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(path[i])) !=
            FoldCase(static_cast<unsigned char>(mountPoint[i]))) {
            return false;
        }
    }
    return true;
}

int CompareNoCase(const char* left, const char* right) {
    const auto* a = reinterpret_cast<const unsigned char*>(left);
    const auto* b = reinterpret_cast<const unsigned char*>(right);
    while (true) {
        int difference = FoldCase(*a) - FoldCase(*b);
        // Stops at the first folded difference, or returns 0 when both strings end together: "ab"
        // against "abc" gives 0 - 'c', a negative number.
        if (difference != 0 || *a == 0) {
            return difference;
        }
        ++a;
        ++b;
    }
}

} // namespace Kiln
