// The console and the gauges on the screen.
#include "kiln/debug/ConsoleFont.h"
#include "kiln/debug/DebugOverlay.h"

#include "kiln/graphics/GfxContext.h"
#include "kiln/vfs/PosixFile.h"

#include <algorithm>
#include <cstdio>

namespace Kiln {

namespace {

using ConsoleFont::kGlyphHeight;
using ConsoleFont::kGlyphWidth;

// The veil is three-quarters opaque black over the whole screen, so the game still shows dimly
// behind the console.
constexpr Color kVeil{0, 0, 0, 192};
constexpr Color kPlotBand{0, 0, 0, 128};
constexpr Color kCurve{96, 224, 96, 255};
constexpr Color kFrame{96, 96, 96, 255};
// The band is the bottom 100 pixels; each plot starts at height − 90 and is 80 tall, leaving 10
// pixels above and below it within the band.
constexpr int kPlotBandHeight = 100;
constexpr int kPlotMargin = 10;
constexpr int kPlotHeight = 80;

NarrowString Formatted(const char* format, long long value) {
    char text[64];
    // snprintf truncates at 63 characters and always ends the text, so the buffer cannot overflow.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

void DebugOverlay::Draw(GfxContext& context) {
    TakePendingLines();
    // While the console is open it replaces the gauges rather than drawing over them.
    if (open) {
        DrawConsole(context);
    } else {
        DrawGauges(context);
    }
}

void DebugOverlay::DrawText(GfxContext& context, int x, int y, const NarrowString& text) {
    // Without a font or its context, no text is drawn at all.
    GfxContext* glyphs = font ? font->GetContext() : nullptr;
    if (!glyphs) {
        return;
    }
    const int scale = TextScale();
    for (unsigned char character : text) {
        if (character == '\t') {
            // A tab moves two cells without drawing anything.
            x += 2 * kGlyphWidth * scale;
            continue;
        }
        int glyph = ConsoleFont::GlyphOf(character);
        // White on black: added, the black of the cell leaves what lies beneath. The font's
        // texture is sampled nearest, so a doubled glyph stays sharp.
        context.Blit(Rect{x, y, kGlyphWidth * scale, kGlyphHeight * scale}, *glyphs,
                     Rect{glyph * kGlyphWidth, 0, kGlyphWidth, kGlyphHeight}, BLEND_ADD);
        x += kGlyphWidth * scale;
    }
}

void DebugOverlay::DrawConsole(GfxContext& context) {
    int width = context.GetWidth();
    int height = context.GetHeight();
    context.FillRect(Rect{0, 0, width, height}, kVeil, BLEND_ALPHA);
    View view = Layout(height);
    const int cellWidth = kGlyphWidth * TextScale();
    const int lineHeight = kGlyphHeight * TextScale();
    for (int i = 0; i < view.shown; ++i) {
        // Layout chooses the first output line, the count shown and where the first one is drawn;
        // the loop only reads within that range.
        const NarrowString& line = output[static_cast<size_t>(view.first + i)];
        int y = view.top + i * lineHeight;
        if (horizontalScroll > 0) {
            // Clamping makes a line shorter than the scroll show only "<".
            size_t from = std::min(line.size(), static_cast<size_t>(horizontalScroll));
            DrawText(context, 0, y, "<" + line.substr(from));
        } else {
            DrawText(context, 0, y, line);
        }
    }
    if (view.above) {
        DrawText(context, 0, 0, " ^^^");
    }
    if (view.below) {
        // The down marker sits on the line above the input line.
        DrawText(context, 0, height - 2 * lineHeight, " vvv");
    }
    DrawText(context, 0, height - lineHeight, "> " + input);
    if (cursorTimer > 0) {
        // The cursor comes after the two cells of "> " and the input; with input "ab" it starts
        // four cells in. It is drawn only while cursorTimer is positive, as a bar TextScale pixels
        // tall on the bottom row.
        int x = cellWidth * static_cast<int>(input.size()) + 2 * cellWidth;
        context.FillRect(Rect{x, height - TextScale(), cellWidth, TextScale()}, kWhite, BLEND_OPAQUE);
    }
}

void DebugOverlay::DrawGauges(GfxContext& context) {
    int width = context.GetWidth();
    int height = context.GetHeight();
    // Gauge texts run left to right along the top; each one shown moves the next by a fixed width
    // times the text scale.
    int x = 0;
    if (gauges[kFpsText]) {
        DrawText(context, x, 0, Formatted("FPS: %lli", static_cast<long long>(fps.WholeRate())));
        x += 80 * TextScale();
    }
    if (gauges[kMemoryText]) {
        DrawText(context, x, 0, Formatted("MEM: %lliKB", static_cast<long long>(ResidentKilobytes())));
        x += 110 * TextScale();
    }
    if (gauges[kVideoMemoryText]) {
        DrawText(context, x, 0, "VRAM: 0KB"); // not measured on this platform
    }
    // The exchange clears the flag as it reads it, so the icon shows only on draws that follow
    // fresh activity.
    if (gauges[kDiskIndicator] && diskActivity.exchange(false, std::memory_order_relaxed) && diskIcon) {
        context.Blit(Point{width - diskIcon->GetWidth(), height - diskIcon->GetHeight()},
                     *diskIcon->GetContext(), BLEND_OPAQUE);
    }
    static const char* const kTitles[kPlotCount] = {"FPS", "MEM KB", "VRAM KB"};
    static const int kLabelShifts[kPlotCount] = {16, 0, 0}; // the frame rate is sampled in 16.16
    int shownPlots =
        static_cast<int>(std::count_if(plots.begin(), plots.end(), [](auto& plot) { return plot; }));
    if (shownPlots == 0) {
        return;
    }
    context.FillRect(Rect{0, height - kPlotBandHeight, width, kPlotBandHeight}, kPlotBand, BLEND_ALPHA);
    // Plots shown split the width evenly in kind order; at width 768 with two, each gets 384, so
    // the areas start at 10 and 394 and are 364 wide.
    int share = width / shownPlots;
    int index = 0;
    for (int kind = 0; kind < kPlotCount; ++kind) {
        if (plots[kind]) {
            Rect area{kPlotMargin + index * share, height - 90, share - 2 * kPlotMargin, kPlotHeight};
            DrawPlot(context, *plots[kind], kTitles[kind], kLabelShifts[kind], area);
            ++index;
        }
    }
}

void DebugOverlay::DrawPlot(GfxContext& context, const DebugPlot& plot, const char* title, int labelShift,
                            const Rect& area) {
    // An area under 2 pixels would make the height − 1 and width − 1 scales zero or negative, so
    // nothing is drawn.
    if (area.width < 2 || area.height < 2) {
        return;
    }
    context.DrawRect(area, kFrame, BLEND_OPAQUE);
    const std::deque<int64_t>& samples = plot.Samples();
    if (!samples.empty()) {
        int64_t lower = plot.Lower();
        int64_t range = std::max<int64_t>(plot.Upper() - lower, 1);
        int bottom = area.y + area.height - 1;
        auto yOf = [&](int64_t value) {
            // Values are clamped between the eased bounds and scaled onto height − 1; with lower
            // 0, upper 60 and height 80, a value of 30 rises 30 × 79 / 60 = 39 pixels.
            int64_t rise = (std::clamp(value - lower, int64_t{0}, range) * (area.height - 1)) / range;
            return bottom - static_cast<int>(rise);
        };
        // The newest sample at the right edge, one sample per step of the window's width.
        auto xOf = [&](size_t i) {
            // The step stays fixed at (width − 1) / 99 for kCapacity 100, so until the window
            // fills, the curve covers only the right part of the area.
            size_t fromEnd = samples.size() - 1 - i;
            return area.x + area.width - 1 -
                   static_cast<int>(fromEnd * static_cast<size_t>(area.width - 1) /
                                    (DebugPlot::kCapacity - 1));
        };
        for (size_t i = 1; i < samples.size(); ++i) {
            context.DrawLine(Point{xOf(i - 1), yOf(samples[i - 1])}, Point{xOf(i), yOf(samples[i])}, kCurve,
                             BLEND_OPAQUE);
        }
        // The label shows the newest sample in whole units after the shift.
        NarrowString label = NarrowString(title) + " " + std::to_string(samples.back() >> labelShift);
        DrawText(context, area.x + 2, area.y + 2, label);
    } else {
        DrawText(context, area.x + 2, area.y + 2, title);
    }
}

} // namespace Kiln
