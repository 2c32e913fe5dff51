// Where a walk starts, what the player holds there and what the story's scripts know: the
// --start, --hold and --set options, and the values that expect:value reads.
#include "Nearest.h"
#include "ScriptScan.h"
#include "StoryWalk.h"
#include "kiln/vfs/CachedFile.h"

#include <cctype>
#include <cstdlib>

namespace {

using Echowood::Logic::ID;

// The story's flags are the objects of this group; saved games keep them.
const char16_t kFlagGroup[] = u"hidden";

bool IsLuaName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}

std::set<std::string> Ids(const auto& map) {
    std::set<std::string> ids;
    for (const auto& [id, element] : map) {
        ids.insert(id.ToUtf8());
    }
    return ids;
}

} // namespace

// Checks and applies --start, then each --hold, then each --set, in that order, and stops at the
// first wrong value with kUsage after printing why. It returns -1 when everything was applied.
// Because holds come before sets, a --set of a flag to false removes that flag even if a --hold of
// the same hidden object added it.
int StoryWalk::ApplyStart() {
    // Prints "storywalk: OPTION: WHY" to stderr and yields kUsage, so each check below can return
    // its result directly.
    auto wrong = [](const std::string& option, const std::string& why) {
        std::fprintf(stderr, "storywalk: %s: %s\n", option.c_str(), why.c_str());
        return kUsage;
    };
    if (!options.start.empty()) {
        const std::string option = "--start " + options.start;
        std::string sceneName, plotName;
        // ParseSlashPair refuses text with no slash or with an empty half, so "Cellar" and
        // "Cellar/" both end here.
        if (!ParseSlashPair(options.start, sceneName, plotName)) {
            return wrong(option, "takes SCENE/PLOT_NODE, the ids of a scene and of one of its plot nodes");
        }
        // Ids are looked up by their UTF-8 text. On a miss, DidYouMean adds the nearest of all the
        // story's scene ids to the message.
        const Echowood::Logic::SceneNode* scene = story.graph.FindScene(ID::FromUtf8(sceneName));
        if (!scene) {
            return wrong(option, "the story has no scene " + sceneName +
                                     StoryLint::DidYouMean(sceneName, Ids(story.graph.scenes), false));
        }
        const Echowood::Logic::PlotNode* plot = scene->FindPlotNode(ID::FromUtf8(plotName));
        if (!plot) {
            return wrong(option, "scene " + sceneName + " has no plot node " + plotName +
                                     StoryLint::DidYouMean(plotName, Ids(scene->plotNodes), false));
        }
        // The walk is placed on the plot node's start interaction node, so a plot node whose start
        // id names no node is refused rather than positioned there.
        if (!plot->FindInteractionNode(plot->startInteractionNode)) {
            return wrong(option, "plot node " + plotName + " has no start step");
        }
        // Without --start nothing is changed here, and the game state keeps its own start
        // position.
        story.gameState.SetPosition(scene->id, plot->id, plot->startInteractionNode);
    }
    // Every object as "GROUP/NAME", written the way --hold takes it, so that a hold is checked by
    // exact string match and misspellings get a suggestion from the same set.
    std::set<std::string> objects;
    std::vector<Echowood::Logic::CharacterObjectGroup*> groups;
    story.characterObjects.Groups(groups);
    for (const Echowood::Logic::CharacterObjectGroup* group : groups) {
        std::vector<Echowood::Logic::CharacterObject*> list;
        group->Objects(list);
        for (const Echowood::Logic::CharacterObject* object : list) {
            objects.insert(Kiln::WideToUtf8(group->Name()) + "/" + Kiln::WideToUtf8(object->Name()));
        }
    }
    for (const std::string& hold : options.holds) {
        std::string groupName, objectName;
        if (!ParseSlashPair(hold, groupName, objectName)) {
            return wrong("--hold " + hold, "takes GROUP/NAME, as the story's object list names them");
        }
        // The whole hold text must match, so case and spacing must be as the story names them. The
        // split halves are used only for the Add call below.
        if (!objects.count(hold)) {
            return wrong("--hold " + hold,
                         "the story has no object " + hold + StoryLint::DidYouMean(hold, objects, false));
        }
        story.ag.Add(groupName, objectName);
    }
    // Built once here, because every --set is checked against it.
    const std::set<std::string> flags = FlagNames();
    for (const auto& [name, value] : options.sets) {
        const std::string option = "--set " + name + "=" + value;
        // Flags are tested first, so a flag shadows a script value of the same name. A flag
        // accepts only the literal words true and false.
        if (flags.count(name)) {
            if (value != "true" && value != "false") {
                return wrong(option, name + " is a flag: true or false");
            }
        } else if (!ScriptValueNames().count(name)) {
            return wrong(option, "no flag (an object of the hidden group) and no script's value is named " +
                                     name + DidYouMeanValue(name));
        }
        // SetValue prints its own reason on failure, so only the status is passed on.
        if (!SetValue(name, value)) {
            return kUsage;
        }
    }
    return -1;
}

// The names of the hidden group's objects, as UTF-8. This is an empty set when the story has no
// such group.
std::set<std::string> StoryWalk::FlagNames() const {
    std::set<std::string> names;
    if (const Echowood::Logic::CharacterObjectGroup* flags =
            story.characterObjects.FindGroupByName(kFlagGroup)) {
        std::vector<Echowood::Logic::CharacterObject*> list;
        flags->Objects(list);
        for (const Echowood::Logic::CharacterObject* flag : list) {
            names.insert(Kiln::WideToUtf8(flag->Name()));
        }
    }
    return names;
}

// Suggests from flags and script values together, so a misspelt name of either kind gets the
// nearest of both.
std::string StoryWalk::DidYouMeanValue(const std::string& name) {
    std::set<std::string> names = ScriptValueNames();
    const std::set<std::string> flags = FlagNames();
    names.insert(flags.begin(), flags.end());
    return StoryLint::DidYouMean(name, names, false);
}

// Gathers the names of globals assigned in any script the story can run. The seeds are the action
// script of each interaction node, the action and condition scripts of each interaction, and the
// activation and deactivation scripts of each object. From there the scan follows require calls to
// other scripts, working from the back of a stack.
std::set<std::string> StoryWalk::ScriptValueNames() {
    // The scripts the story runs, and those they require.
    std::vector<std::string> pending;
    for (const auto& [sceneId, scene] : story.graph.scenes) {
        for (const auto& [plotId, plot] : scene.plotNodes) {
            for (const auto& [nodeId, node] : plot.interactionNodes) {
                pending.push_back(node.actionScript);
            }
            for (const auto& [interactionId, interaction] : plot.interactions) {
                pending.push_back(interaction.actionScript);
                pending.push_back(interaction.conditionScript);
            }
        }
    }
    std::vector<Echowood::Logic::CharacterObjectGroup*> groups;
    story.characterObjects.Groups(groups);
    for (const Echowood::Logic::CharacterObjectGroup* group : groups) {
        std::vector<Echowood::Logic::CharacterObject*> list;
        group->Objects(list);
        for (const Echowood::Logic::CharacterObject* object : list) {
            pending.push_back(object->ActivationScript());
            pending.push_back(object->DeactivationScript());
        }
    }
    std::set<std::string> read;
    std::set<std::string> names;
    // A path is marked read before it is opened. Each script is therefore scanned at most once,
    // even when scripts require each other or share seeds, and a path that fails to open is not
    // retried. Empty paths, from nodes without a script, are skipped.
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        Kiln::CachedFile file;
        if (path.empty() || !read.insert(path).second || !file.Open(path)) {
            continue;
        }
        const std::string text(reinterpret_cast<const char*>(file.Data()), static_cast<size_t>(file.Size()));
        const std::vector<StoryLint::ScriptScan::Token> tokens = StoryLint::ScriptScan::Tokenize(text);
        // The loop stops one token short so that `next` always exists; a final token cannot begin
        // an assignment.
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            const auto& token = tokens[i];
            const auto& next = tokens[i + 1];
            // A global assigned: not a table's field (t.name =) nor a local (local name =).
            const bool global = i == 0 || (tokens[i - 1].text != "." && tokens[i - 1].text != ":" &&
                                           tokens[i - 1].text != "local");
            // For example, "count = 1" records count, while "t.count = 1", "t:count" and "local
            // count = 1" do not.
            if (token.kind == StoryLint::ScriptScan::Token::Name &&
                next.kind == StoryLint::ScriptScan::Token::Symbol && next.text == "=" &&
                IsLuaName(token.text) && global) {
                names.insert(token.text);
            } else if (token.kind == StoryLint::ScriptScan::Token::Name && token.text == "require" &&
                       i + 2 < tokens.size() && tokens[i + 2].kind == StoryLint::ScriptScan::Token::String) {
                pending.push_back(tokens[i + 2].text);
            }
        }
    }
    return names;
}

// Gives the text that expect:value compares with. A flag reads "true" or "false" by whether the
// game state's equipment holds that hidden object. Any other name is read from the Lua globals,
// but only when some script assigns it. The result is false when there is no Lua state or the name
// is unknown.
bool StoryWalk::ValueOf(const std::string& name, std::string& value) {
    const Echowood::Logic::CharacterObjectGroup* flags = story.characterObjects.FindGroupByName(kFlagGroup);
    const Echowood::Logic::CharacterObject* flag =
        flags ? flags->FindObjectByName(Kiln::Utf8ToWide(name)) : nullptr;
    if (flag) {
        value = story.gameState.Equipment().HasItem(flags->Id(), flag->Id()) ? "true" : "false";
        return true;
    }
    Kiln::Lua* lua = story.ag.GetLua();
    if (!lua || !ScriptValueNames().count(name)) {
        return false;
    }
    lua_State* state = lua->State();
    // lua_getglobal pushes the value, nil when unset. Every case falls through to the single
    // lua_pop below, which leaves the Lua stack as it was.
    lua_getglobal(state, name.c_str());
    switch (lua_type(state, -1)) {
    case LUA_TNIL:
        value = "nil";
        break;
    case LUA_TBOOLEAN:
        value = lua_toboolean(state, -1) ? "true" : "false";
        break;
    case LUA_TNUMBER:
    // Numbers are turned into text by lua_tolstring. The converted stack slot is popped right
    // after, so the global itself keeps its number type.
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        value.assign(text, length);
        break;
    }
    // For example "a table" or "a function", from Lua's own type name.
    default:
        value = std::string("a ") + lua_typename(state, lua_type(state, -1));
        break;
    }
    lua_pop(state, 1);
    return true;
}

// Applies one --set. A flag is added to or removed from what the player holds in the hidden group;
// any value but "true" removes it, since ApplyStart has already refused other words for flags. Any
// other name becomes a Lua global of the type its text reads as.
bool StoryWalk::SetValue(const std::string& name, const std::string& value) {
    const Echowood::Logic::CharacterObjectGroup* flags = story.characterObjects.FindGroupByName(kFlagGroup);
    if (flags && flags->FindObjectByName(Kiln::Utf8ToWide(name))) {
        if (value == "true") {
            story.ag.Add(Kiln::WideToUtf8(kFlagGroup), name);
        } else {
            story.ag.Remove(Kiln::WideToUtf8(kFlagGroup), name);
        }
        return true;
    }
    Kiln::Lua* lua = story.ag.GetLua();
    if (!lua) {
        std::fprintf(stderr, "storywalk: --set %s=%s: the story's scripts cannot run\n", name.c_str(),
                     value.c_str());
        return false;
    }
    // As a script would write it: true, false, nil, a number, or else the text itself.
    char* end = nullptr;
    // The parse happens up front, but `end` is used only by the number branch. "12" and "1e3" end
    // at the string's end and become numbers. "12abc" stops early and stays text. An empty value
    // is pushed as an empty string.
    const double number = std::strtod(value.c_str(), &end);
    // The words true, false and nil are tested before the number parse, so they never become text.
    if (value == "true" || value == "false") {
        lua->PushBoolean(value == "true");
    } else if (value == "nil") {
        lua->PushNil();
    } else if (!value.empty() && end == value.c_str() + value.size()) {
        lua->PushNumber(number);
    } else {
        lua->PushString(value);
    }
    lua->SetGlobal(name.c_str());
    return true;
}
