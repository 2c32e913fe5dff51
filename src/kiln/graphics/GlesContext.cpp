/*
 * Implements the OpenGL drawing context. Construction sizes the picture (the screen to the window,
 * other textures to power-of-two sizes), allocates its texture and, for drawers, a drawer and a
 * render target from the device. The dither, clip and filter setters first draw the pending batch,
 * so earlier drawing keeps the old state. They touch OpenGL directly only when this context's
 * target is current; otherwise ApplyTargetState sets that state once the target is made current.
 * Before a texture changes through a clear, upload, copy or delete, the device flushes the batches
 * that draw from it. Pictures on an offscreen target or filled by CopyTo are stored upside down,
 * and uploads flip their rows to match.
 */
#include "kiln/graphics/GlesContext.h"

#include "kiln/core/Log.h"
#include "kiln/graphics/GlError.h"
#include "kiln/graphics/GlesDevice.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

namespace Kiln {

namespace {

// Finds the smallest power of two not below `size`, capped at 1 << 30 so the shift cannot
// overflow; for example, 300 gives 512, and both 0 and 1 give 1.
int PowerOfTwoAtLeast(int size) {
    int power = 1;
    while (power < size && power < (1 << 30)) {
        power <<= 1;
    }
    return power;
}

// The part of `rect` inside a width × height picture.
Rect Intersect(const Rect& rect, int width, int height) {
    // The right and bottom edges are computed in 64 bits so that x + width cannot overflow. For
    // example, {-10, 5, 50, 20} in a 32 × 16 picture gives right min(40, 32) = 32 and bottom
    // min(25, 16) = 16, so the result is {0, 5, 32, 11}. A rectangle wholly outside the picture
    // gets a zero width or height.
    int left = std::max(rect.x, 0);
    int top = std::max(rect.y, 0);
    int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, width);
    int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, height);
    return {left, top, static_cast<int>(std::max<int64_t>(right - left, 0)),
            static_cast<int>(std::max<int64_t>(bottom - top, 0))};
}

// How OpenGL keeps a texture of `format`. Everything but alpha-only pictures is kept as 8-bit
// RGBA: the software rasteriser samples it fastest, pictures drawn into need a colour-renderable
// format, and the colours drawn are the same. Alpha-only pictures stay alpha so that drawing
// them with a colour gives that colour.
GLint InternalFormat(int format) {
    return format == PIXEL_ALPHA ? GL_ALPHA8 : GL_RGBA8;
}

} // namespace

GlesContext::GlesContext(GlesDevice& owner, int kind, int format, int width, int height, int flags,
                         const Palette* colors)
    : device(&owner) {
    // The format is checked before anything is registered with the device.
    if (!Pixels::IsValid(format)) {
        KILN_PANIC("GlesContext: Wrong pixel format");
    }
    description.kind = kind;
    description.format = format;
    description.flags = flags;
    // Negative sizes become 0; for the screen, SizeScreen replaces them below.
    description.width = std::max(width, 0);
    description.height = std::max(height, 0);
    // At most 256 palette entries are kept; a shorter palette is copied whole.
    if (colors) {
        palette.assign(colors->begin(), colors->begin() + std::min<size_t>(colors->size(), 256));
    }
    // The context joins the device's list here, and the destructor removes it as its last step.
    device->AddContext(this);
    if (kind & CONTEXT_SCREEN) {
        SizeScreen();
    } else if (kind & CONTEXT_TEXTURE) {
        // For example, a 300 × 200 image is held in a 512 × 256 texture, while its width and
        // height stay 300 × 200.
        description.textureWidth = PowerOfTwoAtLeast(description.width);
        description.textureHeight = PowerOfTwoAtLeast(description.height);
        if (kind & CONTEXT_DRAWER) {
            // A picture drawn into is a framebuffer's colour buffer, which OpenGL limits.
            int largest = device->MaxTextureSize();
            description.textureWidth = std::min(description.textureWidth, largest);
            description.textureHeight = std::min(description.textureHeight, largest);
            // When the cap is below the picture's size, the picture shrinks to the cap as well, so
            // its width never exceeds its texture width.
            description.width = std::min(description.width, largest);
            description.height = std::min(description.height, largest);
        }
        AllocateTexture();
    }
    if (kind & CONTEXT_DRAWER) {
        drawer = std::make_unique<GlesDrawer>(*this, *device);
        target = device->CreateTarget(*this, kind);
        // Only an offscreen target makes the picture upside down; the window's picture is not
        // flipped.
        upsideDown = target && target->offscreen;
    }
    // The clip starts as the whole picture, using the size that SizeScreen or the texture cap has
    // just fixed.
    clip = {0, 0, description.width, description.height};
}

GlesContext::~GlesContext() {
    // Batches elsewhere that still draw from this picture are drawn while it exists.
    device->FlushUsersOf(texture, drawer.get());
    // The texture is deleted only after the flush above has drawn the batches that read it.
    device->FreeTarget(std::move(target));
    if (texture != 0) {
        glDeleteTextures(1, &texture);
    }
    device->RemoveContext(this);
}

bool GlesContext::IsTurned() const {
    // Only the screen follows the device's orientation; every other context reports 1, so it is
    // never turned.
    int orientation = Orientation();
    return orientation == 2 || orientation == 8;
}

int GlesContext::Orientation() const {
    return (description.kind & CONTEXT_SCREEN) ? device->GetOrientation() : 1;
}

bool GlesContext::SizeScreen() {
    int width = 0;
    int height = 0;
    // Without a window, or with an empty one, the previous size stays and false is returned.
    if (!device->GetScreenSize(width, height) || width <= 0 || height <= 0) {
        return false;
    }
    // For example, a 1280 × 720 window at scale 2 gives a 640 × 360 picture, and the window pixels
    // are kept for the viewport and scissor. A scale below 1 counts as 1, and each side is at
    // least 1.
    int scale = std::max(device->GetScreenScale(), 1);
    screenPixelsWide = width;
    screenPixelsHigh = height;
    description.width = std::max(width / scale, 1);
    description.height = std::max(height / scale, 1);
    return true;
}

void GlesContext::AllocateTexture() {
    glGenTextures(1, &texture);
    device->BindForUpload(texture);
    // Filtering starts as nearest, which matches filter = 0; SetFilter later changes both filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Pixels::GlLayout layout = Pixels::Layout(description.format);
    int textureWidth = description.textureWidth;
    int textureHeight = description.textureHeight;
    // Null data only reserves storage for the whole power-of-two size; its contents are undefined
    // until written.
    glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat(description.format), textureWidth, textureHeight, 0,
                 layout.format, layout.type, nullptr);
    // The padding beyond the picture is cleared, so that linear filtering at the picture's edge
    // blends with transparent black rather than with whatever the memory held.
    int rightWidth = textureWidth - description.width;
    int bottomHeight = textureHeight - description.height;
    if (rightWidth > 0 || bottomHeight > 0) {
        // One buffer of zeros serves both strips, so it is sized for the larger one. For example,
        // for 300 × 200 in 512 × 256, the right strip is 212 × 256 = 54272 pixels and the bottom
        // strip is 300 × 56 = 16800, so the buffer holds 54272 pixels.
        size_t largest =
            std::max(size_t(rightWidth) * textureHeight, size_t(description.width) * bottomHeight);
        std::vector<uint8_t> zeros(largest * layout.bytesPerPixel, 0);
        if (rightWidth > 0) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, description.width, 0, rightWidth, textureHeight, layout.format,
                            layout.type, zeros.data());
        }
        // The right strip already spans the full texture height, so the bottom strip covers only
        // the picture's width.
        if (bottomHeight > 0 && description.width > 0) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, description.height, description.width, bottomHeight,
                            layout.format, layout.type, zeros.data());
        }
    }
    KILN_CHECK_GL();
}

void GlesContext::MakeCurrent() {
    // The viewport, projection, clip and dither are set again only when the device reports that
    // the target was switched.
    if (device->MakeCurrent(target.get())) {
        ApplyTargetState();
    }
}

void GlesContext::ApplyTargetState() {
    device->EnsureFixedState();
    // For the screen, the viewport covers the window pixels while the projection spans the game's
    // pixels (window pixels divided by the scale); other targets use their picture size with scale
    // 1.
    int scale = 1;
    int pixelsWide = description.width;
    int pixelsHigh = description.height;
    if (description.kind & CONTEXT_SCREEN) {
        scale = std::max(device->GetScreenScale(), 1);
        pixelsWide = screenPixelsWide;
        pixelsHigh = screenPixelsHigh;
    }
    glViewport(0, 0, pixelsWide, pixelsHigh);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double width = static_cast<double>(pixelsWide) / scale;
    double height = static_cast<double>(pixelsHigh) / scale;
    // Bottom and top are swapped so that y grows downward from the top left.
    glOrtho(0, width, height, 0, -1, 1);
    // Codes 2, 4 and 8 rotate by 90°, 180° and -90° about the origin, and the translation moves
    // the picture back into view; any other code leaves it unturned.
    switch (Orientation()) {
    case 2:
        glTranslated(width, 0, 0);
        glRotated(90, 0, 0, 1);
        break;
    case 4:
        glTranslated(width, height, 0);
        glRotated(180, 0, 0, 1);
        break;
    case 8:
        glTranslated(0, height, 0);
        glRotated(-90, 0, 0, 1);
        break;
    default:
        break;
    }
    // A window pixel's centre lies inside every primitive that covers the pixel; vertices are in
    // 1/16 pixel.
    glTranslated(0.375 / scale, 0.375 / scale, 0);
    // For example, a vertex at x = 160 lands at 10 game pixels, plus the 0.375 shift.
    glScaled(1.0 / 16, 1.0 / 16, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The clip and dither kept in the fields are sent to OpenGL here. This is how setters called
    // while another target was current take effect.
    if (scissorOn) {
        Rect box = ScissorBox(clip);
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.width, box.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    if (dither) {
        glEnable(GL_DITHER);
    } else {
        glDisable(GL_DITHER);
    }
}

// Converts a clip from top-left game pixels to OpenGL's bottom-left origin in target pixels,
// swapping width and height for codes 2 and 8. For example, at code 1 with height 240, {10, 20,
// 30, 40} gives {10, 240 - 20 - 40 = 180, 30, 40}, which becomes {20, 360, 60, 80} on a screen at
// scale 2.
Rect GlesContext::ScissorBox(const Rect& rect) const {
    int width = description.width;
    int height = description.height;
    int w = std::max(rect.width, 0);
    int h = std::max(rect.height, 0);
    Rect box;
    switch (Orientation()) {
    case 2:
        box = {width - rect.y - h, height - w - rect.x, h, w};
        break;
    case 4:
        box = {width - w - rect.x, rect.y, w, h};
        break;
    case 8:
        box = {rect.y, rect.x, h, w};
        break;
    default:
        box = {rect.x, height - rect.y - h, w, h};
        break;
    }
    int scale = (description.kind & CONTEXT_SCREEN) ? std::max(device->GetScreenScale(), 1) : 1;
    return {box.x * scale, box.y * scale, box.width * scale, box.height * scale};
}

void GlesContext::SetDither(bool value) {
    if (value == dither) {
        return;
    }
    // The pending batch is drawn first so that it keeps the dither it was queued with.
    FlushDrawer();
    dither = value;
    // When another target is current, only the field changes; ApplyTargetState applies it once
    // this target is made current.
    if (target && device->CurrentTarget() == target.get()) {
        if (dither) {
            glEnable(GL_DITHER);
        } else {
            glDisable(GL_DITHER);
        }
    }
}

void GlesContext::ResetClip() {
    FlushDrawer();
    bool turned = IsTurned();
    // A turned context is drawn with width and height swapped, so the full clip swaps them too.
    clip = {0, 0, turned ? description.height : description.width,
            turned ? description.width : description.height};
    scissorOn = false;
    if (target && device->CurrentTarget() == target.get()) {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GlesContext::SetClip(const Rect& rect) {
    bool turned = IsTurned();
    int width = turned ? description.height : description.width;
    int height = turned ? description.width : description.height;
    // For example, on a 320 × 240 context, {-5, 0, 400, 240} covers everything, so the scissor is
    // switched off instead of set.
    if (rect.x <= 0 && rect.y <= 0 && int64_t{rect.x} + rect.width >= width &&
        int64_t{rect.y} + rect.height >= height) {
        ResetClip();
        return;
    }
    FlushDrawer();
    clip = rect;
    scissorOn = true;
    if (target && device->CurrentTarget() == target.get()) {
        Rect box = ScissorBox(clip);
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.width, box.height);
    }
}

void GlesContext::FlushDrawer() {
    if (drawer) {
        drawer->Flush();
    }
}

void GlesContext::Flush(bool hard) {
    FlushDrawer();
    if (hard) {
        glFlush();
    }
}

void GlesContext::Finish() {
    FlushDrawer();
    glFinish();
}

void GlesContext::EndDrawing() {
    // A context without a target, such as an image, has nothing drawn into it.
    if (!target) {
        return;
    }
    MakeCurrent();
    FlushDrawer();
}

bool GlesContext::Begin() {
    if (!drawer || !target) {
        return false;
    }
    // The screen is resized to the window on every Begin; without a window, Begin fails before any
    // target is made current.
    if ((description.kind & CONTEXT_SCREEN) && !SizeScreen()) {
        return false;
    }
    device->MakeCurrent(target.get());
    // ApplyTargetState always runs here, whether or not the target was switched. Clearing
    // scissorOn first makes it disable the scissor, and ResetClip then sets the clip to the whole
    // (possibly turned) picture.
    scissorOn = false;
    ApplyTargetState();
    ResetClip();
    return true;
}

void GlesContext::BeforeChange(const GlesDrawer* except) {
    // Flushes every pending batch that draws from this texture, except the batch of `except`, so
    // that those batches read the picture before it changes.
    device->FlushUsersOf(texture, except);
}

void GlesContext::ClearBuffers(unsigned mask, const Color& color, float depth, int stencil) {
    if (!target) {
        return;
    }
    // This context's own batch and the other batches reading its picture are drawn first, so they
    // see the contents from before the clear. glClear respects the scissor, so only the clip is
    // cleared.
    FlushDrawer();
    BeforeChange(drawer.get());
    MakeCurrent();
    if (mask & GL_COLOR_BUFFER_BIT) {
        glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        // glClear leaves the depth buffer alone while depth writes are masked, so writes are
        // enabled for the clear and masked again afterwards.
        glDepthMask(GL_TRUE);
        glClearDepth(depth);
    }
    if (mask & GL_STENCIL_BUFFER_BIT) {
        glClearStencil(stencil);
    }
    glClear(mask);
    if (mask & GL_DEPTH_BUFFER_BIT) {
        glDepthMask(GL_FALSE);
    }
    KILN_CHECK_GL();
}

void GlesContext::ClearStencil(int stencil) {
    // The colour and depth arguments have no effect here, because their bits are not in the mask.
    ClearBuffers(GL_STENCIL_BUFFER_BIT, {}, 0, stencil);
}

void GlesContext::ClearDepthStencil(float depth, int stencil) {
    ClearBuffers(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, {}, depth, stencil);
}

void GlesContext::ClearDepth(float depth) {
    ClearBuffers(GL_DEPTH_BUFFER_BIT, {}, depth, 0);
}

void GlesContext::ClearAll(const Color& color, float depth, int stencil) {
    ClearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, color, depth, stencil);
}

void GlesContext::ClearColorDepth(const Color& color, float depth) {
    ClearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, color, depth, 0);
}

void GlesContext::Clear(const Color& color) {
    ClearBuffers(GL_COLOR_BUFFER_BIT, color, 0, 0);
}

void GlesContext::SetFilter(int value) {
    // Any non-zero value means linear filtering.
    filter = value != 0 ? 1 : 0;
    // A context without a texture only records the value.
    if (texture == 0) {
        return;
    }
    // Pending batches drawing from this picture keep the filter they were drawn with.
    device->FlushUsersOf(texture, nullptr);
    device->BindForUpload(texture);
    GLint glFilter = filter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
}

void GlesContext::CopyTo(GfxContext& image) {
    auto* destination = dynamic_cast<GlesContext*>(&image);
    // Nothing is copied into the context itself, into a context without a texture, or from a
    // context without a target.
    if (!destination || destination == this || destination->texture == 0 || !target) {
        return;
    }
    FlushDrawer();
    destination->FlushDrawer();
    device->FlushUsersOf(destination->texture, nullptr);
    MakeCurrent();
    // The screen is read in window pixels, and other drawers in their picture size.
    int pixelsWide = (description.kind & CONTEXT_SCREEN) ? screenPixelsWide : description.width;
    int pixelsHigh = (description.kind & CONTEXT_SCREEN) ? screenPixelsHigh : description.height;
    const ContextDescription& into = destination->description;
    // For example, copying a 640 × 480 target into a 300 × 200 image with a 512 × 256 texture
    // gives width 512 and height min(480, 200, 256) = 200, read from row 480 − 200 = 280 upward.
    int width = std::min(pixelsWide, into.textureWidth);
    int height = std::min({pixelsHigh, into.height, into.textureHeight});
    // OpenGL's rows count from the bottom: the copy starts `height` rows from the top, and the
    // copied texture is read upside down.
    device->BindForUpload(destination->texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, pixelsHigh - height, width, height);
    // If the sub-image copy raised an error, the texture is specified again at its full texture
    // size with glCopyTexImage2D. Reading the error here also clears that flag before the check
    // below.
    if (glGetError() != GL_NO_ERROR) {
        Pixels::GlLayout layout = Pixels::Layout(into.format);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, layout.format, 0, pixelsHigh - height, into.textureWidth,
                         into.textureHeight, 0);
    }
    KILN_CHECK_GL();
    // The copy keeps OpenGL's bottom-up row order, so the image is marked upside down, and later
    // uploads follow that.
    destination->upsideDown = true;
}

void GlesContext::UpdatePixels(const void* pixels, const Rect& rect) {
    // Null pixels or an empty rectangle do nothing.
    if (texture == 0 || !pixels || rect.width <= 0 || rect.height <= 0) {
        return;
    }
    Rect inside = Intersect(rect, description.width, description.height);
    if (inside.width <= 0 || inside.height <= 0) {
        return;
    }
    // Drawing already queued into this picture, or queued from it, comes first.
    FlushDrawer();
    device->FlushUsersOf(texture, nullptr);
    // Source rows are rect.width wide even when only part of the rectangle is inside the picture.
    // The stride and the skipped columns therefore locate the first pixel of the part inside.
    size_t stride = Pixels::RowBytes(description.format, rect.width);
    int skipped = inside.x - rect.x;
    const auto* first = static_cast<const uint8_t*>(pixels) + stride * static_cast<size_t>(inside.y - rect.y);
    int format = description.format;
    Pixels::GlLayout layout = Pixels::Layout(format);
    size_t uploadedRow = static_cast<size_t>(inside.width) * layout.bytesPerPixel;
    std::vector<uint8_t> rows(uploadedRow * static_cast<size_t>(inside.height));
    for (int row = 0; row < inside.height; ++row) {
        const uint8_t* source = first + stride * static_cast<size_t>(row);
        uint8_t* out = rows.data() + uploadedRow * static_cast<size_t>(row);
        if (Pixels::IsPalette(format)) {
            // PALETTE4 packs two pixels per byte; for example, skipped = 3 starts at byte 1,
            // nibble 1.
            bool nibbles = format == PIXEL_PALETTE4;
            Pixels::ExpandPalette(format, source + (nibbles ? skipped / 2 : skipped),
                                  nibbles ? skipped % 2 : 0, inside.width, palette, out);
        } else {
            // Other formats are copied unchanged, starting at the byte that RowBytes gives for the
            // skipped columns.
            std::memcpy(out, source + Pixels::RowBytes(format, skipped), uploadedRow);
        }
    }
    // With KeepPixels, the rows go into a full-size copy of the picture and wait for
    // UploadKeptPixels. The resize keeps earlier contents, so successive updates accumulate.
    if (device->KeepPixels()) {
        size_t keptRow = static_cast<size_t>(description.width) * layout.bytesPerPixel;
        keptPixels.resize(keptRow * static_cast<size_t>(description.height));
        for (int row = 0; row < inside.height; ++row) {
            std::memcpy(keptPixels.data() + keptRow * static_cast<size_t>(inside.y + row) +
                            static_cast<size_t>(inside.x) * layout.bytesPerPixel,
                        rows.data() + uploadedRow * static_cast<size_t>(row), uploadedRow);
        }
        keptPending = true;
        return;
    }
    UploadPixels(rows.data(), inside);
}

void GlesContext::UploadPixels(const uint8_t* rows, const Rect& rect) {
    Pixels::GlLayout layout = Pixels::Layout(description.format);
    device->BindForUpload(texture);
    // An upside-down picture is uploaded one row per call, with rows mirrored; for example, with
    // height 100 and rect.y 10, the first row goes to texture row 89.
    if (!upsideDown) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, layout.format, layout.type,
                        rows);
    } else {
        size_t rowBytes = static_cast<size_t>(rect.width) * layout.bytesPerPixel;
        for (int row = 0; row < rect.height; ++row) {
            int textureRow = description.height - 1 - (rect.y + row);
            glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, textureRow, rect.width, 1, layout.format, layout.type,
                            rows + rowBytes * static_cast<size_t>(row));
        }
    }
    KILN_CHECK_GL();
}

void GlesContext::UploadKeptPixels() {
    if (!keptPending || texture == 0) {
        return;
    }
    keptPending = false;
    // The whole picture is uploaded, not only the parts that were updated.
    UploadPixels(keptPixels.data(), {0, 0, description.width, description.height});
}

unsigned GlesContext::GetTexture() {
    if (texture == 0) {
        return 0;
    }
    // The device's PrepareTexture runs on this context before the name is returned.
    device->PrepareTexture(*this);
    return texture;
}

void GlesContext::Present() {
    // Every context's batch is drawn. Only a screen with a target is then presented, after which
    // EndFrame keeps the frame's counts as the last frame and starts new ones.
    FlushDrawer();
    if (!(description.kind & CONTEXT_SCREEN) || !target) {
        return;
    }
    MakeCurrent();
    device->PresentTarget(*target);
    device->EndFrame();
}

} // namespace Kiln
