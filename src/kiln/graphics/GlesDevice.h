#pragma once

#include "kiln/graphics/GfxDevice.h"
#include "kiln/graphics/RenderTarget.h"

#include <memory>
#include <vector>

namespace Kiln {

class GlesContext;
class GlesDrawer;

// The OpenGL side of the device: contexts, their targets and textures, and the drawing state
// they share. The platform below it makes the window's target current, presents it, and makes
// the offscreen targets of pictures that are drawn into.
//
// There is one OpenGL context (the window's); every target is drawn through it, so the state
// the drawers set (blending, bound textures) is kept here once and a switch of target is
// followed by the new target's own viewport, projection and clip (the context sets them up).
//
// Main thread only.
class GlesDevice : public GfxDevice {
public:
    ~GlesDevice() override;

    SmartPtr<GfxContext> CreateContext(int kind, int format, int width, int height, int flags,
                                       const Palette* palette) override;

    // The target of `context`: the window for the screen, otherwise an offscreen target over the
    // context's texture. Without an offscreen type an offscreen target is fatal: "GlesDevice:
    // Offscreen surface not supported".
    std::unique_ptr<RenderTarget> CreateTarget(GlesContext& context, int kind);
    void FreeTarget(std::unique_ptr<RenderTarget> target);
    // Makes `target` the one drawn into. True when it was not the current one already: the
    // caller then sets its viewport, projection and clip up again.
    bool MakeCurrent(RenderTarget* target);
    RenderTarget* CurrentTarget() const { return currentTarget; }

    // Brings the texture of `context` up to date before it is drawn from: its own pending
    // drawing is drawn and pixels kept by KeepPixels are uploaded.
    void PrepareTexture(GlesContext& context);
    // Ends the use begun by PrepareTexture (nothing to release with framebuffer objects).
    void FinishTexture(GlesContext& context);

    // Every context registers itself while it lives.
    void AddContext(GlesContext* context);
    void RemoveContext(GlesContext* context);
    // Before the picture behind `texture` changes, every other drawer with a pending batch that
    // draws from it draws that batch.
    void FlushUsersOf(unsigned texture, const GlesDrawer* except);

    // The shared drawing state. Drawers call these before each batch; only changes reach OpenGL.
    void UseBlend(int mode);
    // Binds `texture` (0: none) to texture unit 0 or 1 and enables or disables the unit.
    void UseTexture(int unit, unsigned texture);
    void UseColorArray(bool enabled);
    // Binds `texture` on unit 0 for an upload, leaving the unit's enabling alone.
    void BindForUpload(unsigned texture);
    // The state no batch changes (texture matrices and combiners, shading, pixel alignment),
    // set once for the window's OpenGL context.
    void EnsureFixedState() {
        if (!fixedStateSet) {
            SetUpFixedState();
        }
    }
    // Forgets what the state is, so that the next batch sets all of it (after foreign OpenGL
    // calls, and when the window's context is new).
    void InvalidateState();

    // The largest texture side OpenGL takes.
    int MaxTextureSize();
    // Window pixels per pixel of the screen context (2 with -x2).
    virtual int GetScreenScale() const = 0;
    // Shows the window's back buffer.
    virtual void PresentTarget(RenderTarget& target) = 0;
    // Reports the platform's last error (with `message`, file and line) as fatal; true when
    // there is none.
    virtual bool CheckError(const char* message, const char* file, int line) = 0;

    // Loads OpenGL's extension entry points. Tried again at each call until it once succeeds;
    // the result is kept for the process.
    static bool EnsureExtensions();
    // Whether the texture unit 1 and the multitexture entry points are there.
    static bool HasMultitexture();

protected:
    GlesDevice() = default;

    virtual int OffscreenType() const = 0;
    // Sets an offscreen target up over `texture` (textureWidth × textureHeight); false when it
    // cannot be made.
    virtual bool InitOffscreenTarget(RenderTarget& target, unsigned texture) = 0;
    // Directs drawing to `target` (null: the window).
    virtual void BindTarget(RenderTarget* target) = 0;
    virtual void DestroyTarget(RenderTarget& target) = 0;

private:
    void SetUpFixedState();

    struct SharedState {
        int blend = -1;                // -1: not known
        unsigned textures[2] = {0, 0}; // bound to units 0 and 1
        int enabledUnits = -1;         // bit per unit; -1: not known
        int colorArray = -1;           // -1: not known
        bool texturesKnown = false;
        unsigned lastBatchTexture = 0; // for the texture-switch count
    };

    std::vector<GlesContext*> contexts; // every live context, not owned
    RenderTarget* currentTarget = nullptr;
    bool targetKnown = false;
    SharedState state;
    int maxTextureSize = 0;
    bool fixedStateSet = false;
};

} // namespace Kiln
