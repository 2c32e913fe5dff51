// xmwrite RECIPE OUT.xm: writes an extended module from a text recipe (see README.md).
#include "xmwrite/XmRecipe.h"
#include "xmwrite/XmWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: xmwrite RECIPE OUT.xm\n";
        return 2;
    }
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
        if (!out.flush()) {
            std::cerr << "xmwrite: cannot write " << temporary << "\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::cerr << "xmwrite: cannot write " << target << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    std::cout << target << ": " << module.orders.size() << " orders, " << module.patterns.size()
              << " patterns, " << module.instruments.size() << " instruments, " << bytes.size() << " bytes\n";
    return 0;
}
