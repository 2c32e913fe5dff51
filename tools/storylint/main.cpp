// storylint: checks a content tree (the folders that are packed into the ten archives) for broken
// references before it is packed, and reports every problem in one run.
#include "StoryLint.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string root;
    bool interface = true;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--story-only") {
            interface = false;
        } else if (argument == "--help" || argument == "-h" || !root.empty()) {
            std::fprintf(stderr,
                         "usage: storylint [--story-only] CONTENT_DIR\n"
                         "CONTENT_DIR holds plot/ and res/ laid out as the game mounts them\n"
                         "(plot/plot/scene_node_list.xml, res/res/xml/ui_sound_list.xml, ...).\n"
                         "Exit status: 0 when nothing is broken, 1 when something is, 2 on bad usage.\n");
            return argument == "--help" || argument == "-h" ? 0 : 2;
        } else {
            root = argument;
        }
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: storylint [--story-only] CONTENT_DIR\n");
        return 2;
    }
    StoryLint::StoryLint lint(root);
    lint.SetCheckInterface(interface);
    bool clean = lint.Run();
    for (const std::string& error : lint.Errors()) {
        std::printf("storylint: error: %s\n", error.c_str());
    }
    if (!clean) {
        std::printf("storylint: %zu errors\n", lint.Errors().size());
        return 1;
    }
    std::printf("storylint: no errors\n");
    return 0;
}
