#include "Log.h"

#include "kiln/core/Log.h"

#include <string>

namespace Echowood {

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "ECHOWOOD INFO";
    case LogLevel::Warning:
        return "ECHOWOOD WARNING";
    case LogLevel::Error:
        return "ECHOWOOD ERROR";
    default:
        return "ECHOWOOD INVALID";
    }
}

void Log(LogLevel level, const char* message) {
    std::string line = "[";
    line += LogLevelName(level);
    line += "] ";
    line += message ? message : "";
    line += "\n";
    KilnMsg(line.c_str());
}

} // namespace Echowood
