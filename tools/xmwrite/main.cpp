// xmwrite RECIPE OUT.xm: writes an extended module from a text recipe (see README.md).
#include "xmwrite/XmRecipe.h"
#include "xmwrite/XmWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const char kUsage[] = "usage: xmwrite RECIPE OUT.xm\n";

const char kHelp[] =
    "Writes an extended module (.xm) from a text recipe: its instruments, patterns and order\n"
    "(tools/xmwrite/README.md describes the recipe). OUT.xm is written beside its name and\n"
    "renamed into place, so a failed run leaves no half module.\n"
    "\n"
    "Exit status: 0 written; 1 the recipe is wrong (its line and reason on standard error) or\n"
    "OUT.xm could not be written; 2 a wrong command line.\n";

} // namespace

int main(int argc, char** argv) {
    // Options are checked before the argument count, so --help or -h anywhere prints help and
    // exits 0 even with extra arguments, while a lone "-" is not an option and passes as a file
    // name.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage << "\n" << kHelp;
            return 0;
        }
        if (argument.size() > 1 && argument[0] == '-') {
            std::cerr << "xmwrite: " << argument << ": unknown option\n" << kUsage;
            return 2;
        }
    }
    // Exactly a recipe and an output path are needed; with more, argv[3] is named as the first
    // extra argument.
    if (argc != 3) {
        std::cerr << "xmwrite: "
                  << (argc < 3 ? "a recipe and an output file are needed"
                               : std::string(argv[3]) + ": one recipe is written at a time")
                  << "\n"
                  << kUsage;
        return 2;
    }
    // Read in binary so the recipe text reaches ParseRecipe with its line endings unchanged.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "xmwrite: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    Kiln::XmWrite::Module module;
    std::string error;
    std::vector<uint8_t> bytes;
    // Parsing and writing share one error string; short-circuiting skips Write when parsing fails,
    // so the message reported after the recipe's path is always from the step that failed.
    if (!Kiln::XmWrite::ParseRecipe(text.str(), module, error) ||
        !Kiln::XmWrite::Write(module, bytes, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    // Written beside the target and renamed, so a failed run never leaves half a module behind.
    const std::string target = argv[2];
    const std::string temporary = target + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // flush reports whether the bytes reached the .part file; the stream closes at the end of
        // the block, before the rename.
        if (!out.flush()) {
            std::cerr << "xmwrite: cannot write " << temporary << "\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    // If the rename fails, the .part file is removed too, so nothing is left beside the target.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::cerr << "xmwrite: cannot write " << target << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    // The summary goes to standard error, leaving standard output for help alone.
    std::cerr << "xmwrite: wrote " << target << ": " << module.orders.size() << " orders, "
              << module.patterns.size() << " patterns, " << module.instruments.size() << " instruments, "
              << bytes.size() << " bytes\n";
    return 0;
}
