// CPU time per frame of a typical screen of the game (a full-window background, the three bars
// and six menu rows) drawn through the engine's contexts, against a minimal OpenGL program of
// ours that draws one full-window textured quad per frame; both in one 768 × 1024 window of the
// same process, in alternating blocks of frames so that a busy machine slows both alike. Every
// frame ends with the buffer swap and glFinish, so the rasteriser's threads are counted too.
// Prints the CPU milliseconds per frame of each, the ratio (goal: at most 1.5) and the draw calls
// and texture switches per frame of the screen.
//
// Usage, FRAMES defaulting to 600:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 2048x2304x24 +extension GLX"
//       build-bench/bench/graphics/bench_drawing [FRAMES]
#include "kiln/graphics/GfxContext.h"
#include "kiln/graphics/GlxDevice.h"

#include <GL/glew.h>
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace Kiln;

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// A picture with a vertical gradient, and in RGBA a rounded-looking translucent border.
std::vector<uint8_t> Picture(int width, int height, int channels, uint8_t tint) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = pixels.data() + (static_cast<size_t>(y) * width + x) * channels;
            pixel[0] = static_cast<uint8_t>(tint + y % 64);
            pixel[1] = static_cast<uint8_t>(y * 255 / height);
            pixel[2] = static_cast<uint8_t>(x * 255 / width);
            if (channels == 4) {
                bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
                pixel[3] = edge ? 128 : 230;
            }
        }
    }
    return pixels;
}

SmartPtr<GfxContext> Image(GfxDevice& device, int format, int width, int height, uint8_t tint) {
    SmartPtr<GfxContext> image = device.CreateContext(kImageKind, format, width, height, 0, nullptr);
    std::vector<uint8_t> pixels = Picture(width, height, format == PIXEL_RGBA ? 4 : 3, tint);
    image->UpdatePixels(pixels.data(), {0, 0, width, height});
    return image;
}

// The minimal program: its own texture and one immediate-mode quad over the window.
struct MinimalQuad {
    GLuint texture = 0;

    MinimalQuad() {
        std::vector<uint8_t> pixels = Picture(1024, 1024, 3, 40);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1024, 1024, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }

    void Frame() const {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, kHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glColor4ub(255, 255, 255, 255);
        float right = kWidth / 1024.0f;
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2i(0, 0);
        glTexCoord2f(right, 0);
        glVertex2i(kWidth, 0);
        glTexCoord2f(right, 1);
        glVertex2i(kWidth, kHeight);
        glTexCoord2f(0, 1);
        glVertex2i(0, kHeight);
        glEnd();
        SDL_GL_SwapBuffers();
        glFinish();
    }
};

// The typical screen: background, logo bar, title bar, hotkeys bar, six menu rows.
struct TypicalScreen {
    GlxDevice& device;
    SmartPtr<GfxContext> screen;
    SmartPtr<GfxContext> background, logo, title, hotkeys, row, highlighted;

    explicit TypicalScreen(GlxDevice& graphicsDevice) : device(graphicsDevice) {
        screen = device.CreateContext(kScreenKind, PIXEL_RGB565, -1, -1, 0, nullptr);
        background = Image(device, PIXEL_RGB, kWidth, kHeight, 20);
        logo = Image(device, PIXEL_RGB, kWidth, 90, 60);
        title = Image(device, PIXEL_RGB, kWidth, 60, 80);
        hotkeys = Image(device, PIXEL_RGB, kWidth, 64, 100);
        row = Image(device, PIXEL_RGBA, 560, 56, 120);
        highlighted = Image(device, PIXEL_RGBA, 560, 56, 160);
    }

    void Frame() {
        device.InvalidateState(); // the minimal program's calls in between leave the state unknown
        screen->Begin();
        screen->Blit(Point{0, 0}, *background, GfxContext::PlainBlend(*background));
        screen->Blit(Point{0, 0}, *logo, GfxContext::PlainBlend(*logo));
        screen->Blit(Point{0, 90}, *title, GfxContext::PlainBlend(*title));
        for (int i = 0; i < 6; ++i) {
            GfxContext& picture = i == 2 ? *highlighted : *row;
            screen->Blit(Point{104, 200 + i * 70}, picture, GfxContext::PlainBlend(picture));
        }
        screen->Blit(Point{0, kHeight - 64}, *hotkeys, GfxContext::PlainBlend(*hotkeys));
        screen->Present();
        glFinish();
    }
};

void Measure(GlxDevice& device, int frames) {
    TypicalScreen typical(device);
    MinimalQuad minimal;
    for (int i = 0; i < 10; ++i) { // warm both up
        typical.Frame();
        minimal.Frame();
    }
    double engineSeconds = 0;
    double minimalSeconds = 0;
    constexpr int kBlock = 10;
    int measured = 0;
    for (; measured < frames; measured += kBlock) {
        double start = CpuSeconds();
        for (int i = 0; i < kBlock; ++i) {
            typical.Frame();
        }
        double middle = CpuSeconds();
        for (int i = 0; i < kBlock; ++i) {
            minimal.Frame();
        }
        engineSeconds += middle - start;
        minimalSeconds += CpuSeconds() - middle;
    }
    typical.Frame();
    const DrawStatistics& last = device.LastFrame();
    std::printf("frames: %d of each, %d x %d window\n", measured, kWidth, kHeight);
    std::printf("typical screen (engine):   %.3f ms CPU per frame\n", engineSeconds * 1000 / measured);
    std::printf("one textured quad (bare):  %.3f ms CPU per frame\n", minimalSeconds * 1000 / measured);
    std::printf("ratio: %.2f (goal at most 1.5)\n", engineSeconds / minimalSeconds);
    std::printf("per frame of the screen: %d draw calls, %d texture switches, %d triangles\n",
                last.drawCalls + last.indexedDrawCalls, last.textureSwitches, last.triangles);
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames < 20) {
        frames = 20;
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || !SDL_SetVideoMode(kWidth, kHeight, 16, SDL_HWSURFACE | SDL_OPENGL)) {
        std::fprintf(stderr, "bench_drawing: no OpenGL window: %s\n", SDL_GetError());
        return 1;
    }
    SmartPtr<GlxDevice> device = MakeShared<GlxDevice>(1);
    Measure(*device, frames);
    device.Reset();
    SDL_Quit();
    return 0;
}
