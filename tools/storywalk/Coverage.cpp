/*
 * Measures how much of a story a set of walkthrough files covers. RunCoverage forks a child per
 * file through StartWalk, a few at a time, each writing its transcript and visited steps and
 * choices to temporary files; FinishWalk waits for them in order and merges the visits, and Close
 * releases the files. ReportCoverage then finds every step and choice reachable from the start,
 * ignoring conditions, and lists those no walk visited, both keyed as scene/plot node/id strings.
 */
#include "Coverage.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Echowood::Logic::ID;

// The last `count` lines of a file, each indented.
std::string LastLines(FILE* file, size_t count) {
    // The child wrote through the same open file, so reading starts over from its beginning.
    std::rewind(file);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    std::string text;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
        text += "    " + lines[i] + "\n";
    }
    return text;
}

// A walk in a child process of its own: what it prints and the steps it visits go to files.
struct Running {
    std::string path;
    pid_t child = -1;
    FILE* transcript = nullptr;
    FILE* visits = nullptr;
};

// Starts the walk of one file; false when it could not be started (said why).
bool StartWalk(const StoryWalk::Options& base, const std::string& path, Running& running, FILE* output) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(output, "%s: cannot be read\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    StoryWalk::Options options = base;
    // The walk's choices come only from this file, never from the base options.
    options.choices.clear();
    std::string wrong;
    if (!ParseWalkSteps(text.str(), options.choices, wrong, path)) {
        std::fprintf(output, "%s: not a step\n", wrong.c_str());
        return false;
    }
    options.unattended = true;
    options.fast = true;
    options.wavPath.clear();
    running.path = path;
    running.transcript = std::tmpfile();
    running.visits = std::tmpfile();
    if (!running.transcript || !running.visits) {
        std::fprintf(output, "%s: no temporary file for the walk\n", path.c_str());
        return false;
    }
    options.visits = running.visits;
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(output);
    std::fflush(stderr);
    running.child = fork();
    if (running.child == 0) {
        dup2(fileno(running.transcript), STDOUT_FILENO);
        dup2(fileno(running.transcript), STDERR_FILENO);
        // The walk is destroyed inside the block below so its output is flushed before _exit,
        // which ends the child without flushing stdio buffers or running exit handlers.
        int status = StoryWalk::kError;
        {
            StoryWalk walk(options, stdout);
            status = walk.Run();
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(status);
    }
    if (running.child < 0) {
        std::fprintf(output, "%s: the walk could not be started\n", path.c_str());
        return false;
    }
    return true;
}

// Waits for a walk and adds what it visited; false when it did not reach the end of the game
// (said, with the end of its transcript).
bool FinishWalk(Running& running, StoryWalk::Visits& visited, FILE* output) {
    int status = -1;
    waitpid(running.child, &status, 0);
    // A child killed by a signal counts as exit status -1.
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::rewind(running.visits);
    char kind[16];
    char name[4096];
    // Each line is a kind and a name; "step" lines go to the steps, every other kind to the
    // choices, and repeats merge in the sets. A walk that failed still adds what it visited.
    while (std::fscanf(running.visits, "%15s %4095[^\n]", kind, name) == 2) {
        (std::string(kind) == "step" ? visited.steps : visited.choices).insert(name);
    }
    if (exitStatus != StoryWalk::kEnded) {
        std::fprintf(output, "%s: the walk did not reach the end of the game (exit status %d):\n%s",
                     running.path.c_str(), exitStatus, LastLines(running.transcript, 4).c_str());
    }
    return exitStatus == StoryWalk::kEnded;
}

void Close(Running& running) {
    for (FILE* file : {running.transcript, running.visits}) {
        if (file) {
            std::fclose(file);
        }
    }
}

} // namespace

int RunCoverage(const StoryWalk::Options& options, const std::vector<std::string>& walks, FILE* output) {
    StoryWalk::Visits visited;
    bool failed = false;
    // As many walks at a time as the machine has cores.
    const size_t atOnce = std::max(1u, std::thread::hardware_concurrency());
    std::vector<Running> running(walks.size());
    std::vector<bool> started(walks.size(), false);
    // A window of atOnce walks: each pass starts walks up to done+atOnce-1, then waits for walk
    // done. With three walks and atOnce 2: start 0 and 1, wait 0; start 2, wait 1; wait 2.
    for (size_t next = 0, done = 0; done < walks.size(); ++done) {
        for (; next < walks.size() && next < done + atOnce; ++next) {
            started[next] = StartWalk(options, walks[next], running[next], output);
        }
        // A walk that could not start fails without being waited for; failed is tested last so
        // every started walk is still finished.
        failed = !started[done] || !FinishWalk(running[done], visited, output) || failed;
        Close(running[done]);
    }
    StoryWalk::Options reading = options;
    reading.fast = true; // the story is read, never heard
    StoryWalk story(reading, output);
    const int status = story.ReportCoverage(visited);
    return failed ? StoryWalk::kError : status;
}

int StoryWalk::ReportCoverage(const Visits& walked) {
    if (!MountData() || !LoadStory()) {
        return kError;
    }
    // Every link is followed from the start whatever its condition: a choice may be offered only
    // when a script allows it, and the walk must still find out whether it is.
    // From where the walks start: the story's start, or --start's plot node.
    playManager.NewGame();
    if (const int wrong = ApplyStart(); wrong >= 0) {
        return wrong;
    }
    Visits reachable;
    const Echowood::Logic::GameStateItem& current = story.gameState.Current();
    std::deque<Echowood::Logic::StoryPosition> pending;
    if (story.gameState.FindInteractionNode()) {
        pending.push_back({current.Scene(), current.PlotNodeId(), current.InteractionNodeId()});
    }
    while (!pending.empty()) {
        const Echowood::Logic::StoryPosition at = pending.front();
        pending.pop_front();
        const std::string plotName = at.scene.ToUtf8() + "/" + at.plotNode.ToUtf8() + "/";
        // A step already in the set is skipped, so rings of steps end the search.
        if (!reachable.steps.insert(plotName + at.interactionNode.ToUtf8()).second) {
            continue;
        }
        const Echowood::Logic::PlotNode* plot = story.graph.FindScene(at.scene)->FindPlotNode(at.plotNode);
        for (const auto& [id, interaction] : plot->interactions) {
            if (!(interaction.from == at.interactionNode)) {
                continue;
            }
            // Every interaction leaving the step counts as a reachable choice, even when its
            // target is neither a step nor a usable reference.
            reachable.choices.insert(plotName + id.ToUtf8());
            if (plot->FindInteractionNode(interaction.to)) {
                pending.push_back({at.scene, at.plotNode, interaction.to});
            } else if (const Echowood::Logic::ReferenceNode* reference =
                           plot->FindReferenceNode(interaction.to)) {
                const Echowood::Logic::SceneNode* scene = story.graph.FindScene(reference->sceneNode);
                const Echowood::Logic::PlotNode* target =
                    scene ? scene->FindPlotNode(reference->plotNode) : nullptr;
                // A reference is followed only when its scene, plot node and step all exist.
                if (target && target->FindInteractionNode(reference->interactionNode)) {
                    pending.push_back(
                        {reference->sceneNode, reference->plotNode, reference->interactionNode});
                }
            }
        }
    }
    // Lists, in sorted order, each name of all that seen lacks, with the title before the first
    // only, and returns how many names seen does hold; names walked but not reachable are ignored.
    auto report = [this](const char* title, const std::set<std::string>& all,
                         const std::set<std::string>& seen) {
        size_t count = 0;
        bool titled = false;
        for (const std::string& name : all) {
            if (seen.count(name)) {
                ++count;
            } else {
                std::fprintf(output, "%s  %s\n", titled ? "" : title, name.c_str());
                titled = true;
            }
        }
        return count;
    };
    const size_t steps = report("Steps that no walkthrough visits:\n", reachable.steps, walked.steps);
    const size_t choices = report("Choices that no walkthrough takes:\n", reachable.choices, walked.choices);
    std::fprintf(output, "%zu of %zu steps, %zu of %zu choices visited\n", steps, reachable.steps.size(),
                 choices, reachable.choices.size());
    std::fflush(output);
    // Unvisited steps and choices are listed but do not change the status.
    return kEnded;
}
