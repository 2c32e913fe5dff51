// CPU time per frame of a typical screen of the game (a full-window background, the three bars
// and six menu rows) drawn through the engine's contexts, against a minimal OpenGL program of
// ours that draws one full-window textured quad per frame; both in one 768 × 1024 window of the
// same process, in alternating blocks of frames so that a busy machine slows both alike. Every
// frame ends with the buffer swap and glFinish, so the rasteriser's threads are counted too.
// Prints the CPU milliseconds per frame of each, the ratio (goal: at most 1.5) and the draw calls
// and texture switches per frame of the screen. The same screen drawn by bare OpenGL, one quad per
// picture, is measured too: it tells the screen's extra pixels from the engine's own work.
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

// Power-of-two textures of our own for the bare programs, filled with the same pictures.
struct BareTexture {
    GLuint name = 0;
    int width = 0;
    int height = 0;
    float right = 1; // the picture's share of the texture
    float bottom = 1;
    bool blend = false;

    BareTexture(int pictureWidth, int pictureHeight, int channels, uint8_t tint)
        : width(pictureWidth), height(pictureHeight), blend(channels == 4) {
        int side = 1;
        while (side < pictureWidth || side < pictureHeight) {
            side *= 2;
        }
        right = static_cast<float>(pictureWidth) / side;
        bottom = static_cast<float>(pictureHeight) / side;
        GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
        std::vector<uint8_t> pixels = Picture(pictureWidth, pictureHeight, channels, tint);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), side, side, 0, format, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pictureWidth, pictureHeight, format, GL_UNSIGNED_BYTE,
                        pixels.data());
    }

    void Draw(int x, int y) const {
        glBindTexture(GL_TEXTURE_2D, name);
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2i(x, y);
        glTexCoord2f(right, 0);
        glVertex2i(x + width, y);
        glTexCoord2f(right, bottom);
        glVertex2i(x + width, y + height);
        glTexCoord2f(0, bottom);
        glVertex2i(x, y + height);
        glEnd();
    }
};

// The state every bare frame starts from: the window, pixel coordinates, one texture unit.
void BeginBareFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4ub(255, 255, 255, 255);
}

void EndBareFrame() {
    SDL_GL_SwapBuffers();
    glFinish();
}

// The minimal program: its own texture and one immediate-mode quad over the window.
struct MinimalQuad {
    BareTexture picture{kWidth, kHeight, 3, 40};

    void Frame() const {
        BeginBareFrame();
        picture.Draw(0, 0);
        EndBareFrame();
    }
};

// The typical screen drawn by bare OpenGL, one immediate-mode quad per picture: what it costs
// more than the minimal program is the screen's extra pixels (bars, blended rows); what the
// engine costs more than it is the engine's own work.
struct BareScreen {
    BareTexture background{kWidth, kHeight, 3, 20};
    BareTexture logo{kWidth, 90, 3, 60};
    BareTexture title{kWidth, 60, 3, 80};
    BareTexture hotkeys{kWidth, 64, 3, 100};
    BareTexture row{560, 56, 4, 120};
    BareTexture highlighted{560, 56, 4, 160};

    void Frame() const {
        BeginBareFrame();
        background.Draw(0, 0);
        logo.Draw(0, 0);
        title.Draw(0, 90);
        for (int i = 0; i < 6; ++i) {
            (i == 2 ? highlighted : row).Draw(104, 200 + i * 70);
        }
        hotkeys.Draw(0, kHeight - 64);
        EndBareFrame();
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
    BareScreen bare;
    for (int i = 0; i < 10; ++i) { // warm all three up
        typical.Frame();
        minimal.Frame();
        bare.Frame();
    }
    double engineSeconds = 0;
    double minimalSeconds = 0;
    double bareSeconds = 0;
    constexpr int kBlock = 10;
    int measured = 0;
    for (; measured < frames; measured += kBlock) {
        double start = CpuSeconds();
        for (int i = 0; i < kBlock; ++i) {
            typical.Frame();
        }
        double second = CpuSeconds();
        for (int i = 0; i < kBlock; ++i) {
            minimal.Frame();
        }
        double third = CpuSeconds();
        for (int i = 0; i < kBlock; ++i) {
            bare.Frame();
        }
        engineSeconds += second - start;
        minimalSeconds += third - second;
        bareSeconds += CpuSeconds() - third;
    }
    typical.Frame();
    const DrawStatistics& last = device.LastFrame();
    std::printf("frames: %d of each, %d x %d window\n", measured, kWidth, kHeight);
    std::printf("typical screen (engine):      %.3f ms CPU per frame\n", engineSeconds * 1000 / measured);
    std::printf("one textured quad (bare):     %.3f ms CPU per frame\n", minimalSeconds * 1000 / measured);
    std::printf("typical screen (bare quads):  %.3f ms CPU per frame\n", bareSeconds * 1000 / measured);
    std::printf("ratio engine / one quad: %.2f (goal at most 1.5)\n", engineSeconds / minimalSeconds);
    std::printf("ratio engine / the same screen bare: %.2f\n", engineSeconds / bareSeconds);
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
