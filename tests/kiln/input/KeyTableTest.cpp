/*
 * Pins the translation from SDL key symbols to the engine's key codes, and the engine's table of
 * code names. One table lists every symbol expected to map. The tests check each listed symbol,
 * every other symbol below SDLK_LAST, and a few raw numbers. They also check that the name table
 * covers codes 0 to 73 in order, with eight menu keys kept out of Lua.
 */
#include "kiln/input/KeyCodes.h"
#include "kiln/input/SdlInputContext.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Kiln;

// One expected mapping; several symbols may share a code, as both shifts and the three volume-up
// keys do.
struct MappedKey {
    SDLKey symbol;
    int code;
};

// Every keyboard key that has a code, as the window system reports it.
const MappedKey kMappedKeys[] = {
    {SDLK_LEFT, KEY_LEFT},
    {SDLK_RIGHT, KEY_RIGHT},
    {SDLK_UP, KEY_UP},
    {SDLK_DOWN, KEY_DOWN},
    {SDLK_LCTRL, KEY_LSOFT},
    {SDLK_RETURN, KEY_SELECT},
    {SDLK_RCTRL, KEY_RSOFT},
    {SDLK_ESCAPE, KEY_ESCAPE},
    {SDLK_BACKSPACE, KEY_BACK},
    {SDLK_LSHIFT, KEY_SHIFT},
    {SDLK_RSHIFT, KEY_SHIFT},
    {SDLK_0, KEY_0},
    {SDLK_1, KEY_1},
    {SDLK_2, KEY_2},
    {SDLK_3, KEY_3},
    {SDLK_4, KEY_4},
    {SDLK_5, KEY_5},
    {SDLK_6, KEY_6},
    {SDLK_7, KEY_7},
    {SDLK_8, KEY_8},
    {SDLK_9, KEY_9},
    {SDLK_INSERT, KEY_HASH},
    {SDLK_HOME, KEY_HOME},
    {SDLK_END, KEY_END},
    {SDLK_PAGEUP, KEY_PAGE_UP},
    {SDLK_PAGEDOWN, KEY_PAGE_DOWN},
    {SDLK_F1, KEY_F1},
    {SDLK_KP_PLUS, KEY_VOLUME_UP},
    {SDLK_KP_MINUS, KEY_VOLUME_DOWN},
    {SDLK_PLUS, KEY_VOLUME_UP},
    {SDLK_EQUALS, KEY_VOLUME_UP},
    {SDLK_MINUS, KEY_VOLUME_DOWN},
    {SDLK_SPACE, KEY_SPACE},
    {SDLK_BACKQUOTE, KEY_TILDE},
    {SDLK_QUOTE, KEY_QUOTE},
    {SDLK_SLASH, KEY_SLASH},
    {SDLK_PERIOD, KEY_PERIOD},
    {SDLK_a, KEY_A},
    {SDLK_b, KEY_B},
    {SDLK_c, KEY_C},
    {SDLK_d, KEY_D},
    {SDLK_e, KEY_E},
    {SDLK_f, KEY_F},
    {SDLK_g, KEY_G},
    {SDLK_h, KEY_H},
    {SDLK_i, KEY_I},
    {SDLK_j, KEY_J},
    {SDLK_k, KEY_K},
    {SDLK_l, KEY_L},
    {SDLK_m, KEY_M},
    {SDLK_n, KEY_N},
    {SDLK_o, KEY_O},
    {SDLK_p, KEY_P},
    {SDLK_q, KEY_Q},
    {SDLK_r, KEY_R},
    {SDLK_s, KEY_S},
    {SDLK_t, KEY_T},
    {SDLK_u, KEY_U},
    {SDLK_v, KEY_V},
    {SDLK_w, KEY_W},
    {SDLK_x, KEY_X},
    {SDLK_y, KEY_Y},
    {SDLK_z, KEY_Z},
};

TEST(KeyTable, MapsEveryListedKey) {
    for (const MappedKey& key : kMappedKeys) {
        // The failure message names both the SDL key and the expected code, so a wrong entry reads
        // as key names rather than numbers.
        EXPECT_EQ(SdlInputContext::KeyCodeFromSdl(key.symbol), key.code)
            << SDL_GetKeyName(key.symbol) << " should be " << KeyCodeToName(key.code);
    }
}

// Walks every SDL key symbol: only the listed keys produce a code, so keys such as Delete, Tab,
// the function keys but F1 and the keypad digits produce nothing, and the codes of other
// devices never appear.
TEST(KeyTable, EveryOtherSymbolHasNoCode) {
    std::set<int> listed;
    for (const MappedKey& key : kMappedKeys) {
        // Symbols are collected rather than codes, since codes repeat across entries.
        listed.insert(key.symbol);
    }
    for (int symbol = 0; symbol < SDLK_LAST; ++symbol) {
        if (listed.count(symbol)) {
            continue;
        }
        EXPECT_EQ(SdlInputContext::KeyCodeFromSdl(static_cast<SDLKey>(symbol)), KEY_INVALID)
            << "symbol " << symbol << " (" << SDL_GetKeyName(static_cast<SDLKey>(symbol)) << ")";
    }
}

TEST(KeyTable, SpotChecksAgainstTheKeyboard) {
    // The apostrophe key is not KEY_APOSTROPHE; Page Up pages menus, not the handheld asterisk.
    EXPECT_EQ(SdlInputContext::KeyCodeFromSdl(SDLK_QUOTE), 32);
    // Raw numbers guard the code values themselves: KEY_HASH must be 23 and KEY_PAGE_UP 71, which
    // the named constants alone would not catch if the enumeration shifted.
    EXPECT_EQ(SdlInputContext::KeyCodeFromSdl(SDLK_INSERT), 23);
    EXPECT_EQ(SdlInputContext::KeyCodeFromSdl(SDLK_PAGEUP), 71);
    EXPECT_EQ(SdlInputContext::KeyCodeFromSdl(SDLK_DELETE), KEY_INVALID);
    EXPECT_EQ(SdlInputContext::KeyCodeFromSdl(SDLK_F2), KEY_INVALID);
    EXPECT_EQ(SdlInputContext::KeyCodeFromSdl(SDLK_KP0), KEY_INVALID);
    EXPECT_EQ(SdlInputContext::KeyCodeFromSdl(SDLK_PAUSE), KEY_INVALID);
}

TEST(KeyCodeNames, OneNamePerCodeInCodeOrder) {
    auto names = KeyCodeNames();
    // Codes run 0 to 73; the loop requires each entry's code to equal its index, each name to be
    // unique and KeyCodeToName to agree.
    ASSERT_EQ(names.size(), 74u);
    std::set<std::string> seen;
    std::set<int> withoutLuaName;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].code, static_cast<int>(i));
        EXPECT_TRUE(seen.insert(names[i].name).second) << names[i].name;
        EXPECT_STREQ(KeyCodeToName(static_cast<int>(i)), names[i].name);
        if (!names[i].exportedToLua) {
            withoutLuaName.insert(names[i].code);
        }
    }
    // Scripts see the codes they always saw: the menu keys are the interface's alone.
    EXPECT_EQ(withoutLuaName, (std::set<int>{KEY_QUOTE, KEY_SLASH, KEY_PERIOD, KEY_HOME, KEY_END, KEY_PAGE_UP,
                                             KEY_PAGE_DOWN, KEY_F1}));

    struct Case {
        int code;
        const char* name;
    } cases[] = {{0, "KEY_INVALID"},       {6, "KEY_SELECT"},      {13, "KEY_0"},    {22, "KEY_9"},
                 {29, "KEY_APOSTROPHE"},   {31, "KEY_TILDE"},      {35, "KEY_A"},    {60, "KEY_Z"},
                 {61, "KEY_PSP_TRIANGLE"}, {68, "KEY_PSP_SELECT"}, {69, "KEY_HOME"}, {73, "KEY_F1"}};
    // The spot values show the layout: KEY_A at 35 to KEY_Z at 60, PSP codes from 61 to 68, and
    // the menu keys from KEY_HOME at 69 to KEY_F1 at 73.
    for (const Case& c : cases) {
        EXPECT_STREQ(KeyCodeToName(c.code), c.name);
    }
    // Codes outside 0 to 73 have no name and give null.
    EXPECT_EQ(KeyCodeToName(-1), nullptr);
    EXPECT_EQ(KeyCodeToName(74), nullptr);
}

} // namespace
