#pragma once

#include "kiln/core/String.h"

// The engine's message sink. `line` is UTF-8 text that already ends with "\n". In this order it
// goes to the developer console (when a console is attached and its logging switch is on), to
// standard error, and to "errors.log" in the working directory, which is truncated by the first
// message of a run and flushed after every line. It never reports a failure of its own.
void KilnMsg(const char* line);

namespace Kiln {

// What the developer console offers the sink. The console attaches itself when it exists.
class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void AppendLine(const NarrowString& line) = 0;
};

// Attaches (or, with null, detaches) the console. Its logging switch starts off.
void SetConsoleSink(ConsoleSink* console);
void SetConsoleLogging(bool enabled);
bool ConsoleLogging();

// Whether the sink also writes to standard error (on by default; tools that print their own
// report turn it off).
void SetLogEcho(bool enabled);

// Closes "errors.log", so that the next message starts a new file as at the start of a run.
void CloseLogFile();

// "[tag] file(line): message\n", or with a failed test "Test (test) failed with message '...'".
NarrowString FormatReport(const char* tag, const char* test, const char* file, int line,
                          const NarrowString& message);

// Writes a "PANIC" report through the sink and aborts the process without clean-up. Only for
// device conditions the engine cannot recover from.
[[noreturn]] void Panic(const char* file, int line, const NarrowString& message);

} // namespace Kiln

#define KILN_PANIC(message) ::Kiln::Panic(__FILE__, __LINE__, (message))
