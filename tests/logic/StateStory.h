#pragma once

#include "logic/Graph.h"

// A small story for the game state and script tests: scene s1 ("forest") with plot node p1 and
// the interaction nodes i1, i2 (not savable) and i3; scene s2 with p2/i4. The global map has the
// location l1 ("well"), the map of s1 the location l2 ("hut").
inline void BuildStateStory(Echowood::Logic::Graph& graph) {
    using Echowood::Logic::ID;
    Echowood::Logic::SceneNode& forest = graph.scenes[ID(u"s1")];
    forest.id = ID(u"s1");
    forest.name = "forest";
    Echowood::Logic::PlotNode& clearing = forest.plotNodes[ID(u"p1")];
    clearing.id = ID(u"p1");
    for (const char16_t* id : {u"i1", u"i2", u"i3"}) {
        clearing.interactionNodes[ID(id)].id = ID(id);
    }
    clearing.interactionNodes[ID(u"i2")].savable = false;
    Echowood::Logic::SceneNode& town = graph.scenes[ID(u"s2")];
    town.id = ID(u"s2");
    town.name = "town";
    town.plotNodes[ID(u"p2")].id = ID(u"p2");
    town.plotNodes[ID(u"p2")].interactionNodes[ID(u"i4")].id = ID(u"i4");

    Echowood::Logic::Location& well = graph.globalMap.locations[ID(u"l1")];
    well.id = ID(u"l1");
    well.name = "well";
    forest.map.owner = ID(u"s1");
    Echowood::Logic::Location& hut = forest.map.locations[ID(u"l2")];
    hut.owner = ID(u"s1");
    hut.id = ID(u"l2");
    hut.name = "hut";
}
