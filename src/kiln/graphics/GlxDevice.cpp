/*
 * Drives OpenGL drawing on the window that SDL 1.2 opened with SDL_OPENGL. Screen size comes from
 * SDL's video surface, presenting swaps SDL's buffers, and offscreen targets are framebuffer
 * objects on that same context. Each framebuffer call first asks HasFramebufferObjects; when that
 * is false, offscreen drawing reports OFFSCREEN_NONE, InitOffscreenTarget fails, and binding or
 * deleting does nothing.
 */
#include "kiln/graphics/GlxDevice.h"

#include "kiln/core/Log.h"

#include <GL/glew.h>

#include <SDL/SDL.h>

#include <algorithm>

namespace Kiln {

namespace {

bool HasFramebufferObjects() {
    // True only when GlesDevice::EnsureExtensions succeeds and all five framebuffer entry points
    // resolved through GLEW are non-null. It is tested on every call rather than cached.
    return GlesDevice::EnsureExtensions() && glGenFramebuffers != nullptr && glBindFramebuffer != nullptr &&
           glFramebufferTexture2D != nullptr && glCheckFramebufferStatus != nullptr &&
           glDeleteFramebuffers != nullptr;
}

const char* FramebufferStatusName(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_UNDEFINED:
        return "GL_FRAMEBUFFER_UNDEFINED";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    // Any status not listed, including codes from newer headers, is reported under the generic
    // incomplete name.
    default:
        return "GL_FRAMEBUFFER_INCOMPLETE";
    }
}

} // namespace

// A screenScale of 0 or less is stored as 1. Panics unless SDL already has a video surface opened
// with SDL_OPENGL, and this is checked before EnsureExtensions runs.
GlxDevice::GlxDevice(int screenScale) : scale(std::max(screenScale, 1)) {
    const SDL_Surface* surface = SDL_GetVideoSurface();
    if (!surface || !(surface->flags & SDL_OPENGL)) {
        KILN_PANIC("GlxDevice: Can't create context");
    }
    EnsureExtensions();
}

GlxDevice::~GlxDevice() = default;

bool GlxDevice::GetScreenSize(int& width, int& height) const {
    const SDL_Surface* surface = SDL_GetVideoSurface();
    if (!surface) {
        return false;
    }
    width = surface->w;
    height = surface->h;
    return true;
}

// The target is ignored; the window's buffers are swapped whatever is passed.
void GlxDevice::PresentTarget(RenderTarget&) {
    SDL_GL_SwapBuffers();
}

bool GlxDevice::CheckError(const char* message, const char* file, int line) {
    if (!HasFramebufferObjects()) {
        return true;
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        return true;
    }
    NarrowString report = NarrowString(message) + ": " + FramebufferStatusName(status);
    KilnMsg(FormatReport("GLX", nullptr, file, line, report).c_str());
    // The status name is logged before Panic is called with the caller's message, so it stays in
    // the log.
    Panic(file, line, message);
}

int GlxDevice::OffscreenType() const {
    return HasFramebufferObjects() ? OFFSCREEN_FRAMEBUFFER : OFFSCREEN_NONE;
}

bool GlxDevice::InitOffscreenTarget(RenderTarget& target, unsigned texture) {
    if (!HasFramebufferObjects() || texture == 0) {
        return false;
    }
    // A zero name from glGenFramebuffers panics. Only a missing extension or texture 0 makes this
    // method return false.
    glGenFramebuffers(1, &target.framebuffer);
    if (target.framebuffer == 0) {
        KILN_PANIC("GlxDevice: Can't create framebuffer");
    }
    // The new framebuffer is left bound. The texture becomes colour attachment 0 at mip level 0,
    // and an incomplete result panics inside CheckError instead of returning false.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    CheckError("GlxDevice: Can't create framebuffer", __FILE__, __LINE__);
    return true;
}

void GlxDevice::BindTarget(RenderTarget* target) {
    if (HasFramebufferObjects()) {
        // A null target binds 0, which is the window's own framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer : 0);
    }
}

void GlxDevice::DestroyTarget(RenderTarget& target) {
    if (target.framebuffer != 0 && HasFramebufferObjects()) {
        glDeleteFramebuffers(1, &target.framebuffer);
        // Zeroing the name makes a second call do nothing.
        target.framebuffer = 0;
    }
}

} // namespace Kiln
