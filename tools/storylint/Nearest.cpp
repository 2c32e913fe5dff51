/*
 * Suggests a known name for a misspelt one. EditDistance fills a Levenshtein table one row at a
 * time, ignoring case. Nearest keeps the closest candidate within its allowance. DidYouMean turns
 * that candidate into the closing words of an error message, or into nothing when there is no
 * suggestion.
 */
#include "Nearest.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace StoryLint {

size_t EditDistance(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    // One row of the table at a time: row[j] is the distance between a's prefix and b[0, j).
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string Nearest(const std::string& name, const std::set<std::string>& candidates) {
    // The allowance is one edit per three characters, and never less than one. A 7-letter name
    // allows 2 edits and a 2-letter name allows 1. Starting bestDistance one past the allowance
    // means only candidates within it can win.
    const size_t allowed = std::max<size_t>(1, name.size() / 3);
    std::string best;
    size_t bestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        const size_t distance = EditDistance(name, candidate);
        // The strict `<` keeps the earliest candidate in set order among equally near ones. The
        // second test turns away a candidate that would need every character changed, e.g. "a"
        // against "b" at distance 1.
        if (distance < bestDistance && distance < std::max(name.size(), candidate.size())) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

std::string DidYouMean(const std::string& name, const std::set<std::string>& candidates, bool quote) {
    const std::string nearest = Nearest(name, candidates);
    if (nearest.empty() || nearest == name) {
        return {};
    }
    return "; did you mean " + (quote ? "\"" + nearest + "\"" : nearest) + "?";
}

} // namespace StoryLint
