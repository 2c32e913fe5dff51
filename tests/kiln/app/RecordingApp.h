/*
 * Supplies test doubles that log each call as one line of text, so a test can compare a whole
 * vector of strings against the expected calls and their order. RecordingApp overrides
 * AbstractApp's hooks and appends each call with its arguments to calls. RecordingOverlay
 * implements AppOverlay with a consoleOpen flag that ToggleConsole flips and IsConsoleOpen
 * reports. Through that flag, frame and routing tests observe key handling change once the console
 * opens.
 */
#pragma once

#include "kiln/app/AbstractApp.h"
#include "kiln/app/AppOverlay.h"

#include <cstdint>
#include <string>
#include <vector>

// An application that writes every hook call as one line.
class RecordingApp : public Kiln::AbstractApp {
public:
    void OnStart() override { Record("start"); }
    void OnQuit() override { Record("quit"); }
    void OnKeyDown(int code) override { Record("key down " + std::to_string(code)); }
    void OnKeyUp(int code) override { Record("key up " + std::to_string(code)); }
    void OnActivate(bool active) override { Record(active ? "activate" : "deactivate"); }
    // This logs the time Update receives, which is after the skew is applied.
    void Update(int32_t& frameTime) override { Record("update " + std::to_string(frameTime)); }
    void Render() override { Record("render"); }
    void OnResize(int width, int height) override { Record("resize " + Pair(width, height)); }
    void OnMouseDown(int x, int y) override { Record("mouse down " + Pair(x, y)); }
    void OnMouseUp(int x, int y) override { Record("mouse up " + Pair(x, y)); }
    void OnMouseMove(int x, int y) override { Record("mouse move " + Pair(x, y)); }
    // A one-point list logs as "touches began 100,150". The prefix has no trailing space because
    // List puts a space before each point.
    void OnTouchesBegan(const std::vector<Kiln::Point>& points) override {
        Record("touches began" + List(points));
    }
    void OnTouchesEnded(const std::vector<Kiln::Point>& points) override {
        Record("touches ended" + List(points));
    }
    void OnTouchesMoved(const std::vector<Kiln::Point>& points) override {
        Record("touches moved" + List(points));
    }

    // Kept public so tests read the log directly.
    std::vector<std::string> calls;

private:
    void Record(const std::string& call) { calls.push_back(call); }
    static std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string List(const std::vector<Kiln::Point>& points) {
        std::string text;
        for (const Kiln::Point& point : points) {
            text += " " + Pair(point.x, point.y);
        }
        return text;
    }
};

// A developer overlay that records what the frame asks of it.
class RecordingOverlay : public Kiln::AppOverlay {
public:
    // A test may set consoleOpen directly to start with the console open, without a "toggle" entry
    // in the log.
    bool IsConsoleOpen() const override { return consoleOpen; }
    void ToggleConsole() override {
        consoleOpen = !consoleOpen;
        calls.push_back("toggle");
    }
    void ConsoleKeyDown(int code) override { calls.push_back("console down " + std::to_string(code)); }
    void ConsoleKeyUp(int code) override { calls.push_back("console up " + std::to_string(code)); }
    void RecordFrameTime(int32_t frameTime) override {
        calls.push_back("frame " + std::to_string(frameTime));
    }
    void Draw(Kiln::GfxContext&) override { calls.push_back("draw"); }

    bool consoleOpen = false;
    std::vector<std::string> calls;
};
