#pragma once

#include "kiln/graphics/Surface.h"
#include "kiln/text/FontEx.h"

#include <string>
#include <vector>

namespace TextTest {

// A font picture of a given size without any drawing context: enough to lay text out.
class BlankPicture : public Kiln::Surface {
public:
    BlankPicture(int pictureWidth, int pictureHeight) : width(pictureWidth), height(pictureHeight) {}
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }

private:
    int width;
    int height;
};

struct GlyphSpec {
    unsigned code;
    int width; // cells side by side from x = 0, all `height` high
};

struct PairSpec {
    unsigned left;
    unsigned right;
    int distance;
};

// A description of cells laid left to right in one row of the given height.
std::string Description(const std::vector<GlyphSpec>& glyphs, int height,
                        const std::vector<PairSpec>& pairs = {});

// A font of those glyphs over a blank picture of 1024 × 64.
Kiln::SmartPtr<Kiln::FontEx> MakeFont(const std::vector<GlyphSpec>& glyphs, int height,
                                      const std::vector<PairSpec>& pairs = {});

} // namespace TextTest
