// storylint: checks a story before it is packed or shipped, and reports every problem in one run.
#include "StoryLint.h"

#include "kiln/core/Log.h"
#include "logic/ScriptFunctions.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Printed to standard error after any command-line mistake (with exit status 2), and to standard
// output ahead of kHelp for --help or -h.
const char kUsage[] = "usage: storylint [--story-only] [--graph FILE] [--outline] DATA_DIR | --functions\n";

// Only --help and -h print this; every other path leaves it unprinted.
const char kHelp[] =
    "Checks a story the way the game reads it and reports every problem in one run.\n"
    "\n"
    "DATA_DIR is a data folder as the game mounts it: the game's data/ with its archives\n"
    "(plot/plot.pak, res/res.pak, ...), or the content build's stage, content/.cache/stage,\n"
    "where plain folders (plot/plot/, res/res/, ...) stand in for the archives.\n"
    "\n"
    "Every problem is printed once to standard output as FILE:LINE: message. In the stage the\n"
    "file is the author's source (content/story/plot/harbour_slip.xml), as listed in the stage's\n"
    "sources.txt; in archives it is the path inside them. The checks: every file a list, story\n"
    "file or script names exists; every dialog, sound, place and step named is defined; every Lua\n"
    "script compiles; every object or flag that reaches the AG library, directly or through the\n"
    "story's own helper functions, is in character_object_group_list.xml; every step can be\n"
    "reached from the start; no ring of automatic steps goes round without a word or a choice;\n"
    "no step the player reaches leaves them stranded (no choice, no automatic step, no ending);\n"
    "no id is defined twice; every flag a script asks for is set by some script; every AG\n"
    "function called exists (a misspelt name gets the nearest one as a suggestion); and the\n"
    "interface has every label, sound, picture and font the game's screens use.\n"
    "\n"
    "A flag that scripts set but none reads is printed as FILE:LINE: warning: ...; warnings\n"
    "do not change the exit status.\n"
    "\n"
    "  --story-only  skip the interface's labels, pictures, fonts and settings\n"
    "  --graph FILE  draw the story's map instead of listing its problems: scenes, plot nodes,\n"
    "                steps and the choices between them, with the steps that cannot be reached,\n"
    "                dead ends and endings marked, as a Graphviz graph (DOT text), or as a picture\n"
    "                when FILE ends in .svg (made by Graphviz's dot, which must be on PATH);\n"
    "                FILE - writes the graph to standard output\n"
    "  --outline     print the same map as an indented outline, one line per scene, plot node,\n"
    "                step and choice, with the marks in words (for reading line by line)\n"
    "  --functions   print the functions scripts call on an AG object as a Markdown list (the\n"
    "                list in docs/authoring.md) and check nothing\n"
    "  --help        this text\n"
    "\n"
    "Exit status: 0 when nothing is broken, 1 when something is (or DATA_DIR holds no story),\n"
    "2 for a wrong command line. With --graph or --outline: 0 when the map was made (the number\n"
    "of problems, if any, is said on standard error), 1 when it could not be. storylint writes\n"
    "no file but the map asked for; errors.log is not touched unless an archive is damaged,\n"
    "when the engine logs it there as the game would.\n";

// Writes the map that --graph and --outline ask for; the problems themselves are only counted.
int DrawMap(const StoryLint::StoryLint& lint, const std::string& graphFile, bool outline) {
    // The outline is written before the graph, so with both --outline and --graph - the outline
    // and then the DOT text follow each other on standard output.
    if (outline) {
        std::fputs(StoryLint::MapAsOutline(lint.Map()).c_str(), stdout);
    }
    // An empty graphFile means --graph was not given, since main refuses an empty file name; "-"
    // is tested first so it is never taken as a file.
    if (graphFile == "-") {
        std::fputs(StoryLint::MapAsDot(lint.Map()).c_str(), stdout);
    } else if (!graphFile.empty()) {
        std::string problem;
        // The DOT text is built even for an SVG file; WriteMapFile decides whether dot turns it
        // into a picture. Any result other than Written ends with status 1, before the problems
        // are counted.
        if (StoryLint::WriteMapFile(StoryLint::MapAsDot(lint.Map()), graphFile, problem) !=
            StoryLint::MapFileResult::Written) {
            std::fprintf(stderr, "storylint: %s\n", problem.c_str());
            return 1;
        }
    }
    // Only errors are counted, not warnings; the status stays 0 however many there are, because
    // the map was made.
    const size_t problems = lint.Errors().size();
    if (problems > 0) {
        std::fprintf(
            stderr,
            "storylint: the story has %zu problem%s; storylint without --graph and --outline lists them\n",
            problems, problems == 1 ? "" : "s");
    }
    return 0;
}

} // namespace

// Arguments are read left to right: options set flags, and the one argument not starting with '-'
// becomes the data folder.
int main(int argc, char** argv) {
    std::string root;
    bool interface = true;
    std::string graphFile;
    bool outline = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--story-only") == 0) {
            interface = false;
        } else if (std::strcmp(argument, "--graph") == 0) {
            // The word after --graph is taken as the file whatever it looks like, so "--graph -"
            // means standard output; an empty word is refused so that an empty graphFile keeps
            // meaning no --graph.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fputs("storylint: --graph needs the file to write\n", stderr);
                std::fputs(kUsage, stderr);
                return 2;
            }
            graphFile = argv[++i];
        } else if (std::strcmp(argument, "--outline") == 0) {
            outline = true;
        } else if (std::strcmp(argument, "--functions") == 0) {
            // Returns at once without reading the remaining arguments or any data folder.
            std::fputs(Echowood::Logic::ScriptFunctionList().c_str(), stdout);
            return 0;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        } else if (argument[0] == '-' || !root.empty()) {
            std::fprintf(stderr, "storylint: %s: %s\n", argument,
                         argument[0] == '-' ? "unknown option" : "only one data folder is checked at a time");
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            root = argument;
        }
    }
    if (root.empty()) {
        std::fputs("storylint: no data folder given\n", stderr);
        std::fputs(kUsage, stderr);
        return 2;
    }
    StoryLint::StoryLint lint(root);
    lint.SetCheckInterface(interface);
    // Run's result decides the exit status below; Errors and Warnings are read from lint
    // afterwards.
    const bool clean = lint.Run();
    // The first error is printed as the reason no story was found, and nothing else is listed.
    if (lint.FoundNoStory()) {
        std::fprintf(stderr, "storylint: %s\n", lint.Errors().front().c_str());
        return 1;
    }
    // With --graph or --outline the problems are not listed, and the status depends only on
    // whether the map was written.
    if (!graphFile.empty() || outline) {
        return DrawMap(lint, graphFile, outline);
    }
    // All errors come before all warnings on standard output; the summary lines go to standard
    // error, so standard output holds only the problems.
    for (const std::string& error : lint.Errors()) {
        std::printf("%s\n", error.c_str());
    }
    for (const std::string& warning : lint.Warnings()) {
        std::printf("%s\n", warning.c_str());
    }
    // Warnings never reach this test: the status follows Run's result alone.
    if (!clean) {
        std::fprintf(stderr, "storylint: %zu problem%s\n", lint.Errors().size(),
                     lint.Errors().size() == 1 ? "" : "s");
        return 1;
    }
    std::fprintf(stderr, "storylint: no problems\n");
    return 0;
}
