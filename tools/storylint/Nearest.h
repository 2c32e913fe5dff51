#pragma once

#include <set>
#include <string>

namespace StoryLint {

// The number of single-character edits (insertions, deletions, changes) between two names, case
// ignored.
size_t EditDistance(const std::string& a, const std::string& b);

// The name of `candidates` nearest to `name`, when it is near enough to be the name the author
// meant (a slip of a key or two: at most one edit for every three characters, and at least one);
// otherwise empty. Of equally near names the first in order is taken.
std::string Nearest(const std::string& name, const std::set<std::string>& candidates);

// "; did you mean NAME?" for the nearest candidate (quoted when `quote`), or empty: the end of a
// message that reports `name` unknown.
std::string DidYouMean(const std::string& name, const std::set<std::string>& candidates, bool quote = true);

} // namespace StoryLint
