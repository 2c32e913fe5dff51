/*
 * Holds the name table behind the key codes: one entry per code, built by two macros that
 * stringize each enumerator so its name matches its spelling, and that mark whether the Lua bridge
 * exports it. KeyCodeNames hands out the whole table, and KeyCodeToName looks up one entry by
 * code.
 */
#include "kiln/input/KeyCodes.h"

namespace Kiln {

namespace {

// #name turns the enumerator into its own text, so KEY_SPACE gets the name "KEY_SPACE" and is
// exported to Lua.
#define KILN_KEY(name)                                                                                       \
    { name, #name, true }
// Same entry, but with exportedToLua false, so BuildKeyTable leaves it out of the scripts' `keys`
// table.
#define KILN_KEY_WITHOUT_LUA_NAME(name)                                                                      \
    { name, #name, false }

// The table is indexed by code: each entry must sit at the position of its enumerator's value,
// because KeyCodeToName reads kNames[code]. More initializers than kKeyCodeCount fail to compile.
constexpr KeyCodeName kNames[kKeyCodeCount] = {
    KILN_KEY(KEY_INVALID),
    KILN_KEY(KEY_LEFT),
    KILN_KEY(KEY_RIGHT),
    KILN_KEY(KEY_UP),
    KILN_KEY(KEY_DOWN),
    KILN_KEY(KEY_LSOFT),
    KILN_KEY(KEY_SELECT),
    KILN_KEY(KEY_RSOFT),
    KILN_KEY(KEY_ESCAPE),
    KILN_KEY(KEY_BACK),
    KILN_KEY(KEY_SHIFT),
    KILN_KEY(KEY_GAMING_A),
    KILN_KEY(KEY_GAMING_B),
    KILN_KEY(KEY_0),
    KILN_KEY(KEY_1),
    KILN_KEY(KEY_2),
    KILN_KEY(KEY_3),
    KILN_KEY(KEY_4),
    KILN_KEY(KEY_5),
    KILN_KEY(KEY_6),
    KILN_KEY(KEY_7),
    KILN_KEY(KEY_8),
    KILN_KEY(KEY_9),
    KILN_KEY(KEY_HASH),
    KILN_KEY(KEY_ASTERISK),
    KILN_KEY(KEY_VOLUME_UP),
    KILN_KEY(KEY_VOLUME_DOWN),
    KILN_KEY(KEY_SPACE),
    KILN_KEY(KEY_AT),
    KILN_KEY(KEY_APOSTROPHE),
    KILN_KEY(KEY_LEFT_BRACKET),
    KILN_KEY(KEY_TILDE),
    KILN_KEY_WITHOUT_LUA_NAME(KEY_QUOTE),
    KILN_KEY_WITHOUT_LUA_NAME(KEY_SLASH),
    KILN_KEY_WITHOUT_LUA_NAME(KEY_PERIOD),
    KILN_KEY(KEY_A),
    KILN_KEY(KEY_B),
    KILN_KEY(KEY_C),
    KILN_KEY(KEY_D),
    KILN_KEY(KEY_E),
    KILN_KEY(KEY_F),
    KILN_KEY(KEY_G),
    KILN_KEY(KEY_H),
    KILN_KEY(KEY_I),
    KILN_KEY(KEY_J),
    KILN_KEY(KEY_K),
    KILN_KEY(KEY_L),
    KILN_KEY(KEY_M),
    KILN_KEY(KEY_N),
    KILN_KEY(KEY_O),
    KILN_KEY(KEY_P),
    KILN_KEY(KEY_Q),
    KILN_KEY(KEY_R),
    KILN_KEY(KEY_S),
    KILN_KEY(KEY_T),
    KILN_KEY(KEY_U),
    KILN_KEY(KEY_V),
    KILN_KEY(KEY_W),
    KILN_KEY(KEY_X),
    KILN_KEY(KEY_Y),
    KILN_KEY(KEY_Z),
    KILN_KEY(KEY_PSP_TRIANGLE),
    KILN_KEY(KEY_PSP_CIRCLE),
    KILN_KEY(KEY_PSP_CROSS),
    KILN_KEY(KEY_PSP_SQUARE),
    KILN_KEY(KEY_PSP_L),
    KILN_KEY(KEY_PSP_R),
    KILN_KEY(KEY_PSP_START),
    KILN_KEY(KEY_PSP_SELECT),
    KILN_KEY_WITHOUT_LUA_NAME(KEY_HOME),
    KILN_KEY_WITHOUT_LUA_NAME(KEY_END),
    KILN_KEY_WITHOUT_LUA_NAME(KEY_PAGE_UP),
    KILN_KEY_WITHOUT_LUA_NAME(KEY_PAGE_DOWN),
    KILN_KEY_WITHOUT_LUA_NAME(KEY_F1),
};

#undef KILN_KEY
#undef KILN_KEY_WITHOUT_LUA_NAME

} // namespace

// Every entry, exported or not, in code order; callers filter on exportedToLua themselves.
std::span<const KeyCodeName> KeyCodeNames() {
    return kNames;
}

const char* KeyCodeToName(int code) {
    // Rejects anything outside the table before indexing: 74 or -1 give null, while 27 gives
    // "KEY_SPACE".
    if (code < 0 || code >= kKeyCodeCount) {
        return nullptr;
    }
    return kNames[code].name;
}

} // namespace Kiln
