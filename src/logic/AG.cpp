/*
 * Publishes the AG class to Lua and carries out what scripts ask. Register fills a class table
 * with one closure per name and alias of each ScriptFunctions row, with the row as upvalue. It
 * also builds a registry metatable whose two weak tables let Push keep one userdata per object and
 * spare objects Lua does not own. Each closure checks its arguments against its row before
 * building any C++ object, then forwards to the current AG, whatever object it was called on. The
 * host's methods resolve names through the character object manager, then change the equipment,
 * reveal locations or end the game.
 */
#include "logic/AG.h"

#include "Log.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
#include "logic/Graph.h"
#include "logic/ScriptFunctions.h"

#include <cmath>
#include <cstdint>

namespace Echowood::Logic {

namespace {

// The host made last. The host constructor sets it and the destructor clears it only while it
// still points at that host, so destroying an older host leaves a newer one current.
AG* currentAG = nullptr;

// Name of the global class table and of the metatable in the Lua registry.
constexpr const char* kClassName = "AG";
// Metatable field holding a weak-valued table from each object's address (light userdata) to its
// one userdata.
constexpr const char* kUserdataTable = "userdata";
// Metatable field holding a weak-keyed table whose keys are the userdata that Collect must not
// delete.
constexpr const char* kDoNotTrashTable = "do not trash";

// Lua raises errors with longjmp, which would skip the destructors of C++ objects. Every
// function below therefore checks all of its arguments first, while no C++ object lives in its
// frame; after the checks nothing raises, and strings may be built freely.

// Checks the arguments of the function being called against its row (the closure's upvalue):
// argument 1 is an AG object, the others have the row's shape.
void CheckArguments(lua_State* state) {
    // Raises unless argument 1 carries the AG metatable, so calling with a dot instead of a colon
    // (ag.Add("tools", "lamp")) fails here on the string "tools".
    luaL_checkudata(state, 1, kClassName);
    // The upvalue points at a row of the static ScriptFunctions vector, which lives for the whole
    // process, so the pointer stays valid.
    const auto* row = static_cast<const ScriptFunction*>(lua_touserdata(state, lua_upvalueindex(1)));
    int index = 2;
    // Each shape entry consumes one or more positions from 2 upward; arguments beyond the row are
    // left unchecked.
    for (ScriptArgument argument : row->arguments) {
        switch (argument) {
        case ScriptArgument::Truth:
            ++index; // any value, nil included
            break;
        case ScriptArgument::Number:
            luaL_checknumber(state, index++);
            break;
        case ScriptArgument::EightObjects:
            // Eight consecutive names, so SetValue's names take positions 4 to 11 and GetValue's
            // take 3 to 10.
            for (int k = 0; k < AG::kValueObjects; ++k) {
                luaL_checkstring(state, index++);
            }
            break;
        case ScriptArgument::Group:
        case ScriptArgument::Object:
        case ScriptArgument::GlobalPlace:
        case ScriptArgument::Scene:
        case ScriptArgument::ScenePlace:
        case ScriptArgument::Picture:
            // luaL_checkstring also accepts numbers, converting them to strings in place.
            luaL_checkstring(state, index++);
            break;
        }
    }
}

// Keeps the length Lua reports, so strings with embedded zero bytes survive; only called on
// positions CheckArguments proved to be strings or numbers.
Kiln::NarrowString ArgumentString(lua_State* state, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return Kiln::NarrowString(text, length);
}

} // namespace

// The script side of the class. A friend of AG, so that scripts can make the empty objects.
struct AGBinding {
    // Pushes the one userdata of `object`, making it on first use. With `owned` Lua deletes the
    // object when the userdata is collected; otherwise it is entered in "do not trash".
    static void Push(lua_State* state, AG* object, bool owned) {
        // Stack after these four calls: metatable, its userdata table, then the value stored under
        // the object's address.
        luaL_getmetatable(state, kClassName);
        lua_getfield(state, -1, kUserdataTable);
        lua_pushlightuserdata(state, object);
        lua_rawget(state, -2);
        // Already wrapped: the found userdata replaces the metatable and the table is popped, so
        // exactly one value is left pushed.
        if (!lua_isnil(state, -1)) {
            lua_replace(state, -3);
            lua_pop(state, 1);
            return;
        }
        lua_pop(state, 1);
        // The userdata holds only the AG pointer; Collect and ToString read it back through the
        // same slot.
        auto** slot = static_cast<AG**>(lua_newuserdata(state, sizeof(AG*)));
        *slot = object;
        // Gives the new userdata the AG metatable, then records it under the object's address in
        // the weak-valued table, so the entry lasts only while Lua keeps the userdata.
        lua_pushvalue(state, -3);
        lua_setmetatable(state, -2);
        lua_pushlightuserdata(state, object);
        lua_pushvalue(state, -2);
        lua_rawset(state, -4);
        // Marks the userdata in "do not trash" so that Collect leaves the object alone.
        if (!owned) {
            lua_getfield(state, -3, kDoNotTrashTable);
            lua_pushvalue(state, -2);
            lua_pushboolean(state, 1);
            lua_rawset(state, -3);
            lua_pop(state, 1);
        }
        // Same cleanup as the found branch: only the userdata stays on the stack.
        lua_replace(state, -3);
        lua_pop(state, 1);
    }

    // Makes an empty object owned by Lua. Any arguments, such as the class table AG() passes, are
    // ignored; the object is new, so Push always takes its creating branch.
    static int New(lua_State* state) {
        Push(state, new AG(AG::Empty{}), true);
        return 1;
    }

    // The __gc handler. It pops the metatable, the table and the flag before acting, and nulls the
    // slot so the userdata no longer refers to the object.
    static int Collect(lua_State* state) {
        auto** slot = static_cast<AG**>(luaL_checkudata(state, 1, kClassName));
        luaL_getmetatable(state, kClassName);
        lua_getfield(state, -1, kDoNotTrashTable);
        lua_pushvalue(state, 1);
        lua_rawget(state, -2);
        bool keep = lua_toboolean(state, -1) != 0;
        lua_pop(state, 3);
        if (!keep) {
            delete *slot;
        }
        *slot = nullptr;
        return 0;
    }

    // The __tostring handler: the class name followed by the held pointer in parentheses, a null
    // pointer once collected.
    static int ToString(lua_State* state) {
        auto** slot = static_cast<AG**>(luaL_checkudata(state, 1, kClassName));
        lua_pushfstring(state, "%s (%p)", kClassName, static_cast<void*>(*slot));
        return 1;
    }

    // Like every binding below, it checks first and then builds strings. The object at position 1
    // is ignored: the call goes to the current AG and does nothing when there is none.
    static int Add(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            ag->Add(ArgumentString(state, 2), ArgumentString(state, 3));
        }
        return 0;
    }

    static int Remove(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            ag->Remove(ArgumentString(state, 2), ArgumentString(state, 3));
        }
        return 0;
    }

    // Without a current AG the answer is false, and the names are only converted when there is
    // one.
    static int Check(lua_State* state) {
        CheckArguments(state);
        AG* ag = AG::Current();
        bool held = ag != nullptr && ag->Check(ArgumentString(state, 2), ArgumentString(state, 3));
        lua_pushboolean(state, held ? 1 : 0);
        return 1;
    }

    // lua_toboolean makes nil and false false and anything else true, so ag:Ret() without an
    // argument answers false.
    static int Ret(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            ag->SetConditionResult(lua_toboolean(state, 2) != 0);
        }
        return 0;
    }

    static int GlobalLocation(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            ag->ShowGlobalLocation(ArgumentString(state, 2));
        }
        return 0;
    }

    static int SceneLocation(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            ag->ShowSceneLocation(ArgumentString(state, 2), ArgumentString(state, 3));
        }
        return 0;
    }

    // A missing third argument is nil and so declines the second try.
    static int EndGame(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            ag->EndGame(ArgumentString(state, 2), lua_toboolean(state, 3) != 0);
        }
        return 0;
    }

    // Positions: 2 the number, 3 the group, 4 to 11 the eight object names. The names are built
    // only after the checks.
    static int SetValue(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            Kiln::NarrowString names[AG::kValueObjects];
            for (int k = 0; k < AG::kValueObjects; ++k) {
                names[k] = ArgumentString(state, 4 + k);
            }
            ag->SetValue(lua_tonumber(state, 2), ArgumentString(state, 3), names);
        }
        return 0;
    }

    // Pushes 0 when there is no current AG.
    static int GetValue(lua_State* state) {
        CheckArguments(state);
        int value = 0;
        if (AG* ag = AG::Current()) {
            Kiln::NarrowString names[AG::kValueObjects];
            for (int k = 0; k < AG::kValueObjects; ++k) {
                names[k] = ArgumentString(state, 3 + k);
            }
            value = ag->GetValue(ArgumentString(state, 2), names);
        }
        lua_pushnumber(state, value);
        return 1;
    }

    static int ActivateItem(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            ag->ActivateItem(ArgumentString(state, 2), ArgumentString(state, 3));
        }
        return 0;
    }

    static int DeactivateItem(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            ag->DeactivateItem(ArgumentString(state, 2), ArgumentString(state, 3));
        }
        return 0;
    }

    static int ActivateOnlyOneObject(lua_State* state) {
        CheckArguments(state);
        if (AG* ag = AG::Current()) {
            ag->ActivateOnlyOneObject(ArgumentString(state, 2), ArgumentString(state, 3));
        }
        return 0;
    }

    // Leaves the stack as it found it. classTable is kept as an absolute index because later
    // pushes move the top.
    static void Register(lua_State* state) {
        lua_newtable(state);
        int classTable = lua_gettop(state);
        // Each function knows its row, whose argument shape it checks.
        for (const ScriptFunction& row : ScriptFunctions()) {
            // A row is published under its name and, when set, its alias, both as closures over
            // the same row.
            for (const char* name : {row.name, row.alias}) {
                if (name != nullptr) {
                    // The const_cast is needed only because light userdata is void*;
                    // CheckArguments reads the row as const.
                    lua_pushlightuserdata(state, const_cast<ScriptFunction*>(&row));
                    lua_pushcclosure(state, row.function, 1);
                    lua_setfield(state, classTable, name);
                }
            }
        }
        // new gets no upvalue, since New never calls CheckArguments.
        lua_pushcfunction(state, New);
        lua_setfield(state, classTable, "new");

        // Stored in the registry under "AG", where luaL_checkudata and Push look it up.
        luaL_newmetatable(state, kClassName);
        int metatable = lua_gettop(state);
        lua_pushvalue(state, classTable);
        // Method lookups on an object go to the class table, so ag:Add finds its closure.
        lua_setfield(state, metatable, "__index");
        lua_pushvalue(state, classTable);
        // getmetatable on an object returns the class table instead of this metatable.
        lua_setfield(state, metatable, "__metatable");
        lua_pushcfunction(state, ToString);
        lua_setfield(state, metatable, "__tostring");
        lua_pushcfunction(state, Collect);
        lua_setfield(state, metatable, "__gc");
        struct {
            const char* name;
            const char* mode;
        } weakTables[] = {{kUserdataTable, "v"}, {kDoNotTrashTable, "k"}};
        // Each weak table gets its own metatable, whose __mode makes values ("v") or keys ("k")
        // weak.
        for (const auto& weak : weakTables) {
            lua_newtable(state);
            lua_newtable(state);
            lua_pushstring(state, weak.mode);
            lua_setfield(state, -2, "__mode");
            lua_setmetatable(state, -2);
            lua_setfield(state, metatable, weak.name);
        }
        // Pops the metatable, leaving the class table on top.
        lua_pop(state, 1);

        // AG() as well as AG.new(): the call passes the class table first, which New ignores.
        lua_newtable(state);
        lua_pushcfunction(state, New);
        lua_setfield(state, -2, "__call");
        // The class table's own metatable only adds __call; setglobal then pops the class table.
        lua_setmetatable(state, classTable);
        lua_setglobal(state, kClassName);
    }
};

// Built once on first call and never changed afterwards, so the row pointers handed to Lua stay
// valid.
const std::vector<ScriptFunction>& ScriptFunctions() {
    using A = ScriptArgument;
    static const std::vector<ScriptFunction> functions = {
        {"Add", "AddItem", AGBinding::Add, {A::Group, A::Object}, 2, "gives the player the object"},
        {"Remove",
         "RemoveItem",
         AGBinding::Remove,
         {A::Group, A::Object},
         2,
         "takes the object from the player"},
        {"Check",
         "CheckItem",
         AGBinding::Check,
         {A::Group, A::Object},
         2,
         "true when the player holds the object"},
        {"Ret",
         nullptr,
         AGBinding::Ret,
         {A::Truth},
         0,
         "a condition script's answer: its choice is offered when true (a script that never calls Ret "
         "offers it)"},
        {"GLoc",
         "ShowGlobalLocation",
         AGBinding::GlobalLocation,
         {A::GlobalPlace},
         1,
         "reveals the place on the global map"},
        {"SLoc",
         "ShowSceneLocation",
         AGBinding::SceneLocation,
         {A::Scene, A::ScenePlace},
         2,
         "reveals the place on the scene's map"},
        {"EndGame",
         nullptr,
         AGBinding::EndGame,
         {A::Picture, A::Truth},
         1,
         "ends the game on the picture res/res/ + picture (\"images/endings/NAME.png\"); true offers a "
         "second "
         "try, false (or nothing) leads to the credits"},
        {"SetValue",
         nullptr,
         AGBinding::SetValue,
         {A::Number, A::Group, A::EightObjects},
         3,
         "gives the player each of the eight objects whose bit of the number is set and takes the others, "
         "object1 the highest bit (128)"},
        {"GetValue",
         nullptr,
         AGBinding::GetValue,
         {A::Group, A::EightObjects},
         2,
         "the eight objects the player holds as the bits of a number, object1 the highest bit (128)"},
        {"ActivateItem",
         nullptr,
         AGBinding::ActivateItem,
         {A::Group, A::Object},
         2,
         "switches on an object the player holds"},
        {"DeactivateItem",
         nullptr,
         AGBinding::DeactivateItem,
         {A::Group, A::Object},
         2,
         "switches off an object the player holds"},
        {"ActivateOnlyOneObject",
         nullptr,
         AGBinding::ActivateOnlyOneObject,
         {A::Group, A::Object},
         2,
         "switches on the object and off every other object of its group"},
    };
    return functions;
}

// Register runs before currentAG is set; a second host replaces the first as current.
AG::AG(GameState& state, const Graph& storyGraph, CharacterObjectManager& objects, GameEndListener& listener,
       InterfaceRequests& requests)
    : lua(Kiln::MakeShared<Kiln::Lua>()), equipment(&state.Equipment()), characterObjects(&objects),
      playManager(&listener), graph(&storyGraph), gameState(&state), interfaceRequests(&requests) {
    // The handler captures this and appends the step's name while a step's script runs.
    lua->SetErrorHandler([this](const Kiln::NarrowString& path, const Kiln::NarrowString& message) {
        LogOnce(LogLevel::Error, "LUA ERROR " + path + ": " + message +
                                     (scriptRunBy.empty() ? "" : " (run by " + scriptRunBy + ")"));
    });
    AGBinding::Register(lua->State());
    currentAG = this;
}

// Leaves lua and every collaborator null. RunScript on such an object returns at once, and scripts
// never reach its other methods, since bindings act only on the current AG.
AG::AG(Empty) {}

AG::~AG() {
    if (currentAG == this) {
        currentAG = nullptr;
    }
}

AG* AG::Current() {
    return currentAG;
}

void AG::RunScript(const Kiln::NarrowString& path) {
    if (path.empty() || !lua) {
        return;
    }
    lua->RunFile(path);
}

// The step name is kept only for this run, so that the error handler and ReportMissingObject add
// it to their lines; it is empty again afterwards.
void AG::RunScript(const Kiln::NarrowString& path, const Kiln::NarrowString& runBy) {
    scriptRunBy = runBy;
    RunScript(path);
    scriptRunBy.clear();
}

// Example: a script calls ag:Ret(false), so this returns false; the next call, with no Ret in
// between, returns true.
bool AG::TakeConditionResult() {
    bool result = conditionResult;
    conditionResult = true;
    return result;
}

// Both IDs are cleared first, so on a missing group the object stays empty too. The object is
// searched only inside the found group, after the UTF-8 names are converted to wide strings.
void AG::Resolve(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName, ID& groupId,
                 ID& objectId) const {
    groupId = ID::Empty();
    objectId = ID::Empty();
    CharacterObjectGroup* group = characterObjects->FindGroupByName(Kiln::Utf8ToWide(groupName));
    if (group == nullptr) {
        return;
    }
    groupId = group->Id();
    if (CharacterObject* object = group->FindObjectByName(Kiln::Utf8ToWide(objectName))) {
        objectId = object->Id();
    }
}

// Example: LUA ERROR Added object "tools":"lamp" could not be found in plot., followed by the step
// in parentheses while one runs.
void AG::ReportMissingObject(const char* verb, const Kiln::NarrowString& groupName,
                             const Kiln::NarrowString& objectName) const {
    LogOnce(LogLevel::Error, Kiln::NarrowString("LUA ERROR ") + verb + " object \"" + groupName + "\":\"" +
                                 objectName + "\" could not be found in plot." +
                                 (scriptRunBy.empty() ? "" : " (run by " + scriptRunBy + ")"));
}

// Adds only when both names resolve; the equipment may still refuse while its script lock is set.
void AG::Add(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName) {
    ID groupId;
    ID objectId;
    Resolve(groupName, objectName, groupId, objectId);
    if (groupId.IsValid() && objectId.IsValid()) {
        equipment->AddItem(groupId, objectId);
    } else {
        ReportMissingObject("Added", groupName, objectName);
    }
}

void AG::Remove(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName) {
    ID groupId;
    ID objectId;
    Resolve(groupName, objectName, groupId, objectId);
    if (groupId.IsValid() && objectId.IsValid()) {
        equipment->RemoveItem(groupId, objectId);
    } else {
        ReportMissingObject("Removed", groupName, objectName);
    }
}

// An unresolved name is reported and counts as not held.
bool AG::Check(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName) {
    ID groupId;
    ID objectId;
    Resolve(groupName, objectName, groupId, objectId);
    if (groupId.IsValid() && objectId.IsValid()) {
        return equipment->HasItem(groupId, objectId);
    }
    ReportMissingObject("Checked", groupName, objectName);
    return false;
}

// Counts as found when the reference's location ID is valid; this error line carries no step name.
void AG::ShowGlobalLocation(const Kiln::NarrowString& locationName) {
    LocationRef ref = graph->FindLocationByName(locationName);
    if (ref.location.IsValid()) {
        gameState->RevealLocation(ref);
    } else {
        LogOnce(LogLevel::Error,
                "LUA ERROR Global location \"" + locationName + "\" could not be found in plot.");
    }
}

void AG::ShowSceneLocation(const Kiln::NarrowString& sceneName, const Kiln::NarrowString& locationName) {
    LocationRef ref = graph->FindSceneLocation(sceneName, locationName);
    if (ref.location.IsValid()) {
        gameState->RevealLocation(ref);
    } else {
        LogOnce(LogLevel::Error, "LUA ERROR Scene location \"" + sceneName + "\":\"" + locationName +
                                     "\" could not be found in plot.");
    }
}

// When the listener answers false, the screen is left to it.
void AG::EndGame(const Kiln::NarrowString& pictureName, bool tryAgain) {
    if (playManager->EndGame(pictureName, tryAgain)) {
        ShowEndOfGame();
    }
}

// The interface's answer is discarded.
void AG::ShowEndOfGame() {
    interfaceRequests->ShowEndOfGame();
}

// Object k sets bit 7 - k, so holding the first and the last gives 128 | 1 = 129. Unresolved names
// give a clear bit and are not logged.
int AG::GetValue(const Kiln::NarrowString& groupName, const Kiln::NarrowString* objectNames) {
    int value = 0;
    for (int k = 0; k < kValueObjects; ++k) {
        ID groupId;
        ID objectId;
        Resolve(groupName, objectNames[k], groupId, objectId);
        if (groupId.IsValid() && objectId.IsValid() && equipment->HasItem(groupId, objectId)) {
            value |= 1 << (kValueObjects - 1 - k);
        }
    }
    return value;
}

// Example: 300.7 truncates to 300, and fmod gives 44 = 32 + 8 + 4, so the third, fifth and sixth
// objects are given and the others taken. -1 keeps all eight bits set, and NaN or infinity gives
// 0.
void AG::SetValue(double value, const Kiln::NarrowString& groupName, const Kiln::NarrowString* objectNames) {
    // Only the low eight bits of the integer part count. Taking them through fmod keeps the
    // two's-complement bits of negative values and never converts an out-of-range double.
    int64_t bits = std::isfinite(value) ? static_cast<int64_t>(std::fmod(std::trunc(value), 256.0)) : 0;
    for (int k = 0; k < kValueObjects; ++k) {
        ID groupId;
        ID objectId;
        Resolve(groupName, objectNames[k], groupId, objectId);
        // Unresolved names are skipped without a log line.
        if (!groupId.IsValid() || !objectId.IsValid()) {
            continue;
        }
        if ((bits & (int64_t{1} << (kValueObjects - 1 - k))) != 0) {
            // Adds only when missing, while RemoveItem is called for every clear bit, held or not.
            if (!equipment->HasItem(groupId, objectId)) {
                equipment->AddItem(groupId, objectId);
            }
        } else {
            equipment->RemoveItem(groupId, objectId);
        }
    }
}

// The checks run in order and only the first failure is logged, without the step name.
void AG::ActivateItem(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName) {
    ID groupId;
    ID objectId;
    Resolve(groupName, objectName, groupId, objectId);
    if (!groupId.IsValid() || !objectId.IsValid()) {
        Log(LogLevel::Error, "AG::ActivateItem: Item ID or group ID is invalid!");
    } else if (!equipment->HasItem(groupId, objectId)) {
        Log(LogLevel::Error, "AG::ActivateItem: Item is not in equipment!");
    } else if (CharacterObject* object = characterObjects->FindObject(objectId, groupId); object == nullptr) {
        Log(LogLevel::Error, "AG::ActivateItem: Item not found!");
    } else if (!object->Activate()) {
        // The established wording, although the item could not be activated.
        Log(LogLevel::Error, "AG::ActivateItem: Item cannot be deactivated!");
    }
}

void AG::DeactivateItem(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName) {
    ID groupId;
    ID objectId;
    Resolve(groupName, objectName, groupId, objectId);
    if (!groupId.IsValid() || !objectId.IsValid()) {
        Log(LogLevel::Error, "AG::DeactivateItem: Item ID or group ID is invalid!");
    } else if (!equipment->HasItem(groupId, objectId)) {
        Log(LogLevel::Error, "AG::DeactivateItem: Item is not in equipment!");
    } else if (CharacterObject* object = characterObjects->FindObject(objectId, groupId); object == nullptr) {
        Log(LogLevel::Error, "AG::DeactivateItem: Item not found!");
    } else if (!object->Deactivate()) {
        Log(LogLevel::Error, "AG::DeactivateItem: Item cannot be deactivated!");
    }
}

// Unlike ActivateItem, this does not require the player to hold the object. A group that FindGroup
// cannot find by ID leaves everything unchanged.
void AG::ActivateOnlyOneObject(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName) {
    ID groupId;
    ID objectId;
    Resolve(groupName, objectName, groupId, objectId);
    if (!groupId.IsValid() || !objectId.IsValid()) {
        Log(LogLevel::Error, "AG::ActivateOnlyOneObject: Item ID or group ID is invalid!");
        return;
    }
    if (CharacterObjectGroup* group = characterObjects->FindGroup(groupId)) {
        group->ActivateOnly(objectId);
    }
}

} // namespace Echowood::Logic
