#pragma once

#include <span>

namespace Kiln {

// The engine's key codes, independent of the window system. Screens, hotkeys and Lua scripts
// see only these. Codes for other devices (gaming and handheld buttons, #, *, @) exist so that
// content written for them still loads; this platform never produces them.
enum KeyCode : int {
    KEY_INVALID = 0,
    KEY_LEFT = 1,
    KEY_RIGHT = 2,
    KEY_UP = 3,
    KEY_DOWN = 4,
    KEY_LSOFT = 5,
    KEY_SELECT = 6,
    KEY_RSOFT = 7,
    KEY_ESCAPE = 8,
    KEY_BACK = 9,
    KEY_SHIFT = 10,
    KEY_GAMING_A = 11,
    KEY_GAMING_B = 12,
    KEY_0 = 13,
    KEY_1 = 14,
    KEY_2 = 15,
    KEY_3 = 16,
    KEY_4 = 17,
    KEY_5 = 18,
    KEY_6 = 19,
    KEY_7 = 20,
    KEY_8 = 21,
    KEY_9 = 22,
    KEY_HASH = 23,
    KEY_ASTERISK = 24,
    KEY_VOLUME_UP = 25,
    KEY_VOLUME_DOWN = 26,
    KEY_SPACE = 27,
    KEY_AT = 28,
    KEY_APOSTROPHE = 29,
    KEY_LEFT_BRACKET = 30,
    KEY_TILDE = 31,
    KEY_QUOTE = 32,
    KEY_SLASH = 33,
    KEY_PERIOD = 34,
    KEY_A = 35,
    KEY_B = 36,
    KEY_C = 37,
    KEY_D = 38,
    KEY_E = 39,
    KEY_F = 40,
    KEY_G = 41,
    KEY_H = 42,
    KEY_I = 43,
    KEY_J = 44,
    KEY_K = 45,
    KEY_L = 46,
    KEY_M = 47,
    KEY_N = 48,
    KEY_O = 49,
    KEY_P = 50,
    KEY_Q = 51,
    KEY_R = 52,
    KEY_S = 53,
    KEY_T = 54,
    KEY_U = 55,
    KEY_V = 56,
    KEY_W = 57,
    KEY_X = 58,
    KEY_Y = 59,
    KEY_Z = 60,
    KEY_PSP_TRIANGLE = 61,
    KEY_PSP_CIRCLE = 62,
    KEY_PSP_CROSS = 63,
    KEY_PSP_SQUARE = 64,
    KEY_PSP_L = 65,
    KEY_PSP_R = 66,
    KEY_PSP_START = 67,
    KEY_PSP_SELECT = 68,
    // The keys quick menus need. Scripts never see them: the story's key table stays as it was.
    KEY_HOME = 69,
    KEY_END = 70,
    KEY_PAGE_UP = 71,
    KEY_PAGE_DOWN = 72,
    KEY_F1 = 73,
};

inline constexpr int kKeyCodeCount = 74;

struct KeyCodeName {
    int code;
    const char* name;   // "KEY_LEFT"
    bool exportedToLua; // false for KEY_QUOTE, KEY_SLASH, KEY_PERIOD and the codes from KEY_HOME
                        // on, which scripts never see
};

// Every key code with its name, in code order: the table the Lua bridge exports as `keys`.
std::span<const KeyCodeName> KeyCodeNames();

// The name of a code ("KEY_SPACE"), or null for a value outside 0 to kKeyCodeCount - 1.
const char* KeyCodeToName(int code);

} // namespace Kiln
