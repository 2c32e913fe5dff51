#pragma once

#include <cstddef>
#include <string>

namespace Kiln {

// The engine's 8-bit string: UTF-8 text, paths, identifiers, XML values, log lines.
using NarrowString = std::string;
// 16-bit code units of UTF-16 text: window caption, typeset text, story identifiers.
using WideString = std::u16string;

// Decodes UTF-8. Malformed sequences (stray continuation bytes, truncated or overlong
// sequences, encoded surrogates, values above U+10FFFF) become U+FFFD; the result never has
// more code units than the input has bytes and decoding never reads past the input.
WideString Utf8ToWide(const NarrowString& text);

// Encodes with EncodeUtf8 into a buffer of four bytes per code unit; empty on failure.
NarrowString WideToUtf8(const WideString& text);

// Writes the UTF-8 form of `units` into `output` (capacity in bytes) and returns the number of
// bytes written, or -1 when a unit is a surrogate (pairs are not combined), 0xFFFE or 0xFFFF.
// A unit 0 ends the text; a unit whose sequence does not fit ends the conversion there.
int EncodeUtf8(char* output, size_t capacity, const char16_t* units, size_t count);

} // namespace Kiln
