/*
 * Implements every InputListener callback by appending one short line to calls, with key codes as
 * decimal numbers and wide strings converted to UTF-8.
 */
#pragma once

#include "kiln/core/String.h"
#include "kiln/input/InputListener.h"

#include <string>
#include <vector>

// Writes every call it receives as one line, so that tests compare whole sequences.
class RecordingListener : public Kiln::InputListener {
public:
    void InputKeyDown(int code) override { calls.push_back("down " + std::to_string(code)); }
    void InputKeyUp(int code) override { calls.push_back("up " + std::to_string(code)); }
    void SetActive(bool active) override { calls.push_back(active ? "active" : "inactive"); }
    void Quit() override { calls.push_back("quit"); }
    void OnCompositionCancelled() override { calls.push_back("composition cancelled"); }
    void OnCompositionChanged(const Kiln::WideString& composition, const Kiln::WideString& text) override {
        calls.push_back("composition " + Kiln::WideToUtf8(composition) + "|" + Kiln::WideToUtf8(text));
    }
    // The first part is the string the change adds, empty when text was removed, and the part
    // after the bar is the whole resulting text.
    void OnTextChanged(const Kiln::WideString& string, const Kiln::WideString& text) override {
        calls.push_back("text " + Kiln::WideToUtf8(string) + "|" + Kiln::WideToUtf8(text));
    }
    void OnTextReset(const Kiln::WideString& text) override {
        calls.push_back("reset " + Kiln::WideToUtf8(text));
    }

    std::vector<std::string> calls;
};
