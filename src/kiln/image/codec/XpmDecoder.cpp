/*
 * Decodes an XPM picture, given as an array of C strings, into PIXEL_RGB rows. Decode parses the
 * size line, checks it against the number of strings, and reads each colour string into a Key with
 * ReadColor before it starts the sink. Each pixel is then matched against the keys in order, and
 * its colour is copied into a reused row buffer.
 */
#include "kiln/image/codec/XpmDecoder.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Kiln::Xpm {

namespace {

// Only the first perPixel characters are set and compared. An rgb of zeros means black.
struct Key {
    char characters[2] = {0, 0};
    uint8_t rgb[3] = {0, 0, 0};
};

bool ReadColor(const char* line, int perPixel, Key& key) {
    // Needs the key characters plus at least one more character.
    if (std::strlen(line) < static_cast<size_t>(perPixel) + 1) {
        return false;
    }
    std::memcpy(key.characters, line, static_cast<size_t>(perPixel));
    char letter = 0;
    char value[32] = "";
    // Key characters may be spaces, so they are taken by position and only the rest is parsed: "c
    // #RRGGBB" gives the letter 'c' and the value.
    if (std::sscanf(line + perPixel, " %c %31s", &letter, value) != 2 || letter != 'c') {
        return false;
    }
    unsigned rgb = 0;
    // "#FF8000" gives 255, 128, 0. Any value that is not exactly seven characters is not a hex
    // colour.
    if (value[0] == '#' && std::strlen(value) == 7 && std::sscanf(value + 1, "%6x", &rgb) == 1) {
        key.rgb[0] = static_cast<uint8_t>(rgb >> 16);
        key.rgb[1] = static_cast<uint8_t>(rgb >> 8);
        key.rgb[2] = static_cast<uint8_t>(rgb);
        return true;
    }
    // "None" leaves rgb at its zeros.
    return std::strcmp(value, "None") == 0; // no alpha in an RGB picture: black
}

} // namespace

bool Decode(const char* const* lines, int count, PixelSink& sink, NarrowString& error) {
    int width = 0;
    int height = 0;
    int colors = 0;
    int perPixel = 0;
    if (!lines || count < 1 || !lines[0] ||
        std::sscanf(lines[0], "%i %i %i %i", &width, &height, &colors, &perPixel) != 4) {
        error = "no XPM header";
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide || colors < 1 ||
        colors > 4096 || perPixel < 1 || perPixel > 2 || count < 1 + colors + height) {
        error = "the XPM header does not match its strings";
        return false;
    }
    std::vector<Key> keys(static_cast<size_t>(colors));
    for (int i = 0; i < colors; ++i) {
        if (!lines[1 + i] || !ReadColor(lines[1 + i], perPixel, keys[i])) {
            error = "XPM colour " + std::to_string(i) + " is malformed";
            return false;
        }
    }
    if (!sink.Begin(width, height, PIXEL_RGB, {})) {
        error = "the picture was refused";
        return false;
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const char* text = lines[1 + colors + y];
        // Longer rows are accepted, and their extra characters are ignored.
        if (!text || std::strlen(text) < static_cast<size_t>(width) * perPixel) {
            error = "XPM row " + std::to_string(y) + " is short";
            return false;
        }
        for (int x = 0; x < width; ++x) {
            const char* at = text + x * perPixel;
            const Key* found = nullptr;
            // A linear search, so when keys are duplicated the first one wins.
            for (const Key& key : keys) {
                if (std::memcmp(key.characters, at, static_cast<size_t>(perPixel)) == 0) {
                    found = &key;
                    break;
                }
            }
            if (!found) {
                error = "XPM row " + std::to_string(y) + " uses an unknown colour";
                return false;
            }
            std::memcpy(row.data() + 3 * x, found->rgb, 3);
        }
        sink.Row(y, row.data());
    }
    return true;
}

} // namespace Kiln::Xpm
