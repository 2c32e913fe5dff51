/*
 * Caches the drawing state of the single OpenGL context (blend mode, textures bound per unit,
 * enabled units, colour array, current target) so that drawers reach OpenGL only with changes.
 * Contexts register here, which lets FlushUsersOf find every pending batch that reads a texture
 * before that texture's picture changes. Targets are made, bound and destroyed through the
 * platform's virtual calls, and targetKnown records whether currentTarget still matches what is
 * bound. InvalidateState drops every cached value, so the next UseBlend, UseTexture,
 * UseColorArray, MakeCurrent and EnsureFixedState calls reach OpenGL again.
 */
#include "kiln/graphics/GlesDevice.h"

#include "kiln/core/Log.h"
#include "kiln/graphics/GlError.h"
#include "kiln/graphics/GlesContext.h"

#include <GL/glew.h>

#include <algorithm>

namespace Kiln {

namespace {

// glewInit's first success, kept for the process: extension entry points do not change while
// the process runs.
bool extensionsLoaded = false;

} // namespace

GlesDevice::~GlesDevice() = default;

bool GlesDevice::EnsureExtensions() {
    if (!extensionsLoaded) {
        // A failure leaves the flag false, so a later call runs glewInit again.
        extensionsLoaded = glewInit() == GLEW_OK;
    }
    return extensionsLoaded;
}

bool GlesDevice::HasMultitexture() {
    // This stays false until EnsureExtensions has succeeded, and CreateTarget calls
    // EnsureExtensions first for that reason.
    return extensionsLoaded && glActiveTexture != nullptr && glClientActiveTexture != nullptr;
}

SmartPtr<GfxContext> GlesDevice::CreateContext(int kind, int format, int width, int height, int flags,
                                               const Palette* palette) {
    return MakeShared<GlesContext>(*this, kind, format, width, height, flags, palette);
}

std::unique_ptr<RenderTarget> GlesDevice::CreateTarget(GlesContext& context, int kind) {
    EnsureExtensions();
    auto target = std::make_unique<RenderTarget>();
    // The screen target stays non-offscreen with its sizes unset; the platform binds the window
    // for it.
    if (kind & CONTEXT_SCREEN) {
        return target;
    }
    target->offscreen = true;
    // It is sized to the power-of-two texture, not to the context's own width and height.
    target->width = context.GetDescriptionRef().textureWidth;
    target->height = context.GetDescriptionRef().textureHeight;
    if (OffscreenType() == OFFSCREEN_NONE || !InitOffscreenTarget(*target, context.TextureName())) {
        KILN_PANIC("GlesDevice: Offscreen surface not supported");
    }
    // Making the target bound whatever was bound before.
    targetKnown = false;
    return target;
}

void GlesDevice::FreeTarget(std::unique_ptr<RenderTarget> target) {
    if (!target) {
        return;
    }
    // Forgetting the pointer matters because a target allocated later at the same address would
    // otherwise compare equal and never be bound.
    if (currentTarget == target.get()) {
        currentTarget = nullptr;
        targetKnown = false;
    }
    if (target->offscreen) {
        DestroyTarget(*target);
        targetKnown = false;
    }
}

// Returns false only when the cache still holds this very target. The first call after
// InvalidateState or CreateTarget always binds.
bool GlesDevice::MakeCurrent(RenderTarget* target) {
    if (targetKnown && target == currentTarget) {
        return false;
    }
    BindTarget(target);
    currentTarget = target;
    targetKnown = true;
    ++Statistics().targetSwitches;
    return true;
}

void GlesDevice::PrepareTexture(GlesContext& context) {
    if (context.HasPendingDrawing()) {
        context.FlushDrawer();
    }
    context.UploadKeptPixels();
}

void GlesDevice::FinishTexture(GlesContext&) {}

void GlesDevice::AddContext(GlesContext* context) {
    contexts.push_back(context);
}

void GlesDevice::RemoveContext(GlesContext* context) {
    // Removes every entry for the context; a context not registered changes nothing.
    contexts.erase(std::remove(contexts.begin(), contexts.end(), context), contexts.end());
    // Its texture may have been bound; OpenGL unbinds a deleted texture.
    state.texturesKnown = false;
}

// The drawer of the caller's own context is passed as `except`. Texture 0 stands for none, so no
// batch can use it.
void GlesDevice::FlushUsersOf(unsigned texture, const GlesDrawer* except) {
    if (texture == 0) {
        return;
    }
    for (GlesContext* context : contexts) {
        GlesDrawer* drawer = context->Drawer();
        if (drawer && drawer != except && drawer->Uses(texture)) {
            // Flushing makes that drawer's own target current, so the current target may change
            // here.
            drawer->Flush();
        }
    }
}

void GlesDevice::UseBlend(int mode) {
    // The cached blend starts at -1, so the first call always reaches OpenGL.
    if (mode == state.blend) {
        return;
    }
    state.blend = mode;
    switch (mode) {
    case BLEND_ALPHA:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BLEND_ADD_ALPHA:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case BLEND_ADD:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BLEND_MULTIPLY:
        glEnable(GL_BLEND);
        // Result = destination × source.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    case BLEND_DOUBLE_MULTIPLY:
        glEnable(GL_BLEND);
        // Result = destination × source + source × destination, which is twice the product.
        glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
        break;
    case BLEND_PREMULTIPLIED:
        glEnable(GL_BLEND);
        // Result = source + destination × (1 − source alpha), so source colours must already be
        // scaled by alpha (see GlesContext::VertexColor).
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    default: // opaque copy, and modes that do not exist
        glDisable(GL_BLEND);
        break;
    }
}

void GlesDevice::UseTexture(int unit, unsigned texture) {
    // Without multitexture, requests for unit 1 are ignored, so a mask is simply not applied.
    if (unit == 1 && !HasMultitexture()) {
        return;
    }
    if (!state.texturesKnown) {
        // ~0u matches no texture name and -1 marks the enabled units as unknown, so the next
        // request reaches OpenGL.
        state.textures[0] = state.textures[1] = ~0u;
        state.enabledUnits = -1;
        state.texturesKnown = true;
    }
    bool enable = texture != 0;
    int bit = 1 << unit;
    bool enabledNow = state.enabledUnits >= 0 && (state.enabledUnits & bit) != 0;
    bool unitKnown = state.enabledUnits >= 0;
    // The texture-switch count follows changes of unit 0's texture between batches, even when the
    // binding is already cached.
    if (unit == 0 && enable && texture != state.lastBatchTexture) {
        ++Statistics().textureSwitches;
        state.lastBatchTexture = texture;
    }
    // A disabled unit needs no matching binding, so only enabling compares the texture.
    if (unitKnown && enabledNow == enable && (!enable || state.textures[unit] == texture)) {
        return;
    }
    if (HasMultitexture()) {
        // Texture-coordinate arrays are client state per unit, so both the server and client
        // selectors must point at the unit.
        glActiveTexture(GL_TEXTURE0 + unit);
        glClientActiveTexture(GL_TEXTURE0 + unit);
    }
    if (enable) {
        if (state.textures[unit] != texture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            state.textures[unit] = texture;
        }
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (state.enabledUnits < 0) {
        state.enabledUnits = 0;
    }
    state.enabledUnits = enable ? (state.enabledUnits | bit) : (state.enabledUnits & ~bit);
    // Unit 0 is left active again, so later calls that select no unit act on unit 0.
    if (HasMultitexture() && unit != 0) {
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
    }
}

void GlesDevice::BindForUpload(unsigned texture) {
    if (!state.texturesKnown) {
        // Fills the cache the same way UseTexture does, which also disables unit 0. The binding is
        // then forced because the cached name is ~0u.
        UseTexture(0, 0);
    }
    if (HasMultitexture()) {
        glActiveTexture(GL_TEXTURE0);
    }
    if (state.textures[0] != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        state.textures[0] = texture;
    }
}

void GlesDevice::UseColorArray(bool enabled) {
    // -1 means unknown and matches neither 0 nor 1, so the first call always reaches OpenGL.
    if (state.colorArray == (enabled ? 1 : 0)) {
        return;
    }
    state.colorArray = enabled ? 1 : 0;
    if (enabled) {
        glEnableClientState(GL_COLOR_ARRAY);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
}

void GlesDevice::InvalidateState() {
    // currentTarget is kept, but with targetKnown false the next MakeCurrent binds it even when it
    // is the same target.
    state = SharedState{};
    targetKnown = false;
    fixedStateSet = false;
}

void GlesDevice::SetUpFixedState() {
    glShadeModel(GL_SMOOTH);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Alignment 1 lets rows of any byte width be uploaded and read back without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    int units = HasMultitexture() ? 2 : 1;
    for (int unit = 0; unit < units; ++unit) {
        if (HasMultitexture()) {
            glActiveTexture(GL_TEXTURE0 + unit);
        }
        // Texture coordinates are in 1/16384 of the texture.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // Converts the 2.14 vertex texture coordinates back to 0..1: 16384 becomes 1.0.
        glScalef(1.0f / 16384.0f, 1.0f / 16384.0f, 1.0f);
        if (unit == 0) {
            // The texture tinted by the vertex colour.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        } else {
            // The mask: the colour of unit 0, the alpha of the mask's own texture.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        }
    }
    if (HasMultitexture()) {
        glActiveTexture(GL_TEXTURE0);
    }
    glMatrixMode(GL_MODELVIEW);
    fixedStateSet = true;
}

int GlesDevice::MaxTextureSize() {
    if (maxTextureSize == 0) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        // Without a context the query gives nothing; OpenGL promises at least 64.
        maxTextureSize = size > 0 ? size : 64;
    }
    return maxTextureSize;
}

} // namespace Kiln
