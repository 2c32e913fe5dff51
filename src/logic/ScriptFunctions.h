#pragma once

#include "kiln/core/String.h"

#include <lua.hpp>

#include <vector>

namespace Echowood::Logic {

// What one argument of a script function names or holds.
enum class ScriptArgument {
    Group,        // the name of a group of the character object list
    Object,       // the name of an object of the group given before it
    EightObjects, // eight object names of the group given before them
    GlobalPlace,  // the name of a place on the global map
    Scene,        // the name of a scene
    ScenePlace,   // the name of a place on the map of the scene given before it
    Picture,      // a picture's path under res/res/
    Number,       // a number
    Truth,        // any value, taken as true or false (nil and false are false)
};

// One function of the `AG` class that story scripts call (`ag:Add("tools", "lamp")`): the names
// scripts call it by, the C function behind them, its arguments after the receiver and what it
// does. The script library registers every row, storylint knows the calls by them and the
// authoring guide lists them as storylint --functions prints them.
struct ScriptFunction {
    const char* name;
    const char* alias; // a second name for the same function, or null
    lua_CFunction function;
    std::vector<ScriptArgument> arguments;
    size_t required; // the arguments that must be given; the rest may be left out
    const char* description;
};

// Every script function, in the order the authoring guide lists them.
const std::vector<ScriptFunction>& ScriptFunctions();

// The row called `name` (by its name or its alias), or null.
const ScriptFunction* FindScriptFunction(const Kiln::NarrowString& name);

// How an argument is named where the functions are listed ("group", "object1, ..., object8").
const char* ScriptArgumentName(ScriptArgument argument);

// The functions as a Markdown list, one line each:
// - `ag:EndGame(picture[, truth])`: ends the game ...
Kiln::NarrowString ScriptFunctionList();

} // namespace Echowood::Logic
