// kilnimage: turns a picture into the engine's CRLE format, or a CRLE picture back into PNG.
#include "kiln/image/codec/CrleDecoder.h"
#include "kiln/image/codec/CrleEncoder.h"
#include "kiln/image/codec/JpegDecoder.h"
#include "kiln/image/codec/PngDecoder.h"
#include "kiln/image/codec/PngWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace Kiln;

namespace {

const char* const kUsage =
    "usage:\n"
    "  kilnimage PICTURE OUT.crle\n"
    "      writes a PNG, JPEG or CRLE picture as CRLE: colours keep 5-6-5 bits, alpha 5 bits\n"
    "  kilnimage PICTURE OUT.png\n"
    "      writes a PNG, JPEG or CRLE picture as an RGBA PNG\n"
    "  kilnimage --help\n"
    "A greyscale picture is read as the game reads it: as the alpha of white.\n"
    "Exit status: 0 written; 1 the picture could not be read, decoded or written (the reason on\n"
    "standard error); 2 a wrong command line.\n";

// Exits with 1 for a read, decode, encode or write failure, while Usage exits with 2 for the
// command line, as kUsage states.
int Fail(const std::string& message) {
    std::fprintf(stderr, "kilnimage: %s\n", message.c_str());
    return 1;
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "kilnimage: %s\n%s", message.c_str(), kUsage);
    return 2;
}

bool EndsWith(const std::string& text, const char* ending) {
    size_t length = std::strlen(ending);
    // The comparison is case-sensitive, so "OUT.PNG" counts as neither output type.
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // Reads the whole file; an empty file gives an empty vector and still counts as read.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after the write shows whether opening or writing failed.
    return static_cast<bool>(out);
}

// Decodes any picture the engine reads as RGBA.
bool Decode(const std::vector<uint8_t>& bytes, PictureBuffer& picture, std::string& error) {
    // Signatures are tried in the order PNG, then CRLE, with JPEG last; bytes that none of them
    // accepts are refused.
    const uint8_t* data = bytes.data();
    if (Png::HasSignature(data, bytes.size())) {
        return Png::Decode(data, bytes.size(), picture, error);
    }
    if (Crle::HasSignature(data, bytes.size())) {
        return Crle::Decode(data, bytes.size(), picture, error);
    }
    if (Jpeg::Accepts(data, bytes.size())) {
        return Jpeg::Decode(data, bytes.size(), picture, error);
    }
    error = "not a PNG, JPEG or CRLE picture";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Help is given only when it is the sole argument; anywhere else it is an unknown option.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        // Any argument that starts with "-" and is longer than that is refused before the count is
        // checked; a lone "-" passes as a file name.
        if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return Usage(std::string(argv[i]) + ": unknown option");
        }
    }
    if (argc != 3) {
        // With too many arguments, argv[3] names the first extra one.
        return Usage(argc < 3 ? "a picture and an output file are needed"
                              : std::string(argv[3]) + ": one picture is written at a time");
    }
    std::string input = argv[1];
    std::string output = argv[2];
    // The output's ending alone picks the format; the input's type comes from its bytes.
    bool toCrle = EndsWith(output, ".crle");
    if (!toCrle && !EndsWith(output, ".png")) {
        return Usage("the output must end in .crle or .png: " + output);
    }
    std::vector<uint8_t> bytes;
    if (!ReadFile(input, bytes)) {
        return Fail("cannot read " + input);
    }
    PictureBuffer picture(PIXEL_RGBA);
    std::string error;
    if (!Decode(bytes, picture, error)) {
        return Fail(input + ": " + error);
    }
    std::vector<uint8_t> encoded =
        toCrle ? Crle::Encode(picture.pixels.data(), picture.width, picture.height)
               : Png::EncodeRgba(picture.pixels.data(), picture.width, picture.height);
    // An empty result is taken to mean the encode failed.
    if (encoded.empty()) {
        return Fail("cannot encode " + input);
    }
    if (!WriteFile(output, encoded)) {
        return Fail("cannot write " + output);
    }
    return 0;
}
