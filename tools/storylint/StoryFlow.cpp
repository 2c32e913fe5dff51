// The checks that need the story's steps and its scripts together: steps that leave the player
// stranded, flags that are asked for and never set, and calls of AG functions that do not exist.
#include "Nearest.h"
#include "StoryLint.h"
#include "logic/ScriptFunctions.h"

#include <algorithm>
#include <cstdlib>

namespace StoryLint {

void StoryLint::CheckDeadEnds(const std::set<std::string>& endings) {
    // The steps that an interaction ending the game leads to: the game ends as it is taken.
    std::set<Step> endedOnArrival;
    for (const auto& [sceneId, plots] : story) {
        for (const auto& [plotId, plot] : plots) {
            for (const Move& move : plot.moves) {
                // A script that cannot be read may end the game.
                if (!endings.count(move.script) && !unreadScripts.count(move.script)) {
                    continue;
                }
                auto reference = plot.references.find(move.to);
                endedOnArrival.insert(reference != plot.references.end() ? reference->second
                                                                         : Step{sceneId, plotId, move.to});
            }
        }
    }
    for (const Step& step : reachable) {
        const Plot& plot = story[step.scene][step.plot];
        // An interaction that starts nowhere has been reported: where it was meant to start is not
        // known.
        if (std::any_of(plot.moves.begin(), plot.moves.end(),
                        [&](const Move& move) { return !plot.nodes.count(move.from); })) {
            continue;
        }
        auto script = plot.nodeScripts.find(step.node);
        const bool ends = (script != plot.nodeScripts.end() &&
                           (endings.count(script->second) || unreadScripts.count(script->second))) ||
                          endedOnArrival.count(step);
        const bool leaves = std::any_of(plot.moves.begin(), plot.moves.end(),
                                        [&](const Move& move) { return move.from == step.node; });
        if (ends || leaves) {
            continue;
        }
        deadEnds.insert(step);
        auto place = plot.nodePlaces.find(step.node);
        Error(place != plot.nodePlaces.end() ? place->second : Place{plot.file},
              "interaction node \"" + step.node +
                  "\" is a dead end: the player reaches it, but it offers no choice, has no automatic step "
                  "and does not end the game (no script of it calls ag:EndGame)");
    }
}

namespace {

// What an AG function does with the objects it names.
enum class FlagUse { None, Reads, Sets };

} // namespace

void StoryLint::CheckFlags(const std::vector<AgCall>& calls) {
    // A missing script (reported) or a compiled one may be the one that sets a flag.
    if (!objectsLoaded || !unreadScripts.empty()) {
        return;
    }
    std::map<std::pair<std::string, std::string>, Place> reads, sets;
    std::set<std::string> uncertain; // groups given names that are not known here
    for (const AgCall& call : calls) {
        const Echowood::Logic::ScriptFunction* function = Echowood::Logic::FindScriptFunction(call.method);
        const std::string name = function ? function->name : "";
        const FlagUse use = name == "Check" || name == "GetValue" ? FlagUse::Reads
                            : name == "Add" || name == "SetValue" ? FlagUse::Sets
                                                                  : FlagUse::None;
        if (use == FlagUse::None) {
            continue;
        }
        // SetValue(number, group, eight objects) gives the objects whose bit of the number is set
        // (the first the highest bit); a number only known at run time may give any of them.
        const size_t groupAt = name == "SetValue" ? 1 : 0;
        long bits = 0xFF;
        if (name == "SetValue" && !call.arguments.empty() && !call.arguments[0].text.empty() &&
            call.arguments[0].kind == ScriptArgument::Other) {
            bits = std::strtol(call.arguments[0].text.c_str(), nullptr, 0);
        }
        if (call.arguments.size() <= groupAt || call.arguments[groupAt].kind != ScriptArgument::Text ||
            !objectNames.count(call.arguments[groupAt].text)) {
            if (use == FlagUse::Sets && (call.arguments.size() <= groupAt ||
                                         call.arguments[groupAt].kind != ScriptArgument::Parameter)) {
                return; // a setter of a group not known here may set anything
            }
            continue;
        }
        const std::string& group = call.arguments[groupAt].text;
        auto known = objectNames.find(group);
        for (size_t k = groupAt + 1; k < call.arguments.size() && k < groupAt + 9; ++k) {
            const ScriptArgument& argument = call.arguments[k];
            const bool named = argument.kind == ScriptArgument::Text && known != objectNames.end() &&
                               known->second.count(argument.text);
            if (!named) {
                // A name built at run time, or a misspelt one (reported), may be any flag of the
                // group: what the group's flags are given is not known. (A function's own
                // parameter is given at its calls, met on their own.)
                if (use == FlagUse::Sets && argument.kind != ScriptArgument::Parameter &&
                    !(argument.kind == ScriptArgument::Text && argument.text.empty())) {
                    uncertain.insert(group);
                }
                continue;
            }
            const bool given = name != "SetValue" || (bits & (0x80 >> (k - groupAt - 1))) != 0;
            if (use == FlagUse::Reads) {
                reads.emplace(std::make_pair(group, argument.text), argument.place);
            } else if (given) {
                sets.emplace(std::make_pair(group, argument.text), argument.place);
            }
        }
    }
    for (const auto& [flag, place] : reads) {
        if (!sets.count(flag) && !uncertain.count(flag.first)) {
            Error(place, "\"" + flag.first + "\":\"" + flag.second +
                             "\" is asked for here, but no script sets it (ag:Add or ag:SetValue): the "
                             "answer is always no");
        }
    }
    // Flags are the hidden group's objects, never shown: one that nothing reads does nothing. (An
    // object of another group that the player is given is heard in the inventory.)
    for (const auto& [flag, place] : sets) {
        if (flag.first == "hidden" && !reads.count(flag)) {
            Warning(place, "flag \"" + flag.first + "\":\"" + flag.second +
                               "\" is set here, but no script reads it (ag:Check or ag:GetValue)");
        }
    }
}

void StoryLint::CheckUnknownAgCalls(const std::vector<AgCall>& calls) {
    std::set<std::string> names;
    for (const Echowood::Logic::ScriptFunction& function : Echowood::Logic::ScriptFunctions()) {
        names.insert(function.name);
        if (function.alias) {
            names.insert(function.alias);
        }
    }
    for (const AgCall& call : calls) {
        Error(call.place, call.through.front() + ":" + call.method + " is not a function of the AG library" +
                              DidYouMean(call.method, names, false) + " (storylint --functions lists them)");
    }
}

} // namespace StoryLint
