#pragma once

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

// The level name written for a level: "ECHOWOOD INFO", "ECHOWOOD WARNING", "ECHOWOOD ERROR",
// and "ECHOWOOD INVALID" for any other value.
const char* LogLevelName(LogLevel level);

} // namespace Echowood
