#pragma once

#include <string>
#include <vector>

namespace StoryLint {

// The story's plot graph as an author reads it on a map: scenes in the order of the scene list,
// their plot nodes in the order they are listed, each plot node's steps (interaction nodes) and,
// under each step, the interactions that leave it, all in the order they are written. What the
// checker found about each step (reached or not, stranding the player, ending the game) travels
// with it, so the map shows the checker's own findings.
struct MapChoice {
    std::string id;
    std::string text;      // the menu dialog's text without markup; empty for an automatic step
    std::string condition; // the condition script's name without its folder and ".lua", or empty
    std::string toScene;   // the step it leads to (through a reference node, where it names one)
    std::string toPlot;
    std::string toNode;
    bool leadsSomewhere = false; // the step it leads to exists
    bool automatic = false;      // taken without being offered: no menu dialog
    bool endsGame = false;       // its script ends the game
};

struct MapStep {
    std::string id;
    std::string excerpt; // the opening words of its first dialog, or empty when it speaks nothing
    bool start = false;  // where a new game begins
    bool unreachable = false;
    bool deadEnd = false;  // reached, but offers nothing, leads nowhere by itself and ends nothing
    bool endsGame = false; // its script ends the game
    std::vector<MapChoice> choices;
};

struct MapPlot {
    std::string id;
    std::string title; // the text of its title dialog
    std::vector<MapStep> steps;
};

struct MapScene {
    std::string id;
    std::string name;
    bool start = false;
    std::vector<MapPlot> plots;
};

struct StoryMap {
    std::vector<MapScene> scenes;
    bool reachabilityKnown = false; // false when the story has no usable start
};

// A dialog text as plain words for a label: speaker marks ("{tobin}") and markup tags ("[i]")
// dropped, runs of white space made one space, and cut after about `limit` bytes at a space
// (never inside a UTF-8 sequence), with "…" where it was cut.
std::string PlainExcerpt(const std::string& text, size_t limit);

// `text` as a quoted Graphviz string: quotes and backslashes escaped, a line break as "\n",
// other control characters as spaces; everything else, UTF-8 included, as it is.
std::string DotQuoted(const std::string& text);

// The map as a Graphviz graph: a cluster per scene holding a cluster per plot node, a box per
// step, an arrow per interaction (dashed for automatic ones), the marks written in the labels
// as words and shown by colour and outline.
std::string MapAsDot(const StoryMap& map);

// The map as an indented text outline to be read line by line (by a screen reader, among
// others): scene, plot node, step, and under each step its choices, numbered, with the marks in
// words.
std::string MapAsOutline(const StoryMap& map);

// What became of writing a map to a file.
enum class MapFileResult {
    Written,
    CannotWrite,   // the file (or a temporary file beside it) could not be written
    NoGraphviz,    // an SVG was asked for and Graphviz's dot is not on PATH
    GraphvizFailed // dot ran and failed; its own messages went to standard error
};

// Writes `dot` to `file`, or, when the name ends in ".svg", the picture Graphviz's dot makes of
// it. dot is run without a shell with the graph on its standard input and the picture taken from
// its standard output, so the file's name never reaches it; the file is replaced only once the
// whole of it is written. A link is followed (the file it names is replaced, the link kept), and
// a file that is not a plain one (a device, a pipe) is written into, never replaced. `problem`
// receives a sentence for anything but Written.
MapFileResult WriteMapFile(const std::string& dot, const std::string& file, std::string& problem);

} // namespace StoryLint
