#pragma once

#include <cstdint>
#include <vector>

namespace Kiln {

class GlesContext;
class GlesDevice;

// One vertex as OpenGL reads it, 16 bytes: the position in 1/16 pixel (12.4 fixed point), the
// colour, and the coordinates on texture units 0 and 1 in 1/16384 of the texture (2.14 fixed
// point; the texture matrices scale them back).
struct GlesVertex {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    int16_t s0 = 0;
    int16_t t0 = 0;
    int16_t s1 = 0;
    int16_t t1 = 0;
};
static_assert(sizeof(GlesVertex) == 16);

// What a batch shares: a primitive that differs in any of these ends the batch.
struct BatchState {
    unsigned primitive = 0; // GL_POINTS, GL_LINES or GL_TRIANGLES
    int blend = 0;
    unsigned texture0 = 0; // 0: untextured
    unsigned texture1 = 0; // the mask, 0: none
    bool indexed = false;
    bool operator==(const BatchState&) const = default;
};

// Collects the primitives drawn into a context into one vertex array and one index array and
// draws them with as few OpenGL calls as the state allows. While every vertex of a batch has
// one colour the colour array stays off and the colour is set once.
class GlesDrawer {
public:
    static constexpr int kMaxVertices = 2048;
    static constexpr int kMaxIndices = 4096;

    GlesDrawer(GlesContext& owner, GlesDevice& device);
    GlesDrawer(const GlesDrawer&) = delete;
    GlesDrawer& operator=(const GlesDrawer&) = delete;

    // Adds `count` vertices and, for an indexed state, `indexCount` indices counted from the
    // first of them. The pending batch is drawn first when its state differs or the arrays lack
    // room. At most kMaxVertices vertices and kMaxIndices indices at once.
    void Add(const BatchState& batchState, const GlesVertex* vertices, int count, const uint16_t* indices,
             int indexCount);
    // Draws the pending batch, if any, into the owner's target.
    void Flush();

    bool Empty() const { return vertexCount == 0; }
    // True when the pending batch draws from `texture`.
    bool Uses(unsigned texture) const {
        return vertexCount > 0 && texture != 0 && (state.texture0 == texture || state.texture1 == texture);
    }

private:
    GlesContext& owner;
    GlesDevice& device;
    std::vector<GlesVertex> vertices;
    std::vector<uint16_t> indices;
    int vertexCount = 0;
    int indexCount = 0;
    BatchState state;
    bool uniformColor = true; // every vertex so far has the colour of the first
};

} // namespace Kiln
