#pragma once

#include "kiln/core/String.h"

// The engine's message sink. `line` is UTF-8 text that already ends with "\n". In this order it
// goes to the developer console (when a console is attached and its logging switch is on), to
// standard error, and to "errors.log" in the working directory, which is truncated by the first
// message of a run and flushed after every line. A line longer than kMaxLogLine bytes keeps its
// beginning and its end and says how much was cut between them, so that a value read from a
// damaged or hostile file cannot fill the log. When "errors.log" cannot be written in the working
// directory, the sink says so once on standard error and writes the file in the fallback folder
// instead (SetLogFallbackFolder). It never reports a failure otherwise.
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

// Where "errors.log" goes when the working directory does not take it (a read-only folder);
// `folder` ends with "/". Empty (the default): nowhere, and only standard error gets the lines.
void SetLogFallbackFolder(const NarrowString& folder);
// Whether the first message of a run appends to an existing "errors.log" instead of starting it
// anew: for a run that must leave another process's log as it is.
void SetLogAppend(bool append);

// Lines are cut to this many bytes (the kept beginning, the note and the kept end together).
constexpr size_t kMaxLogLine = 1024;
// `line` as the sink writes it: unchanged when short enough, else its first and last bytes
// around "[... N bytes cut ...]", cut between whole UTF-8 characters, ending with "\n".
NarrowString CutLogLine(const NarrowString& line);

// "[tag] file(line): message\n", or with a failed test "Test (test) failed with message '...'".
NarrowString FormatReport(const char* tag, const char* test, const char* file, int line,
                          const NarrowString& message);

// Writes a "PANIC" report through the sink and aborts the process without clean-up. Only for
// device conditions the engine cannot recover from.
[[noreturn]] void Panic(const char* file, int line, const NarrowString& message);

} // namespace Kiln

#define KILN_PANIC(message) ::Kiln::Panic(__FILE__, __LINE__, (message))
