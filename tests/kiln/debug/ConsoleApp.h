#pragma once

#include "kiln/app/AbstractApp.h"
#include "kiln/app/AppGlobals.h"
#include "kiln/app/FrameSettings.h"
#include "kiln/debug/DebugOverlay.h"
#include "kiln/input/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A game that counts its time and records the keys that reach it.
class GameApp : public Kiln::AbstractApp {
public:
    void OnKeyDown(int code) override { keys.push_back("down " + std::to_string(code)); }
    void OnKeyUp(int code) override { keys.push_back("up " + std::to_string(code)); }
    void Update(int32_t& frameTime) override { gameTime += frameTime; }
    void Quit() override { ++quits; }

    std::vector<std::string> keys;
    int64_t gameTime = 0; // 16.16 s the game has lived through
    int quits = 0;
};

class RecordingListener : public Kiln::DebugOverlay::Listener {
public:
    void OnConsoleOpened() override { heard.push_back("open"); }
    void OnConsoleClosed() override { heard.push_back("close"); }
    std::vector<std::string> heard;
};

// A game with the overlay in its globals, as the application makes it at start-up.
class ConsoleTest : public testing::Test {
protected:
    ConsoleTest() {
        overlay = Kiln::MakeShared<Kiln::DebugOverlay>(listener);
        Kiln::AppGlobals::Get()->overlay = overlay;
    }
    ~ConsoleTest() override {
        Kiln::GetFrameSettings().timeSkew = 65536;
        Kiln::GetFrameSettings().window.scale = 1;
        Kiln::SetConsoleLogging(false);
    }

    // Presses and releases each key in turn.
    void Press(std::initializer_list<int> codes) {
        for (int code : codes) {
            app->InputKeyDown(code);
            app->InputKeyUp(code);
        }
    }
    // Types `text` (lower-case letters, digits, space, full stop, slash) and presses Enter.
    void Type(const std::string& text) {
        for (char c : text) {
            if (c >= 'a' && c <= 'z') {
                Press({Kiln::KEY_A + (c - 'a')});
            } else if (c >= '0' && c <= '9') {
                Press({Kiln::KEY_0 + (c - '0')});
            } else if (c == ' ') {
                Press({Kiln::KEY_SPACE});
            } else if (c == '.') {
                Press({Kiln::KEY_PERIOD});
            } else if (c == '/') {
                Press({Kiln::KEY_SLASH});
            } else {
                ADD_FAILURE() << "no key types " << c;
            }
        }
        Press({Kiln::KEY_SELECT});
    }
    std::vector<std::string> Output() { return overlay->Lines(); }
    // The lines printed by running `line`.
    std::vector<std::string> Run(const std::string& line) {
        size_t before = overlay->Lines().size();
        overlay->Execute(line);
        const std::vector<std::string>& lines = overlay->Lines();
        return std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end());
    }

    RecordingListener listener;
    Kiln::SmartPtr<GameApp> app = Kiln::MakeShared<GameApp>();
    Kiln::SmartPtr<Kiln::DebugOverlay> overlay;
};
