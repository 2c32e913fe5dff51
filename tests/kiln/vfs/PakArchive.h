/*
 * Builds content and archives for the archive tests. Container turns a list of named files into
 * archive bytes with PakWriter: BuildStream first joins the files into one stream, then
 * BuildContainer wraps that stream using the given options and can fill in block statistics. Text
 * and Noise are seeded, so equal arguments always give equal bytes, and a test can rebuild the
 * content it expects instead of keeping it.
 */
#pragma once

#include "kiln/vfs/writer/PakWriter.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

// Test content and archives made by the writer.
namespace PakArchive {

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Text that LZMA shrinks well.
inline std::vector<uint8_t> Text(size_t size, unsigned seed) {
    static const char* const kWords[] = {"harbour ", "glass ",   "<node id=\"", "\"/>\n",
                                         "tarn ",    "lantern ", "the ",        "and "};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text += kWords[random() % 8];
    }
    // Whole words are appended until the size is reached, then resize cuts the last word, so the
    // result is exactly size bytes.
    text.resize(size);
    return Bytes(text);
}

// Bytes LZMA cannot shrink, as in pictures and compressed sound.
inline std::vector<uint8_t> Noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        // Each byte is the low 8 bits of one 32-bit draw.
        byte = static_cast<uint8_t>(random());
    }
    return bytes;
}

inline std::vector<uint8_t> Container(const std::vector<Kiln::PakWriter::Input>& files,
                                      Kiln::PakWriter::Options options = {},
                                      Kiln::PakWriter::Statistics* statistics = nullptr) {
    std::vector<uint8_t> stream;
    std::vector<uint8_t> file;
    std::string error;
    // EXPECT is used, not ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value. A failure prints the writer's error text and the test goes on.
    EXPECT_TRUE(Kiln::PakWriter::BuildStream(files, stream, error)) << error;
    EXPECT_TRUE(Kiln::PakWriter::BuildContainer(stream, options, file, error, statistics)) << error;
    return file;
}

} // namespace PakArchive
