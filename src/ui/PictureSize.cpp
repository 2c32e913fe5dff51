#include "ui/PictureSize.h"

#include "kiln/vfs/Vfs.h"

#include <cstdint>
#include <cstring>

namespace Echowood::UI {

namespace {

uint32_t BigEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

uint16_t BigEndian16(const unsigned char* bytes) {
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::optional<PictureSize> Checked(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

// PNG: the 8-byte signature, then the IHDR chunk, which the format requires to come first:
// length (4 bytes, 13), "IHDR", width and height (4 bytes each, big-endian).
std::optional<PictureSize> ReadPng(const unsigned char* header) {
    if (BigEndian32(header + 8) != 13 || std::memcmp(header + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    return Checked(BigEndian32(header + 16), BigEndian32(header + 20));
}

// JPEG: after the start-of-image marker FF D8, segments of a marker (FF, any number of FF fill
// bytes, a code) and, for most codes, a big-endian length that counts itself. The first
// start-of-frame segment (C0-CF except C4 DHT, C8 JPG and CC DAC) holds the precision (1 byte),
// the height and the width (2 bytes each). Every step moves forward, so the walk ends at the
// file's end at the latest.
std::optional<PictureSize> ReadJpeg(Kiln::File& file) {
    long position = 2;
    const long size = file.Size();
    unsigned char bytes[7];
    while (position + 4 <= size) {
        if (!file.Seek(position, Kiln::SeekSet) || file.Read(bytes, 2) != 2 || bytes[0] != 0xFF) {
            return std::nullopt;
        }
        const unsigned char code = bytes[1];
        if (code == 0xFF) { // fill byte
            position += 1;
            continue;
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) { // markers without a segment
            position += 2;
            continue;
        }
        if (code == 0xD9 || code == 0xDA) { // end of image, or compressed data before any frame
            return std::nullopt;
        }
        if (file.Read(bytes, 2) != 2) {
            return std::nullopt;
        }
        const uint16_t length = BigEndian16(bytes);
        if (length < 2) {
            return std::nullopt;
        }
        const bool startOfFrame =
            code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (startOfFrame) {
            if (length < 7 || file.Read(bytes, 5) != 5) {
                return std::nullopt;
            }
            return Checked(BigEndian16(bytes + 3), BigEndian16(bytes + 1));
        }
        position += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureSize> ReadPictureSize(const Kiln::NarrowString& path) {
    Kiln::SmartPtr<Kiln::File> file = Kiln::Vfs::Open(path);
    if (!file) {
        return std::nullopt;
    }
    unsigned char header[24] = {};
    const size_t got = file->Read(header, sizeof header);
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got == sizeof header && std::memcmp(header, kPngSignature, 8) == 0) {
        return ReadPng(header);
    }
    if (got >= 2 && header[0] == 0xFF && header[1] == 0xD8) {
        return ReadJpeg(*file);
    }
    return std::nullopt;
}

} // namespace Echowood::UI
