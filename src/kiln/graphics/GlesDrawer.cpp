/*
 * Gathers primitives into a single batch: Add copies vertices, offsets the indices by the vertices
 * already held, and tracks whether every vertex shares one colour. A batch ends when the state
 * changes or room runs out, and Add draws it before starting the next one. When a new batch
 * begins, the owner is told so that other batches reading this picture are drawn first. Flush
 * clears the counts before making the owner's target current. It then sets blend, colour, vertex
 * and texture state through the device's caches, issues one draw call and adds to the device's
 * statistics.
 */
#include "kiln/graphics/GlesDrawer.h"

#include "kiln/graphics/GlError.h"
#include "kiln/graphics/GlesContext.h"
#include "kiln/graphics/GlesDevice.h"

#include <GL/glew.h>

#include <cstring>

namespace Kiln {

namespace {

// Compares only the four colour bytes, ignoring position and texture coordinates.
bool SameColor(const GlesVertex& a, const GlesVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

GlesDrawer::GlesDrawer(GlesContext& context, GlesDevice& graphicsDevice)
    : owner(context), device(graphicsDevice), vertices(kMaxVertices), indices(kMaxIndices) {}

void GlesDrawer::Add(const BatchState& batchState, const GlesVertex* added, int count,
                     const uint16_t* addedIndices, int addedIndexCount) {
    // An oversized addition is dropped whole, not split across batches.
    if (count <= 0 || count > kMaxVertices || addedIndexCount > kMaxIndices) {
        return;
    }
    if (!batchState.indexed) {
        addedIndexCount = 0;
    }
    // For example, a batch holding 2046 vertices is drawn before a 4-vertex quad, since 2050
    // exceeds 2048.
    if (vertexCount > 0 && (!(batchState == state) || vertexCount + count > kMaxVertices ||
                            indexCount + addedIndexCount > kMaxIndices)) {
        Flush();
    }
    if (vertexCount == 0) {
        state = batchState;
        uniformColor = true;
        // Whoever still has a batch drawing from this picture draws it before the picture
        // changes under it.
        owner.BeforeChange(this);
    }
    std::memcpy(vertices.data() + vertexCount, added, sizeof(GlesVertex) * static_cast<size_t>(count));
    if (uniformColor) {
        for (int i = 0; i < count; ++i) {
            // On the first addition vertices[0] is added[0], so the check covers the new vertices
            // themselves.
            if (!SameColor(added[i], vertices[0])) {
                uniformColor = false;
                break;
            }
        }
    }
    for (int i = 0; i < addedIndexCount; ++i) {
        // Indices are relative to the added vertices: a second quad added at vertexCount 4 gets 4,
        // 5, 6, 5, 6, 7.
        indices[indexCount + i] = static_cast<uint16_t>(vertexCount + addedIndices[i]);
    }
    vertexCount += count;
    indexCount += addedIndexCount;
}

void GlesDrawer::Flush() {
    if (vertexCount == 0) {
        return;
    }
    // Empty the batch first: making the target current may draw other batches, never this one.
    int count = vertexCount;
    int drawnIndices = indexCount;
    vertexCount = 0;
    indexCount = 0;
    owner.MakeCurrent();

    const GlesVertex* first = vertices.data();
    device.UseBlend(state.blend);
    device.UseColorArray(!uniformColor);
    // With one colour, the colour array stays off and the current colour applies to every vertex.
    if (uniformColor) {
        glColor4ub(first->r, first->g, first->b, first->a);
    } else {
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlesVertex), &first->r);
    }
    glVertexPointer(2, GL_SHORT, sizeof(GlesVertex), &first->x);
    device.UseTexture(0, state.texture0);
    if (state.texture0 != 0) {
        if (GlesDevice::HasMultitexture()) {
            glClientActiveTexture(GL_TEXTURE0);
        }
        glTexCoordPointer(2, GL_SHORT, sizeof(GlesVertex), &first->s0);
    }
    device.UseTexture(1, state.texture1);
    if (state.texture1 != 0) {
        glClientActiveTexture(GL_TEXTURE1);
        glTexCoordPointer(2, GL_SHORT, sizeof(GlesVertex), &first->s1);
    }

    DrawStatistics& statistics = device.Statistics();
    int elements = count;
    if (state.indexed) {
        glDrawElements(state.primitive, drawnIndices, GL_UNSIGNED_SHORT, indices.data());
        ++statistics.indexedDrawCalls;
        statistics.indices += drawnIndices;
        // Indexed primitives are counted from the indices, not the vertices: two quads give 12
        // indices, that is 4 triangles.
        elements = drawnIndices;
    } else {
        glDrawArrays(state.primitive, 0, count);
        ++statistics.drawCalls;
    }
    statistics.vertices += count;
    switch (state.primitive) {
    case GL_POINTS:
        statistics.points += elements;
        break;
    case GL_LINES:
        // GL_LINES takes vertices in pairs and triangles take them in threes, so 8 outline
        // vertices count as 4 lines.
        statistics.lines += elements / 2;
        break;
    default:
        statistics.triangles += elements / 3;
        break;
    }
    KILN_CHECK_GL();
}

} // namespace Kiln
