// Two figures of the interface's text:
//  1. Typesetting a story log of 2,000 words of marked-up text (bold, italic, paragraphs every
//     forty words) into paragraphs, lines and pages of the log's size, as the play screen's log
//     does when text arrives: milliseconds per log, and per single paragraph added to a log that
//     already holds the 2,000 words.
//  2. CPU per frame of a play-like screen (background, title bar, log pane, five interaction rows)
//     with a full page of log, a title and five row texts, against the same screen without text,
//     in alternating blocks of frames. Text is laid out once and drawn from that layout, so the
//     goal is a ratio of at most 1.3. Every frame ends with the buffer swap and glFinish.
// The fonts are made here: 95 glyphs of 8 to 14 pixels in cells 24 high, like the log fonts.
//
// Usage, FRAMES defaulting to 600:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 2048x2304x24 +extension GLX"
//       build-bench/bench/text/bench_text [FRAMES]
#include "PictureFiles.h"
#include "kiln/graphics/GfxContext.h"
#include "kiln/graphics/GlxDevice.h"
#include "textformat/Paragraph.h"
#include "textformat/Registry.h"
#include "textformat/TextFormatFile.h"
#include "ui/MarkupLayout.h"
#include "ui/TextLabel.h"
#include "ui/UiFonts.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace Kiln;
using Echowood::UI::MarkupLayout;
using Echowood::UI::TextLabel;
using Echowood::UI::UiFonts;

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;
constexpr int kLineHeight = 24;
constexpr Rect kLogArea{34, 170, 700, 480};

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// A font of the printable ASCII codes in a picture 16 cells wide; each glyph is a block of
// coverage inside its cell.
void WriteFont(const GraphicsTest::MountedFolder& files, const std::string& base, int extraWidth) {
    const int cell = 16;
    std::string description = "<font><characters>";
    std::vector<uint8_t> alpha(static_cast<size_t>(16 * cell) * 6 * kLineHeight, 0);
    for (int code = 32; code < 127; ++code) {
        const int index = code - 32;
        const int x = index % 16 * cell;
        const int y = index / 16 * kLineHeight;
        const int width = code == 32 ? 6 : 8 + (code * 7 + extraWidth) % 7;
        description += "<char code='" + std::to_string(code) + "' x='" + std::to_string(x) + "' y='" +
                       std::to_string(y) + "' width='" + std::to_string(width) + "' height='" +
                       std::to_string(kLineHeight) + "'/>";
        for (int row = 6; code != 32 && row < kLineHeight - 5; ++row) {
            for (int column = 1; column < width - 1; ++column) {
                alpha[static_cast<size_t>(y + row) * 16 * cell + static_cast<size_t>(x + column)] = 255;
            }
        }
    }
    description += "</characters><kerning><pair left='65' right='86' distance='2'/>"
                   "<pair left='84' right='111' distance='2'/></kerning></font>";
    files.Write(base + ".xml", description);
    files.Write(base + ".png",
                GraphicsTest::PngFile(PNG_COLOR_TYPE_GRAY, 8, 16 * cell, 6 * kLineHeight, alpha));
}

Kiln::WideString StoryLog(int words) {
    const char16_t* vocabulary[] = {u"the",    u"harbour", u"lamp",  u"glass", u"water",  u"Tarn",    u"and",
                                    u"a",      u"boat",    u"slow",  u"night", u"rope",   u"listens", u"to",
                                    u"keeper", u"of",      u"light", u"cold",  u"voices", u"answer"};
    Kiln::WideString text;
    for (int i = 0; i < words; ++i) {
        if (i > 0) {
            text += i % 40 == 0 ? u"[p]" : u" ";
        }
        const Kiln::WideString word = vocabulary[(i * 7 + i / 3) % 20];
        text += i % 23 == 5 ? u"[b]" + word + u"[/b]" : i % 31 == 9 ? u"[i]" + word + u"[/i]" : word;
    }
    return text;
}

SmartPtr<GfxContext> Picture(GlxDevice& device, int format, int width, int height, uint8_t tint) {
    SmartPtr<GfxContext> image = device.CreateContext(kImageKind, format, width, height, 0, nullptr);
    const int channels = format == PIXEL_RGBA ? 4 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>(channels == 4 && i % 4 == 3 ? 200 : tint + i / 4096 % 32);
    }
    image->UpdatePixels(pixels.data(), {0, 0, width, height});
    return image;
}

// The story log as the play screen keeps it: paragraphs laid out once in the log's width, and a
// page of them (as many as fit the log's height, each with its bottom margin) drawn every frame.
struct LaidOutLog {
    Echowood::TextFormat::Paragraphs paragraphs;
    Echowood::TextFormat::Paragraphs firstPage;

    void Add(const MarkupLayout& layout, const Kiln::WideString& text) {
        Echowood::TextFormat::Paragraphs laid = layout.Lay(text, kLogArea.width);
        paragraphs.insert(paragraphs.end(), laid.begin(), laid.end());
        firstPage.clear();
        int height = 0;
        for (const auto& paragraph : paragraphs) {
            height += paragraph->Height();
            if (height > kLogArea.height && !firstPage.empty()) {
                break;
            }
            firstPage.push_back(paragraph);
        }
    }
    int PageCount() const {
        int pages = paragraphs.empty() ? 0 : 1;
        int height = 0;
        for (const auto& paragraph : paragraphs) {
            if (height > 0 && height + paragraph->Height() > kLogArea.height) {
                ++pages;
                height = 0;
            }
            height += paragraph->Height();
        }
        return pages;
    }
    void Render(GfxContext& context) const { MarkupLayout::Draw(firstPage, context, kLogArea.x, kLogArea.y); }
};

struct PlayLikeScreen {
    GlxDevice& device;
    SmartPtr<GfxContext> screen;
    SmartPtr<GfxContext> background, title, logPane, row, highlighted;
    const LaidOutLog& log;
    TextLabel titleLabel;
    std::vector<TextLabel> rows = std::vector<TextLabel>(5);

    PlayLikeScreen(GlxDevice& graphicsDevice, const LaidOutLog& storyLog, UiFonts& fonts)
        : device(graphicsDevice), log(storyLog) {
        screen = device.CreateContext(kScreenKind, PIXEL_RGB565, -1, -1, 0, nullptr);
        background = Picture(device, PIXEL_RGB, kWidth, kHeight, 20);
        title = Picture(device, PIXEL_RGB, kWidth, 60, 60);
        logPane = Picture(device, PIXEL_RGBA, kLogArea.width, kLogArea.height, 30);
        row = Picture(device, PIXEL_RGBA, 700, 48, 40);
        highlighted = Picture(device, PIXEL_RGBA, 700, 48, 80);
        titleLabel.SetFont(&fonts.Info(UiFonts::TITLE_B));
        titleLabel.SetText(u"The Glass Harbour");
        titleLabel.SetArea({40, 100, 700, 60});
        titleLabel.SetVerticalCentring(true);
        const char16_t* choices[] = {u"Ask the keeper about the lamp", u"Walk down to the water",
                                     u"Listen to the ropes", u"Take the slow boat",
                                     u"Go back to the harbour"};
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].SetFont(&fonts.Info(UiFonts::LOG_NORMAL));
            rows[i].SetText(choices[i]);
            rows[i].SetColour(i == 1 ? Color{255, 214, 120, 255} : Color{180, 198, 214, 255});
            rows[i].SetArea({50, 690 + static_cast<int>(i) * 56, 680, 48});
            rows[i].SetVerticalCentring(true);
        }
    }

    void Frame(bool withText) {
        screen->Begin();
        screen->Blit(Point{0, 0}, *background, GfxContext::PlainBlend(*background));
        screen->Blit(Point{0, 100}, *title, GfxContext::PlainBlend(*title));
        screen->Blit(Point{kLogArea.x, kLogArea.y}, *logPane, GfxContext::PlainBlend(*logPane));
        for (int i = 0; i < 5; ++i) {
            GfxContext& picture = i == 1 ? *highlighted : *row;
            screen->Blit(Point{34, 690 + i * 56}, picture, GfxContext::PlainBlend(picture));
        }
        if (withText) {
            titleLabel.Render(*screen);
            log.Render(*screen);
            for (TextLabel& label : rows) {
                label.Render(*screen);
            }
        }
        screen->Present();
        glFinish();
    }
};

void Measure(GlxDevice& device, int frames) {
    GraphicsTest::MountedFolder files("res/");
    const char* bases[] = {"res/fonts/log_normal", "res/fonts/log_bold", "res/fonts/log_italic",
                           "res/fonts/log_bold_italic", "res/fonts/title_b"};
    for (int i = 0; i < 5; ++i) {
        WriteFont(files, bases[i], i * 3);
    }
    UiFonts fonts;
    Echowood::TextFormat::Registry markup({});
    Echowood::TextFormat::TextFormatFile geometry;
    geometry.leftIndent = 18;
    geometry.bottomMargin = 8;
    const std::array<Echowood::UI::FontInfo*, 4> logFonts{
        &fonts.Info(UiFonts::LOG_NORMAL), &fonts.Info(UiFonts::LOG_BOLD), &fonts.Info(UiFonts::LOG_ITALIC),
        &fonts.Info(UiFonts::LOG_BOLD_ITALIC)};
    const Kiln::WideString story = StoryLog(2000);

    // 1. Typesetting.
    constexpr int kLogs = 20;
    int pages = 0;
    double start = CpuSeconds();
    const MarkupLayout layout(markup, geometry, logFonts, {226, 232, 238, 255});
    for (int i = 0; i < kLogs; ++i) {
        LaidOutLog fresh;
        fresh.Add(layout, story);
        pages = fresh.PageCount();
    }
    const double perLog = (CpuSeconds() - start) / kLogs;
    LaidOutLog log;
    log.Add(layout, story);
    const Kiln::WideString paragraph = StoryLog(40);
    start = CpuSeconds();
    constexpr int kParagraphs = 50;
    for (int i = 0; i < kParagraphs; ++i) {
        log.Add(layout, paragraph);
    }
    const double perParagraph = (CpuSeconds() - start) / kParagraphs;
    std::printf("story log of 2,000 words: %.2f ms CPU to typeset into %d pages of %d x %d\n", perLog * 1000,
                pages, kLogArea.width, kLogArea.height);
    std::printf("one paragraph of 40 words added to it: %.3f ms CPU\n", perParagraph * 1000);

    // 2. Frames with and without text.
    PlayLikeScreen screen(device, log, fonts);
    for (int i = 0; i < 10; ++i) {
        screen.Frame(true);
        screen.Frame(false);
    }
    double withSeconds = 0;
    double withoutSeconds = 0;
    constexpr int kBlock = 10;
    int measured = 0;
    for (; measured < frames; measured += kBlock) {
        const double first = CpuSeconds();
        for (int i = 0; i < kBlock; ++i) {
            screen.Frame(true);
        }
        const double second = CpuSeconds();
        for (int i = 0; i < kBlock; ++i) {
            screen.Frame(false);
        }
        withSeconds += second - first;
        withoutSeconds += CpuSeconds() - second;
    }
    screen.Frame(true);
    const DrawStatistics& last = device.LastFrame();
    size_t glyphs = 0;
    for (const auto& shown : log.firstPage) {
        for (const auto& line : shown->lines) {
            for (const auto& word : line->words) {
                glyphs += word->screenText->Quads().size();
            }
        }
    }
    std::printf("frames: %d of each, %d x %d window; %zu glyphs of log on the page\n", measured, kWidth,
                kHeight, glyphs);
    std::printf("screen with text:    %.3f ms CPU per frame (%d draw calls, %d texture switches)\n",
                withSeconds * 1000 / measured, last.drawCalls + last.indexedDrawCalls, last.textureSwitches);
    std::printf("screen without text: %.3f ms CPU per frame\n", withoutSeconds * 1000 / measured);
    std::printf("ratio with / without: %.2f (goal at most 1.3)\n", withSeconds / withoutSeconds);
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || !SDL_SetVideoMode(kWidth, kHeight, 16, SDL_HWSURFACE | SDL_OPENGL)) {
        std::fprintf(stderr, "bench_text: no OpenGL window: %s\n", SDL_GetError());
        return 2;
    }
    SmartPtr<GlxDevice> device = MakeShared<GlxDevice>(1);
    Measure(*device, frames);
    device.Reset();
    SDL_Quit();
    return 0;
}
