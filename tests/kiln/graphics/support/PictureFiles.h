#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GraphicsTest {

// A PNG file of any colour type and depth from packed rows as libpng takes them. `palette`
// holds RGB triples; `transparency` is the tRNS chunk's bytes (palette alphas, or a grey or RGB
// key as 16-bit values), written when not empty.
std::string PngFile(int colorType, int bitDepth, int width, int height, const std::vector<uint8_t>& rows,
                    const std::vector<uint8_t>& palette = {}, const std::vector<uint16_t>& transparency = {},
                    bool interlaced = false);

// A JPEG file of 1 (grey) or 3 (RGB) components at quality 100.
std::string JpegFile(int components, int width, int height, const std::vector<uint8_t>& pixels);

// A temporary folder mounted into the VFS at `mountPoint` while it lives.
class MountedFolder {
public:
    explicit MountedFolder(const std::string& mountPoint = "pictures/");
    ~MountedFolder();
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    // Writes `name` below the folder; returns its virtual path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    void Remove(const std::string& name) const;
    const std::string& Folder() const { return folder; }

private:
    std::string folder;
    std::string point;
};

} // namespace GraphicsTest
