#pragma once

#include <functional>
#include <string>

namespace Echowood {

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

// Reports a content or configuration problem as "[ECHOWOOD <LEVEL>] message". The message
// begins with its category ("PLOT ERROR", "XML ERROR", ...) and ends with the offending
// identifier or path where there is one. The game goes on after every report.
void Log(LogLevel level, const char* message);
inline void Log(LogLevel level, const std::string& message) {
    Log(level, message.c_str());
}

// Reports `message` as Log does the first time it is given since the story was loaded, and drops
// it afterwards, so that a fault met on every frame or on every visit to a step takes one line.
void LogOnce(LogLevel level, const std::string& message);
// Forgets what LogOnce has reported: a story loaded anew reports its faults anew.
void ForgetReported();

// How many Error lines have been logged since the process started; a reload compares the count
// before and after it reads the story's files.
int ErrorsLogged();

// Told of every Error line as written (without its line feed), on the thread that logged it; the
// game opens the developer console with it. Null (the default): nobody is told.
using ErrorListener = std::function<void(const std::string& line)>;
void SetErrorListener(ErrorListener listener);

// The level name written for a level: "ECHOWOOD INFO", "ECHOWOOD WARNING", "ECHOWOOD ERROR",
// and "ECHOWOOD INVALID" for any other value.
const char* LogLevelName(LogLevel level);

} // namespace Echowood
