/*
 * Holds one process-wide sink, guarded by a mutex, that every log function reads or changes.
 * KilnMsg shortens an overlong line, then sends it to the console sink when one is set and console
 * logging is on, to standard error when echo is on, and to errors.log. The file opens only at the
 * first message after startup or after CloseLogFile. So the append mode and fallback folder must
 * be set before that message. Panic writes a tagged report this way and then aborts.
 */
#include "kiln/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Kiln {

namespace {

struct Sink {
    std::mutex lock;
    FILE* file = nullptr;
    bool opened = false; // the first message of a run truncates the file, later ones append
    ConsoleSink* console = nullptr;
    bool consoleLogging = false;
    bool echo = true;
    bool append = false;         // the first message appends instead of truncating
    NarrowString fallbackFolder; // where the file goes when the working directory refuses it
};

// A function-local static, built on first use, so logging works even before any setter has run.
Sink& TheSink() {
    static Sink sink;
    return sink;
}

// Opens "errors.log" in the working directory, else in the fallback folder, saying once on
// standard error where the log went and why.
void OpenLogFile(Sink& sink) {
    // The mode is read at each open, so a reopen after CloseLogFile truncates again unless append
    // was set.
    const char* mode = sink.append ? "ab" : "wb";
    sink.file = std::fopen("errors.log", mode);
    if (sink.file) {
        return;
    }
    NarrowString note =
        NarrowString("errors.log cannot be written in the working directory (") + std::strerror(errno) + ")";
    if (sink.fallbackFolder.empty()) {
        note += "; the log goes to standard error only\n";
    } else {
        // The folder is joined without a separator, so it has to end with one.
        const NarrowString path = sink.fallbackFolder + "errors.log";
        sink.file = std::fopen(path.c_str(), mode);
        note += sink.file ? "; the log is written to " + path + " instead\n"
                          : "; nor in " + sink.fallbackFolder + " (" + std::strerror(errno) +
                                "): the log goes to standard error only\n";
    }
    // Printed at most once per open, since KilnMsg calls this only while `opened` is false.
    std::fputs(note.c_str(), stderr);
}

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

} // namespace

NarrowString CutLogLine(const NarrowString& line) {
    if (line.size() <= kMaxLogLine) {
        return line;
    }
    // The beginning names what went wrong and the end often the file; the middle is the value.
    constexpr size_t kHead = 640;
    constexpr size_t kTail = 256;
    // A trailing newline stays out of the kept tail, and one newline is always added at the end.
    const size_t body = line.back() == '\n' ? line.size() - 1 : line.size();
    size_t headEnd = kHead;
    // Backs off UTF-8 continuation bytes so no character is split. If byte 640 continues a
    // character, the whole character is dropped from the head.
    while (headEnd > 0 && IsContinuationByte(line[headEnd])) {
        --headEnd;
    }
    // For a 2000-byte line ending in a newline: body 1999, tail from 1743, so 1743 - 640 = 1103
    // bytes are reported cut.
    size_t tailStart = body - kTail;
    while (tailStart < body && IsContinuationByte(line[tailStart])) {
        ++tailStart;
    }
    return line.substr(0, headEnd) + " [... " + std::to_string(tailStart - headEnd) + " bytes cut ...] " +
           line.substr(tailStart, body - tailStart) + "\n";
}

void SetLogFallbackFolder(const NarrowString& folder) {
    std::lock_guard guard(TheSink().lock);
    TheSink().fallbackFolder = folder;
}

void SetLogAppend(bool append) {
    std::lock_guard guard(TheSink().lock);
    TheSink().append = append;
}

void SetConsoleSink(ConsoleSink* console) {
    std::lock_guard guard(TheSink().lock);
    TheSink().console = console;
}

void SetConsoleLogging(bool enabled) {
    std::lock_guard guard(TheSink().lock);
    TheSink().consoleLogging = enabled;
}

bool ConsoleLogging() {
    std::lock_guard guard(TheSink().lock);
    return TheSink().consoleLogging;
}

void SetLogEcho(bool enabled) {
    std::lock_guard guard(TheSink().lock);
    TheSink().echo = enabled;
}

void CloseLogFile() {
    Sink& sink = TheSink();
    std::lock_guard guard(sink.lock);
    if (sink.file) {
        std::fclose(sink.file);
    }
    sink.file = nullptr;
    // Clearing `opened` makes the next message open the file again.
    sink.opened = false;
}

NarrowString FormatReport(const char* tag, const char* test, const char* file, int line,
                          const NarrowString& message) {
    NarrowString report;
    if (tag) {
        report += "[";
        report += tag;
        report += "] ";
    }
    // A null file name is printed as "<NULL>".
    report += file ? file : "<NULL>";
    report += "(" + std::to_string(line) + "): ";
    if (test) {
        report += "Test (";
        report += test;
        report += ") failed";
        if (!message.empty()) {
            report += " with message '" + message + "'";
        }
    } else {
        report += message.empty() ? NarrowString("(no message)") : message;
    }
    report += "\n";
    return report;
}

void Panic(const char* file, int line, const NarrowString& message) {
    KilnMsg(FormatReport("PANIC", nullptr, file, line, message).c_str());
    std::abort();
}

} // namespace Kiln

void KilnMsg(const char* line) {
    if (!line) {
        return;
    }
    // The line is cut before the lock is taken, so long lines do not hold up other threads.
    const Kiln::NarrowString kept = Kiln::CutLogLine(line);
    Kiln::Sink& sink = Kiln::TheSink();
    std::lock_guard guard(sink.lock);
    if (sink.console && sink.consoleLogging) {
        sink.console->AppendLine(kept);
    }
    if (sink.echo) {
        std::fputs(kept.c_str(), stderr);
    }
    if (!sink.opened) {
        sink.opened = true;
        Kiln::OpenLogFile(sink);
    }
    if (sink.file) {
        std::fputs(kept.c_str(), sink.file);
        std::fflush(sink.file);
    }
}
