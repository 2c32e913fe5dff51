// fontbake: renders a TrueType font into the engine's bitmap font, a glyph picture NAME.png and its
// description NAME.xml (glyph cells and kerning pairs) side by side.
#include "FontBaker.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: fontbake FONT.ttf PIXEL_SIZE OUTPUT_BASE [--oblique]\n";

const char kHelp[] =
    "Renders a TrueType font at PIXEL_SIZE (4 to 128) into the engine's bitmap font: the glyph\n"
    "picture OUTPUT_BASE.png and its description OUTPUT_BASE.xml, side by side. The glyphs are\n"
    "printable ASCII, Latin-1, typographic quotes and dashes, and a replacement character.\n"
    "\n"
    "  --oblique  slant the glyphs (for an italic where the font has none)\n"
    "  --help     this text\n"
    "\n"
    "Exit status: 0 written; 1 the font could not be read or the files written (the reason on\n"
    "standard error); 2 a wrong command line.\n";

// Every command-line mistake ends here with exit status 2, the value kHelp documents.
int Usage(const std::string& argument, const char* why) {
    std::fprintf(stderr, "fontbake: %s: %s\n%s", argument.c_str(), why, kUsage);
    return 2;
}

// Printable ASCII, Latin-1, the typographic quotes and dashes a story uses, and the replacement
// character that stands in for anything else.
std::vector<uint16_t> DefaultCodes() {
    std::vector<uint16_t> codes;
    // 95 printable ASCII codes, then the 96 Latin-1 codes from 160, then 8 others: 199 codes in
    // all. Bake places the cells in this order, minus any code the font lacks.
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
    std::vector<std::string> positional;
    FontBake::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Help is honoured wherever it appears, even after other arguments, and no further checks
        // run.
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (argument == "--oblique") {
            options.oblique = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return Usage(argument, "unknown option");
        } else if (positional.size() == 3) {
            return Usage(argument, "one font is baked at a time");
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() < 3) {
        std::fprintf(stderr, "fontbake: a font, a pixel size and an output base are needed\n%s", kUsage);
        return 2;
    }
    options.fontPath = positional[0];
    const std::string& size = positional[1];
    const std::string& output = positional[2];
    // Allowing at most three digits keeps std::stoi from overflowing or throwing. "007" is read as
    // 7, while "1000", "+16" and "12px" are rejected.
    if (size.empty() || size.size() > 3 || size.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(size) < 4 || std::stoi(size) > 128) {
        return Usage(size, "the pixel size is a number from 4 to 128");
    }
    options.pixelSize = std::stoi(size);
    FontBake::FontBaker baker(options);
    // Both a failed Bake and a failed Write exit with 1; a failed Bake prints its own Error()
    // message.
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
