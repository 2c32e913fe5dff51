#pragma once
// The demo's walkthroughs (content/walkthroughs/NAME.txt: the choices that lead to one ending, and
// what is expected on the way) and a way to walk one with storywalk in a private folder.

#include <filesystem>
#include <string>
#include <vector>

namespace Walkthroughs {

std::filesystem::path RepositoryRoot();

// The story's data folder: $WALK_DATA when set (to measure another build), else data/.
std::filesystem::path DataFolder();

// The walkthroughs' names, sorted.
std::vector<std::string> Names();

// The walkthrough file of `name`.
std::filesystem::path File(const std::string& name);

// The steps of walkthrough `name` as the file holds them (choices, objects used and expectations,
// separated by commas, spaces or line ends, with # comments), which storywalk's --walk reads.
std::string Choices(const std::string& name);

struct Walk {
    int status = -1; // storywalk's exit status, or -1 when it did not exit
    std::string transcript;
};

// Runs storywalk --fast on the data folder with the walkthrough (--walk) and `extra` arguments
// (already quoted), in a fresh folder `home` that also holds its saves and errors.log.
Walk Run(const std::string& name, const std::string& extra, const std::filesystem::path& home);

} // namespace Walkthroughs
