/*
 * Turns the program's argument words into a window layout plus warning lines: ParseCommandLine
 * walks the words, and ReadSide checks each size value.
 */
#include "kiln/app/CommandLine.h"

#include <charconv>
#include <cstring>

namespace Kiln {

namespace {

bool ReadSide(const char* text, int& side) {
    const char* end = text + std::strlen(text);
    int value = 0;
    // from_chars must use up the whole word: "12px" stops at 'p', so last != end and the value is
    // refused; "0" or "9000" fail the range check instead.
    auto [last, error] = std::from_chars(text, end, value);
    if (error != std::errc() || last != end || value < 1 || value > kMaxWindowSide) {
        return false;
    }
    side = value;
    return true;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (!word) {
            continue;
        }
        if (std::strcmp(word, "-x2") == 0) {
            result.window.scale = 2;
            continue;
        }
        bool width = std::strcmp(word, "--width") == 0 || std::strcmp(word, "-w") == 0;
        bool height = std::strcmp(word, "--height") == 0 || std::strcmp(word, "-h") == 0;
        if ((!width && !height) || i + 1 >= argc || !argv[i + 1]) {
            continue;
        }
        // The value word is consumed even when it is then rejected, so "-w abc -h 500" warns about
        // abc and still reads the height.
        const char* value = argv[++i];
        if (!ReadSide(value, width ? result.window.width : result.window.height)) {
            result.warnings.push_back(NarrowString("Command line: ignored ") + word + " \"" + value +
                                      "\": a size is a whole number of pixels from 1 to " +
                                      std::to_string(kMaxWindowSide));
        }
    }
    return result;
}

} // namespace Kiln
