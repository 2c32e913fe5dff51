/*
 * Holds the developer console's state: keys that edit the input line, scroll or run a command, the
 * output lines with their scroll offsets, and the command table. Log lines arrive on any thread
 * through AppendLine into a locked queue. Scroll, AddLine, Lines, Layout and Update first call
 * TakePendingLines, so queued lines join the output before anything else is added or read. Update
 * also blinks the cursor, performs an open that Open requested from another thread, and drives the
 * frame-rate counter and plots.
 */
#include "kiln/debug/DebugOverlay.h"

#include "kiln/app/FrameSettings.h"
#include "kiln/debug/ConsoleFont.h"
#include "kiln/input/KeyCodes.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace Kiln {

namespace {

constexpr int32_t kCursorHalfCycle = 0x8000; // the cursor shows for half a second of each second
constexpr int kPageLines = 20;               // a scroll with Shift or the volume keys
constexpr int kSideStep = 10;                // characters per horizontal scroll

// The characters of the digit keys 0 to 9 with Shift.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The character a console key types, or 0 for a key that types nothing.
char TypedCharacter(int code, bool shift) {
    // Relies on KEY_0 to KEY_9 and KEY_A to KEY_Z being consecutive codes. For example, Shift with
    // 3 indexes kShiftedDigits at 3, giving '#'.
    if (code >= KEY_0 && code <= KEY_9) {
        return shift ? kShiftedDigits[code - KEY_0] : static_cast<char>('0' + (code - KEY_0));
    }
    if (code >= KEY_A && code <= KEY_Z) {
        return static_cast<char>((shift ? 'A' : 'a') + (code - KEY_A));
    }
    switch (code) {
    case KEY_SPACE:
        return ' ';
    case KEY_QUOTE:
        return shift ? '"' : '\'';
    case KEY_SLASH:
        return shift ? '?' : '/';
    case KEY_PERIOD:
        return '.';
    default:
        return 0;
    }
}

} // namespace

DebugOverlay::DebugOverlay(Listener& overlayListener)
    : listener(overlayListener), font(ConsoleFont::Make()), diskIcon(ConsoleFont::MakeDiskIcon()),
      commands(BuiltInCommands()) {
    SetConsoleSink(this);
    Lua::SetConsole(this);
}

DebugOverlay::~DebugOverlay() {
    // Detaches in the reverse order of attaching, so neither the scripts nor the sink keep a
    // pointer to this object once it is destroyed.
    Lua::SetConsole(nullptr);
    SetConsoleSink(nullptr);
}

void DebugOverlay::ToggleConsole() {
    open = !open;
    if (open) {
        listener.OnConsoleOpened();
    } else {
        listener.OnConsoleClosed();
    }
}

void DebugOverlay::Open() {
    // exchange sets openedOnError and reports whether it was already set, so only the first error
    // raises openRequested. While openOnError is off, nothing is marked, and a later error can
    // still open the console.
    if (openOnError && !openedOnError.exchange(true)) {
        openRequested = true;
    }
}

void DebugOverlay::ConsoleKeyDown(int code) {
    switch (code) {
    case KEY_ESCAPE:
        if (open) {
            ToggleConsole();
        }
        return;
    case KEY_SELECT: {
        // The text is copied before the input is cleared, so both the echo and Execute get what
        // was typed.
        NarrowString line = input;
        input.clear();
        AddLine("> " + line);
        Execute(line);
        return;
    }
    case KEY_BACK:
        if (!input.empty()) {
            input.pop_back();
        }
        return;
    // Shift is tracked through key down and key up, because the codes carry no modifier.
    case KEY_SHIFT:
        shift = true;
        return;
    case KEY_UP:
        Scroll(shift ? kPageLines : 1);
        return;
    case KEY_DOWN:
        Scroll(shift ? -kPageLines : -1);
        return;
    case KEY_VOLUME_DOWN:
        Scroll(kPageLines);
        return;
    case KEY_VOLUME_UP:
        Scroll(-kPageLines);
        return;
    case KEY_LEFT:
        // Left stops at 0 (from 5 it goes to 0); Right adds without a bound here.
        if (horizontalScroll > 0) {
            horizontalScroll = std::max(0, horizontalScroll - kSideStep);
        }
        return;
    case KEY_RIGHT:
        horizontalScroll += kSideStep;
        return;
    default:
        if (char typed = TypedCharacter(code, shift)) {
            input += typed;
        }
        return;
    }
}

void DebugOverlay::ConsoleKeyUp(int code) {
    if (code == KEY_SHIFT) {
        shift = false;
    }
}

void DebugOverlay::Scroll(int lines) {
    // Pending lines are taken first, so the bound uses the full output. With 3 lines the scroll
    // stays within 0 to 2, and Layout narrows it further.
    TakePendingLines();
    // Never past the first line, never below the last.
    verticalScroll = std::clamp(verticalScroll + lines, 0, std::max(0, static_cast<int>(output.size()) - 1));
}

void DebugOverlay::Update(int32_t elapsed) {
    TakePendingLines();
    // exchange clears the request even when the console is already open, so a request made while
    // it is open is dropped.
    if (openRequested.exchange(false) && !open) {
        ToggleConsole();
    }
    if (open) {
        cursorTimer += elapsed;
        // The timer stays between -0x8000 and 0x8000. For example, 0x9000 becomes -0x7000, which
        // hides the cursor for the next half cycle.
        while (cursorTimer > kCursorHalfCycle) {
            cursorTimer -= 2 * kCursorHalfCycle;
        }
    }
    if (gauges[kFpsText] || plots[kFpsPlot]) {
        fps.Update(elapsed);
    }
    for (const SmartPtr<DebugPlot>& plot : plots) {
        if (plot) {
            plot->Update(elapsed);
        }
    }
}

void DebugOverlay::AddLine(const NarrowString& text) {
    TakePendingLines();
    AppendLines(text, true);
}

void DebugOverlay::AppendLine(const NarrowString& line) {
    // This is the one entry used off the main thread; the lock guards only pending, never output.
    std::lock_guard guard(pendingLock);
    pending.push_back(line);
}

void DebugOverlay::TakePendingLines() {
    std::vector<NarrowString> lines;
    {
        std::lock_guard guard(pendingLock);
        // Swapping under the lock keeps it held only briefly; the lines are appended to output
        // after it is released.
        lines.swap(pending);
    }
    // The log sink has already written them to standard error.
    for (const NarrowString& line : lines) {
        AppendLines(line, false);
    }
}

void DebugOverlay::AppendLines(const NarrowString& text, bool echo) {
    size_t start = 0;
    int added = 0;
    // The second condition lets an empty text add one empty line. Otherwise the loop ends when
    // start reaches the size, so "a\nb\n" adds "a" and "b" and no empty third line.
    while (start < text.size() || (start == 0 && text.empty())) {
        size_t end = text.find('\n', start);
        NarrowString line = text.substr(start, end == NarrowString::npos ? NarrowString::npos : end - start);
        if (echo) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        output.push_back(std::move(line));
        ++added;
        if (end == NarrowString::npos) {
            break;
        }
        start = end + 1;
    }
    // Only a view that is scrolled back shifts by the lines added, so it keeps showing the same
    // lines; at 0 it follows the newest line.
    if (verticalScroll > 0) {
        verticalScroll += added;
    }
}

const std::vector<NarrowString>& DebugOverlay::Lines() {
    TakePendingLines();
    return output;
}

DebugOverlay::View DebugOverlay::Layout(int height) {
    TakePendingLines();
    View view;
    int lineCount = static_cast<int>(output.size());
    const int lineHeight = ConsoleFont::kGlyphHeight * TextScale();
    // At scale 2 the line height is 14, so a height of 480 gives 34 - 3 = 31 rows.
    view.visible = std::max(0, height / lineHeight - 3);
    // This tightens Scroll's bound so the view's top never goes above the first line. For example,
    // 50 lines in 31 rows allow a scroll of up to 19.
    verticalScroll = std::clamp(verticalScroll, 0, std::max(0, lineCount - view.visible));
    view.first = std::max(0, lineCount - view.visible - verticalScroll);
    view.shown = std::min(view.visible, lineCount - view.first);
    // With fewer lines than rows, top moves down by the unused rows, so the last line ends where
    // it would in a full view. For example, 10 lines in 31 rows at height 14 give 14 + 14 × 21 =
    // 308.
    view.top = lineHeight + lineHeight * std::max(0, view.visible - lineCount);
    view.above = view.first > 0;
    view.below = view.first + view.shown < lineCount;
    return view;
}

int DebugOverlay::TextScale() const {
    switch (textSize) {
    case TextSize::Single:
        return 1;
    case TextSize::Double:
        return 2;
    case TextSize::Automatic:
        break;
    }
    // Automatic follows the window's scale on each call, so changing the scale changes the text
    // size without a command.
    return GetFrameSettings().window.scale > 1 ? 2 : 1;
}

void DebugOverlay::RegisterCommand(ConsoleCommand command) {
    // Replacing in place keeps a command's position in help's order.
    auto same = std::find_if(commands.begin(), commands.end(),
                             [&](const ConsoleCommand& row) { return row.name == command.name; });
    if (same != commands.end()) {
        *same = std::move(command);
    } else {
        commands.push_back(std::move(command));
    }
}

void DebugOverlay::UnregisterCommand(const NarrowString& name) {
    // Removes every row with that name, the console's own included; an unknown name changes
    // nothing.
    commands.erase(std::remove_if(commands.begin(), commands.end(),
                                  [&](const ConsoleCommand& row) { return row.name == name; }),
                   commands.end());
}

int DebugOverlay::ResidentKilobytes() {
    // The second field of statm is the resident set in pages; it is scaled by the page size and
    // capped at 0x7FFFFFFF. For example, 5000 pages of 4096 bytes give 20000 kilobytes.
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) {
        return 0;
    }
    long size = 0;
    long resident = 0;
    int read = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (read != 2 || resident < 0 || pageSize <= 0) {
        return 0;
    }
    return static_cast<int>(
        std::min<long long>(static_cast<long long>(resident) * pageSize / 1024, 0x7FFFFFFF));
}

} // namespace Kiln
