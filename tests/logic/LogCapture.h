#pragma once

#include "kiln/core/Log.h"

#include <string>
#include <vector>

// Collects the game's log lines while it lives, through the developer console's sink, and keeps
// them off standard error.
class LogCapture : public Kiln::ConsoleSink {
public:
    LogCapture() {
        Kiln::SetLogEcho(false);
        Kiln::SetConsoleSink(this);
        Kiln::SetConsoleLogging(true);
    }
    ~LogCapture() override {
        Kiln::SetConsoleSink(nullptr);
        Kiln::SetConsoleLogging(false);
        Kiln::SetLogEcho(true);
    }
    void AppendLine(const Kiln::NarrowString& line) override { lines.push_back(line); }

    // The lines logged at level Error, without their "[ECHOWOOD ERROR] " prefix and line feed.
    std::vector<std::string> Errors() const {
        static const std::string kPrefix = "[ECHOWOOD ERROR] ";
        std::vector<std::string> errors;
        for (const std::string& line : lines) {
            if (line.rfind(kPrefix, 0) == 0) {
                errors.push_back(line.substr(kPrefix.size(), line.size() - kPrefix.size() - 1));
            }
        }
        return errors;
    }
    void Clear() { lines.clear(); }

    std::vector<std::string> lines;
};
