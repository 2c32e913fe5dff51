// The steps a walkthrough takes by interaction id, the expectations it checks on the way, and
// the steps and choices it visits.
#include "StoryWalk.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Echowood::Logic::ID;

// Used for the lists in failure messages: [a, b] gives "a, b", and an empty list "nothing".
std::string Joined(const std::vector<ID>& ids) {
    std::string text;
    for (const ID& id : ids) {
        text += (text.empty() ? "" : ", ") + id.ToUtf8();
    }
    return text.empty() ? "nothing" : text;
}

// Whether a value found is the one expected: numbers as numbers (3 is 3.0), the rest as text.
bool SameValue(const std::string& found, const std::string& expected) {
    // Both strings must parse to their end, so "3" equals "3.0", while "3x" against "3" is
    // compared as text and differs.
    char* foundEnd = nullptr;
    char* expectedEnd = nullptr;
    const double a = std::strtod(found.c_str(), &foundEnd);
    const double b = std::strtod(expected.c_str(), &expectedEnd);
    // The empty checks matter: strtod reads "" as 0 with its end at the terminator, so without
    // them "" would equal "0".
    if (!found.empty() && !expected.empty() && *foundEnd == '\0' && *expectedEnd == '\0') {
        return a == b;
    }
    return found == expected;
}

} // namespace

std::string StoryWalk::OfferedIds() const {
    return Joined(playManager.Offered());
}

std::string StoryWalk::Where() const {
    const Echowood::Logic::GameStateItem& current = story.gameState.Current();
    return current.Scene().ToUtf8() + "/" + current.PlotNodeId().ToUtf8();
}

// `place` prefixes the message, empty from the keyboard; the position found is turned into
// Choose's count from 1.
bool StoryWalk::ChooseById(const std::string& id, const std::string& place) {
    const std::vector<ID>& offered = playManager.Offered();
    const auto found = std::find(offered.begin(), offered.end(), ID::FromUtf8(id));
    if (found == offered.end()) {
        std::fprintf(output, "%s%s is not on offer. On offer: %s.\n", place.c_str(), id.c_str(),
                     OfferedIds().c_str());
        return false;
    }
    Choose(static_cast<int>(found - offered.begin()) + 1);
    return true;
}

// Consumes the expectations in a row at the list's cursor and stops at the first that fails,
// leaving the cursor after it.
int StoryWalk::CheckExpectations() {
    while (nextChoice < options.choices.size() && IsExpectation(options.choices[nextChoice].kind)) {
        const WalkStep& step = options.choices[nextChoice++];
        std::fprintf(output, "> %s\n", WalkStepText(step).c_str());
        std::string found;
        if (!Expectation(step, found)) {
            std::fprintf(output, "%s%s failed: %s%s\n", WalkStepPlace(step).c_str(),
                         WalkStepText(step).c_str(), found.c_str(), found.back() == '?' ? "" : ".");
            return kNotOffered;
        }
    }
    return -1;
}

bool StoryWalk::Expectation(const WalkStep& step, std::string& found) {
    const std::vector<ID>& offered = playManager.Offered();
    // Once the game has ended nothing counts as offered, so NotOffered holds and Offered fails.
    const bool ended = playManager.IsGameEnded();
    const bool isOffered =
        !ended && std::find(offered.begin(), offered.end(), ID::FromUtf8(step.id)) != offered.end();
    switch (step.kind) {
    case WalkStep::Kind::Heard:
        found = "heard since the last step: " + Joined(heard);
        return std::find(heard.begin(), heard.end(), ID::FromUtf8(step.id)) != heard.end();
    case WalkStep::Kind::Offered:
        found = ended ? "the game has ended" : "on offer: " + OfferedIds();
        return isOffered;
    case WalkStep::Kind::NotOffered:
        found = "it is on offer";
        return !isOffered;
    // For a value, group holds the name and name the expected value.
    case WalkStep::Kind::Value: {
        std::string value;
        if (!ValueOf(step.group, value)) {
            found = "the story has no flag or script value " + step.group + DidYouMeanValue(step.group);
            return false;
        }
        found = step.group + " is " + value;
        return SameValue(value, step.name);
    }
    // Compared as "SCENE/PLOT_NODE"; the interaction node only appears in the failure message.
    case WalkStep::Kind::At:
        found = "the walk is at " + Where() + " (step " +
                story.gameState.Current().InteractionNodeId().ToUtf8() + ")";
        return Where() == step.group + "/" + step.name;
    default:
        return true;
    }
}

// Called on every frame; the sets keep each step and choice once however often it is seen.
void StoryWalk::RecordVisits() {
    if (!options.visits) {
        return;
    }
    if (story.gameState.FindInteractionNode()) {
        visited.steps.insert(Where() + "/" + story.gameState.Current().InteractionNodeId().ToUtf8());
    }
    // A step taken by itself: its one interaction is chosen without a menu.
    const std::vector<ID>& offered = playManager.Offered();
    // A choice made with no menu never passes through Choose, so it is recorded here while the
    // play manager is in its Chosen state.
    if (playManager.GetState() == Echowood::Logic::PlayManager::State::Chosen && offered.size() == 1) {
        visited.choices.insert(Where() + "/" + offered[0].ToUtf8());
    }
}
