/*
 * Turns SDL 1.2 key events into the engine's key codes and feeds them to the base context's
 * KeyDown and KeyUp. HandleEvent is the entry point and passes key events to KeyPressed or
 * KeyReleased, which share shiftDown, altDown and active. A press with no key code is tried in
 * turn as the pause toggle, Alt+F4 and an Alt key, and is otherwise committed as one character of
 * text.
 */
#include "kiln/input/SdlInputContext.h"

#include "kiln/input/InputListener.h"
#include "kiln/input/KeyCodes.h"

#include <cctype>

namespace Kiln {

namespace {

bool IsShift(SDLKey symbol) {
    return symbol == SDLK_LSHIFT || symbol == SDLK_RSHIFT;
}

bool IsAlt(SDLKey symbol) {
    return symbol == SDLK_LALT || symbol == SDLK_RALT;
}

} // namespace

SdlInputContext::SdlInputContext(const WideString& windowTitle) : title(windowTitle) {}

// Letters and digits are contiguous both in SDL's symbols and in the enum, so an offset maps them:
// SDLK_c is two past SDLK_a and gives KEY_A + 2, which is KEY_C (37).
int SdlInputContext::KeyCodeFromSdl(SDLKey symbol) {
    if (symbol >= SDLK_a && symbol <= SDLK_z) {
        return KEY_A + (symbol - SDLK_a);
    }
    if (symbol >= SDLK_0 && symbol <= SDLK_9) {
        return KEY_0 + (symbol - SDLK_0);
    }
    switch (symbol) {
    case SDLK_LEFT:
        return KEY_LEFT;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_LCTRL:
        return KEY_LSOFT;
    case SDLK_RETURN:
        return KEY_SELECT;
    case SDLK_RCTRL:
        return KEY_RSOFT;
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_BACKSPACE:
        return KEY_BACK;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KEY_SHIFT;
    case SDLK_INSERT:
        return KEY_HASH;
    case SDLK_HOME:
        return KEY_HOME;
    case SDLK_END:
        return KEY_END;
    // Page Up pages as Page Down does; KEY_ASTERISK stays a handheld's key that no key here gives.
    case SDLK_PAGEUP:
        return KEY_PAGE_UP;
    case SDLK_PAGEDOWN:
        return KEY_PAGE_DOWN;
    case SDLK_F1:
        return KEY_F1;
    // Plus and minus on the keypad and on the main block ("=" is "+" without Shift).
    case SDLK_KP_PLUS:
    case SDLK_PLUS:
    case SDLK_EQUALS:
        return KEY_VOLUME_UP;
    case SDLK_KP_MINUS:
    case SDLK_MINUS:
        return KEY_VOLUME_DOWN;
    case SDLK_SPACE:
        return KEY_SPACE;
    case SDLK_BACKQUOTE:
        return KEY_TILDE;
    // The apostrophe key is KEY_QUOTE, not KEY_APOSTROPHE: scripts bind the latter to a
    // handheld button.
    case SDLK_QUOTE:
        return KEY_QUOTE;
    case SDLK_SLASH:
        return KEY_SLASH;
    case SDLK_PERIOD:
        return KEY_PERIOD;
    // No code: KeyPressed goes on to the pause, F4, Alt and text cases, and KeyReleased to the Alt
    // case.
    default:
        return KEY_INVALID;
    }
}

// A title of "Game" with isActive false gives "Game (paused)"; with isActive true it stays "Game".
NarrowString SdlInputContext::Caption(const WideString& windowTitle, bool isActive) {
    NarrowString caption = WideToUtf8(windowTitle);
    if (!isActive) {
        caption += " (paused)";
    }
    return caption;
}

int SdlInputContext::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        KeyPressed(event.key.keysym.sym);
        return 1;
    case SDL_KEYUP:
        KeyReleased(event.key.keysym.sym);
        return 1;
    default:
        return 0;
    }
}

void SdlInputContext::KeyPressed(SDLKey symbol) {
    if (int code = KeyCodeFromSdl(symbol); code != KEY_INVALID) {
        // Shift still goes on to the listener as KEY_SHIFT; the flag only steers the case of
        // committed text.
        if (IsShift(symbol)) {
            shiftDown = true;
        }
        KeyDown(code);
        return;
    }
    if (symbol == SDLK_PAUSE) {
        // The caption is updated even when no listener is set, so the window title always reflects
        // the toggled state.
        active = !active;
        if (InputListener* target = GetListener()) {
            target->SetActive(active);
        }
        SDL_WM_SetCaption(Caption(title, active).c_str(), nullptr);
        return;
    }
    if (symbol == SDLK_F4) {
        // F4 without Alt does nothing, and the return keeps it from falling through and being
        // typed as text.
        if (altDown) {
            if (InputListener* target = GetListener()) {
                target->Quit();
            }
        }
        return;
    }
    if (IsAlt(symbol)) {
        altDown = true;
        return;
    }
    // Unmapped keys type their symbol. Symbols above 127 name keys, not characters, and
    // toupper/tolower are only defined on the unsigned char range.
    int character = symbol;
    if (character < 128) {
        character = shiftDown ? std::toupper(character) : std::tolower(character);
    }
    // The comma key has no code, so it arrives here and commits "," through CommitText, which
    // appends it to the text and reports it to the listener.
    CommitText(WideString(1, static_cast<char16_t>(character)));
}

void SdlInputContext::KeyReleased(SDLKey symbol) {
    if (int code = KeyCodeFromSdl(symbol); code != KEY_INVALID) {
        if (IsShift(symbol)) {
            shiftDown = false;
        }
        KeyUp(code);
        return;
    }
    // Other unmapped releases, text keys and Pause among them, are dropped without a KeyUp.
    if (IsAlt(symbol)) {
        altDown = false;
    }
}

} // namespace Kiln
