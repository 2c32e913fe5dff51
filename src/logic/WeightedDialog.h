#pragma once

#include "kiln/xml/XmlElement.h"
#include "logic/ID.h"

#include <functional>
#include <vector>

// The weighted draw belongs to the story graph that holds the lists; the sound layer only plays
// what the play manager drew.
namespace Echowood::Logic {

// A source of non-negative draws. The game draws from the C library's rand(), seeded at start-up;
// tests and tools pass a generator of their own so that a walk can be repeated.
using RandomSource = std::function<int()>;

// Draws an index with probability proportional to its weight: r = random() mod (sum of
// weights), then the first index j whose range [t, t + weight[j]) holds r. Returns -1 when the
// sum is 0 or less, or when no range holds r (a source that returns a negative number). An
// entry of weight 0 is never drawn, and a range that begins above the source's largest draw
// never is either.
int WeightedIndex(const std::vector<int>& weights, const RandomSource& random);

// One alternative of a story element's dialog: <weighted_dialog><dialog/><weight/></...>.
class WeightedDialog {
public:
    virtual ~WeightedDialog() = default;

    ID dialog;
    int weight = 0;
};

// The alternatives of a story element's dialog and the one drawn for its next play. The story
// calls Choose, reads GetChosen for the log and the speech queue, then ResetChosen so that the
// next play draws anew.
class WeightedDialogList {
public:
    WeightedDialogList() = default;
    // Reads every weighted_dialog child of `element` in document order; a missing dialog or
    // weight is reported and kept as the empty identifier or 0.
    explicit WeightedDialogList(const Kiln::XmlElement& element);
    virtual ~WeightedDialogList() = default;

    // False (nothing chosen) for an empty list; otherwise draws and returns true, even when the
    // draw gave nothing because every weight is 0.
    bool Choose(const RandomSource& random);
    // The drawn dialog, or the empty identifier when nothing is chosen.
    const ID& GetChosen() const;
    void ResetChosen() { chosen = -1; }

    int chosen = -1; // index into entries, -1 for none
    std::vector<WeightedDialog> entries;
};

} // namespace Echowood::Logic
