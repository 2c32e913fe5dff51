/*
 * Looks up the rows of the script function table by name or alias, gives each argument kind its
 * display name, and builds the Markdown listing of every row. All three read the table that
 * ScriptFunctions returns, in its order.
 */
#include "logic/ScriptFunctions.h"

namespace Echowood::Logic {

// Scans the table in order, so if a name or alias appears twice, the earlier row wins.
const ScriptFunction* FindScriptFunction(const Kiln::NarrowString& name) {
    for (const ScriptFunction& row : ScriptFunctions()) {
        if (name == row.name || (row.alias != nullptr && name == row.alias)) {
            return &row;
        }
    }
    return nullptr;
}

const char* ScriptArgumentName(ScriptArgument argument) {
    switch (argument) {
    case ScriptArgument::Group:
        return "group";
    case ScriptArgument::Object:
        return "object";
    case ScriptArgument::EightObjects:
        return "object1, ..., object8";
    case ScriptArgument::GlobalPlace:
    case ScriptArgument::ScenePlace:
        return "place";
    case ScriptArgument::Scene:
        return "scene";
    case ScriptArgument::Picture:
        return "picture";
    case ScriptArgument::Number:
        return "number";
    case ScriptArgument::Truth:
        return "truth";
    }
    // Reached only for a value outside the enumerators, because the switch has a case for each of
    // the nine.
    return "value";
}

Kiln::NarrowString ScriptFunctionList() {
    Kiln::NarrowString list;
    for (const ScriptFunction& row : ScriptFunctions()) {
        Kiln::NarrowString arguments;
        for (size_t k = 0; k < row.arguments.size(); ++k) {
            const Kiln::NarrowString name = ScriptArgumentName(row.arguments[k]);
            // Required arguments are joined with ", ". Optional ones are bracketed, with the
            // separator inside the bracket. Example: picture and truth with required 1 give
            // "picture[, truth]"; a lone optional picture gives "[picture]".
            arguments += k < row.required ? (k == 0 ? "" : ", ") + name : (k == 0 ? "[" : "[, ") + name + "]";
        }
        list += "- `ag:" + Kiln::NarrowString(row.name) + "(" + arguments + ")`";
        if (row.alias != nullptr) {
            list += " (also `ag:" + Kiln::NarrowString(row.alias) + "`)";
        }
        list += ": " + Kiln::NarrowString(row.description) + "\n";
    }
    return list;
}

} // namespace Echowood::Logic
