/*
 * Finds the repository, the data folder and the walkthrough files, and runs storywalk on one
 * walkthrough through the shell. Run empties and recreates the home folder, uses it as both
 * working folder and XDG_DATA_HOME, sends all output to walk.txt there, and reads that file back
 * as the transcript. Names lists the .txt files by stem, which File and Choices then turn back
 * into paths.
 */
#include "Walkthroughs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace Walkthroughs {

namespace fs = std::filesystem;

namespace {

// Strips spaces, tabs and line ends from both ends; an empty or all-blank text gives an empty
// string, so Choices of a missing file is empty.
std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

fs::path RepositoryRoot() {
    return fs::path(KILN_TEST_DATA).parent_path().parent_path();
}

fs::path DataFolder() {
    const char* data = std::getenv("WALK_DATA");
    // An empty WALK_DATA counts as unset.
    return data && *data ? fs::path(data) : RepositoryRoot() / "data";
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    std::error_code error;
    // A missing walkthroughs folder sets error instead of throwing, and the list comes back empty.
    for (const auto& entry : fs::directory_iterator(RepositoryRoot() / "content" / "walkthroughs", error)) {
        if (entry.path().extension() == ".txt") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::path File(const std::string& name) {
    return RepositoryRoot() / "content" / "walkthroughs" / (name + ".txt");
}

std::string Choices(const std::string& name) {
    std::ifstream file(File(name));
    std::stringstream text;
    text << file.rdbuf();
    return Trimmed(text.str());
}

Walk Run(const std::string& name, const std::string& extra, const fs::path& home) {
    Walk walk;
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string command = "cd '" + home.string() + "' && XDG_DATA_HOME='" + home.string() + "' '" +
                                STORYWALK "' --fast --data '" + DataFolder().string() + "' --walk '" +
                                File(name).string() + "' " + extra + " > walk.txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream transcript(home / "walk.txt");
    std::stringstream output;
    output << transcript.rdbuf();
    walk.transcript = output.str();
    // When the shell did not exit normally, status keeps its default of -1.
    if (WIFEXITED(status)) {
        walk.status = WEXITSTATUS(status);
    }
    return walk;
}

} // namespace Walkthroughs
