// fontbake: renders a TrueType font into the engine's bitmap font, a glyph picture NAME.png and its
// description NAME.xml (glyph cells and kerning pairs) side by side.
#include "FontBaker.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void PrintUsage() {
    std::fprintf(stderr, "usage: fontbake FONT.ttf PIXEL_SIZE OUTPUT_BASE [--oblique]\n"
                         "writes OUTPUT_BASE.png and OUTPUT_BASE.xml\n");
}

// Printable ASCII, Latin-1, the typographic quotes and dashes a story uses, and the replacement
// character that stands in for anything else.
std::vector<uint16_t> DefaultCodes() {
    std::vector<uint16_t> codes;
    for (uint16_t code = 32; code < 127; ++code) {
        codes.push_back(code);
    }
    for (uint16_t code = 160; code < 256; ++code) {
        codes.push_back(code);
    }
    for (uint16_t code : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0xFFFD}) {
        codes.push_back(code);
    }
    return codes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        PrintUsage();
        return 1;
    }
    FontBake::Options options;
    options.fontPath = argv[1];
    options.pixelSize = std::atoi(argv[2]);
    std::string output = argv[3];
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--oblique") {
            options.oblique = true;
        } else {
            PrintUsage();
            return 1;
        }
    }
    if (options.pixelSize < 4 || options.pixelSize > 128) {
        std::fprintf(stderr, "fontbake: pixel size must be between 4 and 128\n");
        return 1;
    }
    FontBake::FontBaker baker(options);
    if (!baker.Bake(DefaultCodes())) {
        std::fprintf(stderr, "fontbake: %s\n", baker.Error().c_str());
        return 1;
    }
    if (!baker.Write(output)) {
        std::fprintf(stderr, "fontbake: cannot write %s.png / %s.xml\n", output.c_str(), output.c_str());
        return 1;
    }
    return 0;
}
