// Measures one look of the folder watch (every file's size and modification time) over a story's
// plain folders, as the game takes it four times a second with --watch, and prints the median and
// slowest look and the share of the main thread that four looks a second take.
// Usage: bench_watch [FOLDER] [LOOKS]   (default content/.cache/stage, 200 looks)
#include "kiln/vfs/FolderWatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "content/.cache/stage";
    const int looks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    if (folder.back() != '/') {
        folder += '/';
    }
    Kiln::FolderWatch watch;
    watch.Watch(folder);
    const size_t files = watch.Files().size();
    if (files == 0) {
        std::fprintf(stderr, "bench_watch: no files under %s\n", folder.c_str());
        return 1;
    }
    std::vector<double> milliseconds;
    for (int i = 0; i < looks; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<Kiln::NarrowString> changes = watch.Changes();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!changes.empty()) {
            std::fprintf(stderr, "bench_watch: %zu files changed while measuring\n", changes.size());
        }
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const double median = milliseconds[milliseconds.size() / 2];
    std::printf("%zu files: one look %.3f ms median, %.3f ms slowest; 4 looks a second take %.2f%% of "
                "the main thread\n",
                files, median, milliseconds.back(), median * 4 / 10);
    return 0;
}
