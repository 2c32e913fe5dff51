#pragma once

#include <string>
#include <vector>

// One step of a walk: a choice of the menu by its number, or a held object used as the item
// screen uses it.
struct WalkStep {
    int choice = 0;        // from 1, in the order the menu reads the choices; 0 for an object
    bool activate = false; // for an object: activate it (else deactivate it)
    std::string group;     // for an object: its group's name and its own, as the story names them
    std::string name;
};

// Reads the steps of a walkthrough: separated by commas, spaces, tabs or line ends, so that a
// walkthrough file can be passed as it is. A number from 1 chooses; "on:GROUP/NAME" and
// "off:GROUP/NAME" activate and deactivate a held object; a step in double quotes may hold
// spaces ("on:Glass/Ember vial"). False for a text without steps or with a wrong one, which
// `wrong` then holds.
bool ParseWalkSteps(const std::string& text, std::vector<WalkStep>& steps, std::string& wrong);

// One object step without its quotes ("on:Tools/Lantern", or "on Tools/Lantern" as typed);
// false when it is not one.
bool ParseObjectStep(const std::string& text, WalkStep& step);

// The step as a walkthrough writes it.
std::string WalkStepText(const WalkStep& step);
