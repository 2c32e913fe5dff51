#pragma once

#include "kiln/app/AppOverlay.h"
#include "kiln/core/Log.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/debug/DebugPlot.h"
#include "kiln/debug/FpsCounter.h"
#include "kiln/graphics/Surface.h"
#include "kiln/lua/Lua.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Kiln {

// One console command: what is typed, what "help" says of it and what it does. The console's
// own commands are rows like any other, and "help" is built from the rows.
struct ConsoleCommand {
    enum class Arguments {
        None,     // the name alone
        Optional, // the name alone or followed by a space and arguments
        Required, // the name followed by a space and arguments; the name alone is answered with its use
    };
    NarrowString name;   // a word, or a word and a sub-command ("plot f")
    NarrowString number; // a short form typed instead ("61"), or empty
    NarrowString usage;  // what help shows after the name ("reg/path value"), or empty
    // Help's text; a line feed continues it on a line of its own. Empty: not listed by help.
    NarrowString help;
    Arguments arguments = Arguments::None;
    // Called with the rest of the line after the name and a space (empty when there is none).
    std::function<void(const NarrowString& arguments)> run;
};

// The developer console and gauges drawn over the game. The back-quote key opens the console: a
// half-transparent black screen with the output above an input line, where a developer types
// commands ("help" lists them). While it is open it takes every key and game time stands still.
// When it is closed it can still draw gauges (frame rate, memory) and plots along the edges.
//
// Text is drawn with a compiled-in 8 × 7 font, so the console works when the game's fonts do not;
// at twice that size while the window is scaled (-x2), or when the "textsize" command asks.
// Every line the console prints also goes to standard error, so that a developer who follows the
// program in a terminal (with a screen reader, say) reads what the screen shows.
//
// Threads: everything runs on the main thread except AppendLine, which the log sink may call from
// any thread; those lines wait in a locked queue until the main thread next looks at the output.
//
// Story scripts that fail are reported here too (this is the scripts' console while it exists):
// their lines join the output. By default that leaves the console closed, so that a player is not
// taken out of the game; with SetOpenOnError the first error of a run opens it (with the
// listener's opening sound), so that an author hears that something went wrong. Escape or the
// console key closes it and gives the keys back; later errors leave it as it is.
class DebugOverlay : public AppOverlay, public ConsoleSink, public ScriptConsole {
public:
    // Told when the console opens and closes, so that a player who cannot see the screen hears it.
    // The game implements it with its interface sounds.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnConsoleOpened() = 0;
        virtual void OnConsoleClosed() = 0;
    };

    // What the closed overlay shows; all off at first.
    enum Gauge : int {
        kFpsText,
        kMemoryText,
        kVideoMemoryText,
        kDiskIndicator,
        kGaugeCount,
    };
    enum PlotKind : int {
        kFpsPlot,
        kMemoryPlot,
        kVideoMemoryPlot,
        kPlotCount,
    };

    // How large the console's text is: the font's own 8 × 7 cells, twice that, or twice that
    // only while the window is scaled (-x2), which is how the console starts.
    enum class TextSize : int { Automatic, Single, Double };

    // What the console shows of its output on a screen of a given height.
    struct View {
        int visible = 0;    // rows for output lines: height / line height - 3
        int first = 0;      // index of the first line shown
        int shown = 0;      // lines shown, from `first` on
        int top = 0;        // y of the first line shown
        bool above = false; // lines hidden above: " ^^^" at the top
        bool below = false; // lines hidden below (scrolled back): " vvv" above the input line
    };

    // Attaches itself to the log sink (whose console switch stays off) and becomes the scripts'
    // console until destroyed.
    // `listener` must outlive the overlay's console use.
    explicit DebugOverlay(Listener& listener);
    ~DebugOverlay() override;
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // AppOverlay.
    bool IsConsoleOpen() const override { return open; }
    void ToggleConsole() override;
    void ConsoleKeyDown(int code) override;
    void ConsoleKeyUp(int code) override;
    void RecordFrameTime(int32_t frameTime) override { Update(frameTime); }
    void Draw(GfxContext& context) override;

    // Every frame, with the frame time before the skew (16.16 s): the cursor blinks while the
    // console is open, the frame-rate counter runs while its text or plot is shown, plots sample.
    void Update(int32_t elapsed);

    // Appends `text`, one line per line-feed-separated part (a final line feed ends the last
    // line rather than starting an empty one). A view scrolled back stays on the same lines.
    void AddLine(const NarrowString& text);
    // The entry of the log sink (any thread; its lines come while logging is switched on) and of
    // the scripts' console: the line joins the output, without an echo on standard error (a
    // failing script's own log line goes wherever the log writes).
    void AppendLine(const NarrowString& line) override;
    // The scripts' console asks for the console to open (any thread): it opens at the next
    // Update when SetOpenOnError allows it and no error has opened it before.
    void Open() override;
    void SetOpenOnError(bool enabled) { openOnError = enabled; }

    // Runs one console line, as Enter does after echoing it.
    void Execute(const NarrowString& line);

    // Adds a command after the console's own, or replaces the one of the same name in its place.
    void RegisterCommand(ConsoleCommand command);
    void UnregisterCommand(const NarrowString& name);
    // What "help" prints: one line per listed command in order, continuation lines indented
    // under the first.
    std::vector<NarrowString> HelpLines() const;

    void SetGaugeShown(Gauge gauge, bool shown) { gauges[gauge] = shown; }
    bool IsGaugeShown(Gauge gauge) const { return gauges[gauge]; }
    bool IsPlotShown(PlotKind kind) const { return plots[kind] != nullptr; }

    const std::vector<NarrowString>& Lines();
    const NarrowString& InputLine() const { return input; }
    int VerticalScroll() const { return verticalScroll; }
    int HorizontalScroll() const { return horizontalScroll; }
    View Layout(int height);
    void SetTextSize(TextSize size) { textSize = size; }
    TextSize GetTextSize() const { return textSize; }
    // Screen pixels per pixel of the font: 1 or 2.
    int TextScale() const;
    int32_t CursorTimer() const { return cursorTimer; }
    const FpsCounter& Fps() const { return fps; }

    // The resident set of this process in kilobytes (0 when it cannot be read).
    static int ResidentKilobytes();

private:
    void TakePendingLines();
    void AppendLines(const NarrowString& text, bool echo);
    void Scroll(int lines);
    // The console's own commands, in the order help lists them.
    std::vector<ConsoleCommand> BuiltInCommands();
    void TogglePlot(PlotKind kind);
    void ListRegistry();
    void ListCallbacks();
    void SetRegistryValue(const NarrowString& arguments);
    void SetTimeSkew(const NarrowString& number);
    void ChooseTextSize(const NarrowString& argument);
    void ListAssets();
    void ToggleAllPlots();

    void DrawConsole(GfxContext& context);
    void DrawGauges(GfxContext& context);
    void DrawPlot(GfxContext& context, const DebugPlot& plot, const char* title, int labelShift,
                  const Rect& area);
    void DrawText(GfxContext& context, int x, int y, const NarrowString& text);

    Listener& listener;
    SmartPtr<Surface> font;     // 96 glyphs of 8 × 7 for the characters 32 to 127
    SmartPtr<Surface> diskIcon; // shown while the disk is busy
    NarrowString input;
    std::vector<NarrowString> output;
    int verticalScroll = 0;   // lines scrolled back from the bottom
    int horizontalScroll = 0; // characters cut from the left
    int32_t cursorTimer = 0;  // 16.16 s; the cursor shows while positive
    bool shift = false;
    bool open = false;
    std::atomic<bool> openOnError{false};   // the first error of a run opens the console
    std::atomic<bool> openedOnError{false}; // an error has asked for it already
    std::atomic<bool> openRequested{false}; // ... and the main thread has yet to open it
    std::vector<ConsoleCommand> commands;   // the console's own, then those registered
    FpsCounter fps;
    std::array<SmartPtr<DebugPlot>, kPlotCount> plots;
    std::array<bool, kGaugeCount> gauges{};
    TextSize textSize = TextSize::Automatic;

    std::mutex pendingLock;
    std::vector<NarrowString> pending; // log lines from any thread, not yet in `output`
};

} // namespace Kiln
