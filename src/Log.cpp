/*
 * Writes tagged log lines through KilnMsg, counts Error lines, hands each one to an optional
 * listener, and drops repeated LogOnce messages. A mutex guards the set of reported messages; the
 * counter is atomic. Both the set and the listener are function-local statics, built on first use.
 */
#include "Log.h"

#include "kiln/core/Log.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace Echowood {

namespace {

std::mutex reportedLock;
std::atomic<int> errorsLogged{0};
std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}
ErrorListener& Listener() {
    static ErrorListener listener;
    return listener;
}

} // namespace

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
    // KilnMsg gets the line with a line feed; the listener gets it without.
    KilnMsg((line + "\n").c_str());
    if (level == LogLevel::Error) {
        ++errorsLogged;
        if (Listener()) {
            Listener()(line);
        }
    }
}

void LogOnce(LogLevel level, const std::string& message) {
    {
        std::lock_guard guard(reportedLock);
        // insert reports false for a message already in the set, which is then dropped.
        if (!Reported().insert(message).second) {
            return;
        }
    }
    // Logged after the lock is released, so a listener that itself calls LogOnce does not block on
    // reportedLock.
    Log(level, message);
}

void ForgetReported() {
    std::lock_guard guard(reportedLock);
    Reported().clear();
}

int ErrorsLogged() {
    return errorsLogged;
}

void SetErrorListener(ErrorListener listener) {
    Listener() = std::move(listener);
}

} // namespace Echowood
