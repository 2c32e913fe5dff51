#include "kiln/core/Log.h"

#include <cstdio>
#include <cstdlib>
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
};

Sink& TheSink() {
    static Sink sink;
    return sink;
}

} // namespace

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
    Kiln::Sink& sink = Kiln::TheSink();
    std::lock_guard guard(sink.lock);
    if (sink.console && sink.consoleLogging) {
        sink.console->AppendLine(line);
    }
    if (sink.echo) {
        std::fputs(line, stderr);
    }
    if (!sink.opened) {
        sink.opened = true;
        sink.file = std::fopen("errors.log", "wb");
    }
    if (sink.file) {
        std::fputs(line, sink.file);
        std::fflush(sink.file);
    }
}
