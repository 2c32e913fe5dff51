/*
 * Turns a StoryMap of scenes, plot nodes, steps and choices into text, and writes that text to a
 * file. MapAsDot builds a Graphviz graph with one box per scene and one per plot node.
 * MapAsOutline builds an indented outline headed by totals. WriteMapFile stores the graph either
 * as DOT text or, when the name ends in .svg, as a picture drawn by the dot program. Every step is
 * named scene/plot/step, so a choice that leads to another scene joins the right node. A regular
 * file is replaced by renaming a finished temporary file beside it; a device or pipe is written
 * into directly.
 */
#include "StoryMap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp, so dot gets this tool's environment, including the PATH it is looked up
// on.
extern char** environ;

namespace StoryLint {

namespace {

// The words a label gives a step's marks, in the order they are read.
std::string StepMarks(const MapStep& step) {
    // Words are joined with ", ": a step that is both the start and a dead end gives "start, dead
    // end"; a step with no mark gives an empty string.
    std::string marks;
    auto add = [&](bool on, const char* word) {
        if (on) {
            marks += (marks.empty() ? "" : ", ") + std::string(word);
        }
    };
    add(step.start, "start");
    add(step.unreachable, "unreachable");
    add(step.deadEnd, "dead end");
    add(step.endsGame, "ends the game");
    return marks;
}

// Where a choice leads, named from the plot node it leaves: the step's id, with its plot node and
// scene when they are others.
std::string Destination(const MapChoice& choice, const MapScene& scene, const MapPlot& plot) {
    std::string to = choice.toNode;
    // A choice to step "b" in the same scene but plot node "p2" gives "b in plot node p2". One
    // whose step is missing also gets ", which does not exist".
    if (choice.toScene != scene.id) {
        to += " in scene " + choice.toScene + ", plot node " + choice.toPlot;
    } else if (choice.toPlot != plot.id) {
        to += " in plot node " + choice.toPlot;
    }
    return choice.leadsSomewhere ? to : to + ", which does not exist";
}

// Step ids repeat across plot nodes, so the DOT node name carries the scene and the plot too.
std::string StepKey(const std::string& scene, const std::string& plot, const std::string& node) {
    return scene + "/" + plot + "/" + node;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first so that the subtraction below cannot wrap round.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Removes a temporary file on every way out but the one that keeps it.
struct TemporaryFile {
    std::string path;
    int fd = -1;
    ~TemporaryFile() {
        if (fd >= 0) {
            close(fd);
        }
        if (!path.empty()) {
            unlink(path.c_str());
        }
    }
};

// write may take only part of the text, so the loop goes on from where it stopped. A call cut
// short by a signal is repeated. Any other failure returns false and leaves errno for the caller's
// message.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Runs `dot -Tsvg` with `input` as its standard input and `output` as its standard output.
MapFileResult RunDot(int input, int output, std::string& problem) {
    // The file actions act only in the child: there the two descriptors become standard input and
    // output. The parent's descriptors are not changed.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    // Writable arrays, because posix_spawnp takes its arguments as non-const char pointers.
    char program[] = "dot";
    char format[] = "-Tsvg";
    char* arguments[] = {program, format, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number rather than setting errno. ENOENT means dot was not
    // found on PATH and gets its own result.
    if (spawned != 0) {
        problem = spawned == ENOENT
                      ? "Graphviz's dot was not found on PATH: install the graphviz package "
                        "(setup.sh does), or give a file name ending in .dot and draw it "
                        "elsewhere"
                      : std::string("Graphviz's dot could not be started: ") + std::strerror(spawned);
        return spawned == ENOENT ? MapFileResult::NoGraphviz : MapFileResult::GraphvizFailed;
    }
    int status = 0;
    // Waiting is repeated when a signal interrupts it, so the child is always collected unless
    // waitpid fails for another reason.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            problem = std::string("waiting for Graphviz's dot failed: ") + std::strerror(errno);
            return MapFileResult::GraphvizFailed;
        }
    }
    // Only a normal exit with status 0 counts as success. Otherwise the message names either the
    // exit status or the signal that stopped dot.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = WIFEXITED(status)
                      ? "Graphviz's dot failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                      : "Graphviz's dot was stopped by signal " + std::to_string(WTERMSIG(status));
        return MapFileResult::GraphvizFailed;
    }
    return MapFileResult::Written;
}

} // namespace

// Drops markup held in braces or brackets and collapses each run of whitespace into one space. For
// example, "{b}Hi{/b}\n  there" becomes "Hi there". An opening brace or bracket with no closing
// one is kept as plain text. Leading and trailing whitespace is dropped, because a space is only
// written before a following character.
std::string PlainExcerpt(const std::string& text, size_t limit) {
    std::string plain;
    bool space = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char close = c == '{' ? '}' : c == '[' ? ']' : '\0';
        if (close != '\0' && text.find(close, i) != std::string::npos) {
            // Jumps to the closing mark; the loop's ++i then moves past it.
            i = text.find(close, i);
            continue;
        }
        if (static_cast<unsigned char>(c) <= ' ') {
            space = !plain.empty();
            continue;
        }
        if (space) {
            plain += ' ';
            space = false;
        }
        plain += c;
    }
    if (plain.size() <= limit) {
        return plain;
    }
    // Cuts at the last space at or before the limit, unless that keeps less than half. With a
    // limit of 40 and the last space at 12, the cut falls at 40 instead. It is then moved back
    // over UTF-8 continuation bytes so that no character is split. plain[limit] is a valid index
    // here because plain is longer than the limit.
    size_t cut = plain.rfind(' ', limit);
    if (cut == std::string::npos || cut < limit / 2) {
        cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(plain[cut]) & 0xC0) == 0x80) {
            --cut; // not inside a character
        }
    }
    // The excerpt ends with the UTF-8 ellipsis character.
    return plain.substr(0, cut) + "\xE2\x80\xA6";
}

// Quote and backslash are escaped. A newline becomes DOT's \n line break, a carriage return is
// dropped, and other control bytes become spaces. Bytes from 0x80 up are kept, so UTF-8 text
// passes through unchanged.
std::string DotQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            continue;
        } else if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') {
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Subgraphs whose names begin with "cluster" are drawn by Graphviz as boxes. Edges and missing
// steps are gathered apart and written after all the clusters. Graphviz puts a node into the
// subgraph where it first appears, so writing them later keeps each step in its own plot box and
// keeps missing steps outside every box.
std::string MapAsDot(const StoryMap& map) {
    std::string dot = "digraph story {\n"
                      "  graph [fontname=\"DejaVu Sans\", rankdir=TB, newrank=true];\n"
                      "  node [fontname=\"DejaVu Sans\", shape=box, style=rounded];\n"
                      "  edge [fontname=\"DejaVu Sans\", fontsize=10];\n";
    std::string edges;
    std::string missing; // the steps that choices lead to and that do not exist
    for (const MapScene& scene : map.scenes) {
        dot += "  subgraph " + DotQuoted("cluster_scene_" + scene.id) + " {\n    label=" +
               DotQuoted("Scene " + scene.id + (scene.name.empty() ? "" : ": " + scene.name) +
                         (scene.start ? " (start)" : "")) +
               ";\n    style=bold;\n";
        for (const MapPlot& plot : scene.plots) {
            dot += "    subgraph " + DotQuoted("cluster_plot_" + scene.id + "/" + plot.id) +
                   " {\n      label=" +
                   DotQuoted("Plot node " + plot.id + (plot.title.empty() ? "" : "\n" + plot.title)) +
                   ";\n      style=rounded;\n";
            for (const MapStep& step : plot.steps) {
                const std::string marks = StepMarks(step);
                std::string label = step.id;
                label += marks.empty() ? "" : "\n(" + marks + ")";
                label += step.excerpt.empty() ? "" : "\n" + step.excerpt;
                std::string style = "rounded";
                std::string extra;
                if (step.start) {
                    style += ",bold";
                }
                if (step.unreachable) {
                    style += ",dashed";
                    extra += ", color=gray50, fontcolor=gray35";
                }
                if (step.deadEnd) {
                    extra += ", color=red, fontcolor=red";
                }
                if (step.endsGame) {
                    extra += ", peripheries=2";
                }
                dot += "      " + DotQuoted(StepKey(scene.id, plot.id, step.id)) +
                       " [label=" + DotQuoted(label) + ", style=" + DotQuoted(style) + extra + "];\n";
                // Only menu choices are numbered: an automatic choice followed by A and B gives
                // "automatically", "1. A" and "2. B".
                int number = 0;
                for (const MapChoice& choice : step.choices) {
                    std::string text = choice.automatic ? "automatically"
                                                        : std::to_string(++number) + ". " +
                                                              (choice.text.empty() ? choice.id : choice.text);
                    text += "\n[" + choice.id + "]";
                    text += choice.condition.empty() ? "" : "\nif " + choice.condition;
                    text += choice.endsGame ? "\nends the game" : "";
                    const std::string to = StepKey(choice.toScene, choice.toPlot, choice.toNode);
                    if (!choice.leadsSomewhere) {
                        // Written once for each choice that leads to the missing step; Graphviz
                        // merges repeated declarations of the same node.
                        missing += "  " + DotQuoted(to) +
                                   " [label=" + DotQuoted(choice.toNode + "\n(does not exist)") +
                                   ", shape=plaintext, fontcolor=red];\n";
                    }
                    // Automatic choices are drawn dashed, and choices that end the game get a bar
                    // instead of an arrowhead.
                    edges += "  " + DotQuoted(StepKey(scene.id, plot.id, step.id)) + " -> " + DotQuoted(to) +
                             " [label=" + DotQuoted(text) + (choice.automatic ? ", style=dashed" : "") +
                             (choice.endsGame ? ", arrowhead=tee" : "") + "];\n";
                }
            }
            dot += "    }\n";
        }
        dot += "  }\n";
    }
    return dot + missing + edges + "}\n";
}

std::string MapAsOutline(const StoryMap& map) {
    size_t plots = 0, steps = 0, unreachable = 0, deadEnds = 0;
    for (const MapScene& scene : map.scenes) {
        plots += scene.plots.size();
        for (const MapPlot& plot : scene.plots) {
            steps += plot.steps.size();
            for (const MapStep& step : plot.steps) {
                // A true flag adds 1 and a false one adds 0.
                unreachable += step.unreachable;
                deadEnds += step.deadEnd;
            }
        }
    }
    // count(1, ...) gives "1 scene", and count(3, ...) gives "3 scenes".
    auto count = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string outline = "Story map: " + count(map.scenes.size(), "scene", "scenes") + ", " +
                          count(plots, "plot node", "plot nodes") + ", " + count(steps, "step", "steps") +
                          ", " +
                          (map.reachabilityKnown ? count(unreachable, "unreachable", "unreachable")
                                                 : std::string("which steps can be reached is not known (the "
                                                               "story has no usable start)")) +
                          ", " + count(deadEnds, "dead end", "dead ends") + ".\n";
    for (const MapScene& scene : map.scenes) {
        outline += "Scene " + scene.id + (scene.name.empty() ? "" : ", " + scene.name) +
                   (scene.start ? ", where the story starts" : "") + "\n";
        for (const MapPlot& plot : scene.plots) {
            outline += "  Plot node " + plot.id + (plot.title.empty() ? "" : ": " + plot.title) + "\n";
            for (const MapStep& step : plot.steps) {
                const std::string marks = StepMarks(step);
                outline += "    Step " + step.id + (marks.empty() ? "" : " (" + marks + ")") +
                           (step.excerpt.empty() ? "" : ": " + step.excerpt) + "\n";
                // The same numbering as in the graph, so the outline and the picture agree.
                int number = 0;
                for (const MapChoice& choice : step.choices) {
                    outline += "      ";
                    outline += choice.automatic ? std::string("Automatically")
                                                : std::to_string(++number) + ". " +
                                                      (choice.text.empty() ? choice.id : choice.text);
                    outline += " -> " + Destination(choice, scene, plot);
                    outline += choice.condition.empty() ? "" : " (if " + choice.condition + ")";
                    outline += choice.endsGame ? ", ends the game" : "";
                    outline += ", id " + choice.id + "\n";
                }
            }
        }
    }
    return outline;
}

// Returns Written on success. On failure it sets `problem` and leaves the file that was there
// before untouched, unless that file is a device or pipe.
MapFileResult WriteMapFile(const std::string& dot, const std::string& file, std::string& problem) {
    TemporaryFile output;
    struct stat existing {};
    // A link is followed, also to a file not made yet: the file it names is the one replaced, and
    // the link stays. (A few links in a row at most: a ring of links is not followed round.)
    std::string target = file;
    // Symbolic links are followed so that the rename below replaces the linked file and keeps the
    // link. A relative link is read from the link's own folder. The loop stops when the name no
    // longer exists, or after eight links.
    for (int links = 0; links < 8 && lstat(target.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode);
         ++links) {
        std::error_code error;
        const std::filesystem::path named = std::filesystem::read_symlink(target, error);
        if (error) {
            break;
        }
        target = (named.is_absolute() ? named : std::filesystem::path(target).parent_path() / named).string();
    }
    // Asked of the name itself: the system follows links that are no paths (/dev/stdout to a pipe).
    const bool special = stat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode);
    if (special) {
        // A device or a pipe (/dev/stdout) is written into, never replaced.
        output.fd = open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        // A temporary file beside the one asked for, so that replacing it is one rename.
        std::string pattern = target + ".XXXXXX";
        // mkstemp replaces the six X's with characters that make the name unique, and opens the
        // file.
        output.fd = mkstemp(pattern.data());
        if (output.fd >= 0) {
            output.path = pattern;
            // The umask can only be read by setting it, so it is set and then put back. mkstemp
            // creates the file as 0600; the fchmod gives it the mode a newly made file would have,
            // such as 0644 under umask 022.
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(output.fd, 0666 & ~mask);
        }
    }
    if (output.fd < 0) {
        problem = "cannot write " + file + ": " + std::strerror(errno);
        return MapFileResult::CannotWrite;
    }

    // Any name not ending in .svg receives the DOT text itself.
    if (!EndsWith(file, ".svg")) {
        if (!WriteAll(output.fd, dot)) {
            problem = "cannot write " + file + ": " + std::strerror(errno);
            return MapFileResult::CannotWrite;
        }
    } else {
        // The graph is written in full to an unnamed temporary file and rewound, so dot reads it
        // from the start as ordinary input.
        std::FILE* input = std::tmpfile();
        if (!input || !WriteAll(fileno(input), dot) || lseek(fileno(input), 0, SEEK_SET) != 0) {
            problem = std::string("cannot write the graph for Graphviz: ") + std::strerror(errno);
            if (input) {
                std::fclose(input);
            }
            return MapFileResult::CannotWrite;
        }
        const MapFileResult result = RunDot(fileno(input), output.fd, problem);
        std::fclose(input);
        if (result != MapFileResult::Written) {
            return result;
        }
    }
    // A write can still fail when the file is closed, so the result is checked. fd is set to -1 so
    // that the destructor does not close it again, while path is kept so that the temporary file
    // is removed.
    if (close(output.fd) != 0) {
        output.fd = -1;
        problem = "cannot write " + file + ": " + std::strerror(errno);
        return MapFileResult::CannotWrite;
    }
    output.fd = -1;
    if (special) {
        return MapFileResult::Written;
    }
    // Within one folder, rename replaces the target in a single step. If it fails, the destructor
    // removes the temporary file.
    if (std::rename(output.path.c_str(), target.c_str()) != 0) {
        problem = "cannot write " + file + ": " + std::strerror(errno);
        return MapFileResult::CannotWrite;
    }
    // Clearing the path keeps the destructor from deleting the file that has just been put in
    // place.
    output.path.clear();
    return MapFileResult::Written;
}

} // namespace StoryLint
