#pragma once

#include <string>
#include <vector>

// One step of a walk: a choice of the menu by its number or by its interaction's id, a held
// object used as the item screen uses it, or an expectation checked where the walk has come to.
struct WalkStep {
    enum class Kind {
        Choice,      // "N": the menu's choice N
        Interaction, // "id:ID": the choice of the interaction ID
        Object,      // "on:GROUP/NAME", "off:GROUP/NAME"
        Heard,       // "expect:heard DIALOG": the dialog was heard since the last step taken
        Offered,     // "expect:offered ID": the interaction is on offer
        NotOffered,  // "expect:not-offered ID": it is not
        Value,       // "expect:value NAME=VALUE": a flag or a script's value is so
        At,          // "expect:at SCENE/NODE": the walk is in that plot node
    };
    Kind kind = Kind::Choice;
    int choice = 0;        // Choice: from 1, in the order the menu reads the choices
    bool activate = false; // Object: activate it (else deactivate it)
    std::string group;     // Object: its group's name and its own, as the story names them;
    std::string name;      // At: the scene and the plot node; Value: the name and the value
    std::string id;        // Interaction, Heard, Offered, NotOffered: the id
    std::string file;      // where the step is written, when it comes from a file
    int line = 0;          // ... and its line, from 1
};

// Whether the step checks rather than acts.
bool IsExpectation(WalkStep::Kind kind);

// Reads the steps of a walkthrough: words separated by commas, spaces, tabs or line ends, so that
// a walkthrough file can be passed as it is; a word in double quotes may hold spaces
// ("on:Glass/Ember vial"), and a word starting with # starts a comment that runs to the end of
// the line. A number from 1 chooses; "id:ID" chooses by interaction id; "on:GROUP/NAME" and
// "off:GROUP/NAME" activate and deactivate a held object; "expect:KIND" takes the next word as
// what it expects. `file` (or empty) is recorded in each step with its line. False for a text
// without steps or with a wrong one, which `wrong` then names ("FILE:LINE: WORD" for a file).
bool ParseWalkSteps(const std::string& text, std::vector<WalkStep>& steps, std::string& wrong,
                    const std::string& file = std::string());

// One object step without its quotes ("on:Tools/Lantern", or "on Tools/Lantern" as typed);
// false when it is not one.
bool ParseObjectStep(const std::string& text, WalkStep& step);

// "NAME=VALUE" into its two halves; false without a name or an "=".
bool ParseNameValue(const std::string& text, std::string& name, std::string& value);

// "A/B" into its two halves; false unless both are there.
bool ParseSlashPair(const std::string& text, std::string& first, std::string& second);

// The step as a walkthrough writes it.
std::string WalkStepText(const WalkStep& step);

// "FILE:LINE: " for a step read from a file, else empty.
std::string WalkStepPlace(const WalkStep& step);
