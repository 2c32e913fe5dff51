/*
 * Builds picture files in memory for the decoder tests and gives them a place in the virtual file
 * system. PngFile drives libpng with a write callback that appends into a std::string, so nothing
 * touches disk. JpegFile uses libjpeg's memory destination and copies the library-allocated buffer
 * out. MountedFolder creates a fresh temporary directory, initialises the VFS and mounts the
 * directory at its mount point. Write places files there and returns their virtual paths, and the
 * destructor shuts the VFS down before deleting the directory.
 */
#include "PictureFiles.h"

#include "kiln/vfs/Vfs.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
// libjpeg's header needs FILE and size_t first.
#include <jpeglib.h>

namespace GraphicsTest {

namespace {

void AppendBytes(png_structp png, png_bytep data, size_t count) {
    // libpng hands back the pointer given to png_set_write_fn, which here is the output string.
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), count);
}

// Output goes to memory, so there is nothing to flush.
void NoFlush(png_structp) {}

} // namespace

std::string PngFile(int colorType, int bitDepth, int width, int height, const std::vector<uint8_t>& rows,
                    const std::vector<uint8_t>& palette, const std::vector<uint16_t>& transparency,
                    bool interlaced) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point; the partial file is dropped and an
    // empty string returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth,
                 colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    // Only whole triples become palette entries: seven bytes give two entries, and the last byte
    // is ignored.
    for (size_t i = 0; i + 2 < palette.size(); i += 3) {
        entries.push_back({palette[i], palette[i + 1], palette[i + 2]});
    }
    if (!entries.empty()) {
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    }
    std::vector<uint8_t> alphas;
    png_color_16 key{};
    if (!transparency.empty()) {
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            // For palette images, each value is cut to 8 bits and gives one alpha per palette
            // entry, in order.
            for (uint16_t alpha : transparency) {
                alphas.push_back(static_cast<uint8_t>(alpha));
            }
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        } else {
            // For grey and RGB keys, the first value serves as both grey and red; a missing green
            // or blue defaults to 0.
            key.gray = transparency[0];
            key.red = transparency[0];
            key.green = transparency.size() > 1 ? transparency[1] : 0;
            key.blue = transparency.size() > 2 ? transparency[2] : 0;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    // libpng derives the row length from the IHDR width, depth and colour type; width 3 at 2-bit
    // palette gives 1 byte. `rows` must hold rowBytes × height bytes.
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        pointers.push_back(const_cast<png_bytep>(rows.data()) + rowBytes * y);
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string JpegFile(int components, int width, int height, const std::vector<uint8_t>& pixels) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must follow the colour-space assignment.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Input rows are tightly packed: for width 8 with 3 components, each scanline starts 24
        // bytes after the previous one.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data()) +
                       static_cast<size_t>(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress. The buffer was allocated by
    // libjpeg, so it is freed here once copied.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

MountedFolder::MountedFolder(const std::string& mountPoint) : point(mountPoint) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiln-pictures-XXXXXX").string();
    // mkdtemp replaces the X's in place; if it fails, `folder` is left empty.
    folder = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    Kiln::Vfs::Init();
    Kiln::Vfs::MountNative(folder, point, 0);
}

MountedFolder::~MountedFolder() {
    // The VFS is shut down before the directory is removed. Removal errors are ignored.
    Kiln::Vfs::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string MountedFolder::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path file = std::filesystem::path(folder) / name;
    // Parent directories are created, so a name like "a/b.png" works and returns
    // "pictures/a/b.png" with the default mount point.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return point + name;
}

void MountedFolder::Remove(const std::string& name) const {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(folder) / name, ignored);
}

} // namespace GraphicsTest
