/*
 * Reads a story element's weighted dialog alternatives and draws one in proportion to its weight.
 * Choose copies the weights into WeightedIndex and stores the index it returns in chosen.
 * GetChosen turns that index, or its absence, into an identifier.
 */
#include "logic/WeightedDialog.h"

#include "logic/XmlValue.h"

#include <cstdint>

namespace Echowood::Logic {

int WeightedIndex(const std::vector<int>& weights, const RandomSource& random) {
    // 64-bit sums: content weights are small, but a sum of large ones must not overflow.
    int64_t sum = 0;
    for (int weight : weights) {
        sum += weight;
    }
    if (sum <= 0) {
        return -1;
    }
    // Example: weights {3, 0, 5} give sum 8. For r = 5, the range [0,3) misses, the empty [3,3)
    // misses, and [3,8) holds it, so index 2.
    const int64_t r = random() % sum;
    int64_t total = 0;
    for (size_t j = 0; j < weights.size(); ++j) {
        if (total <= r && r < total + weights[j]) {
            return static_cast<int>(j);
        }
        total += weights[j];
    }
    // Reached when the source gave a negative draw, whose remainder is negative.
    return -1;
}

WeightedDialogList::WeightedDialogList(const Kiln::XmlElement& element) {
    for (Kiln::XmlElement item(element, "weighted_dialog"); item.IsValid(); item.Next()) {
        WeightedDialog entry;
        Logic::GetXmlValue(item, "dialog", entry.dialog);
        Logic::GetXmlValue(item, "weight", entry.weight);
        entries.push_back(entry);
    }
}

bool WeightedDialogList::Choose(const RandomSource& random) {
    if (entries.empty()) {
        chosen = -1;
        return false;
    }
    std::vector<int> weights;
    weights.reserve(entries.size());
    for (const WeightedDialog& entry : entries) {
        weights.push_back(entry.weight);
    }
    chosen = WeightedIndex(weights, random);
    // Returns true even when chosen is -1 because every weight is 0.
    return true;
}

const ID& WeightedDialogList::GetChosen() const {
    // chosen is a public field, so it is checked against entries before use.
    if (chosen < 0 || static_cast<size_t>(chosen) >= entries.size()) {
        return ID::Empty();
    }
    return entries[static_cast<size_t>(chosen)].dialog;
}

} // namespace Echowood::Logic
