#pragma once

#include "kiln/core/String.h"

namespace Kiln {

// What an input context reports to. The application object implements it (its key entries are
// the engine's key routing); tests record the calls. The text notifications concern the
// context's text-entry model; the game ignores them.
class InputListener {
public:
    virtual ~InputListener() = default;

    // A key code (KeyCodes.h) was pressed or released.
    virtual void InputKeyDown(int code) = 0;
    virtual void InputKeyUp(int code) = 0;
    // The pause key: false pauses the application, true resumes it.
    virtual void SetActive(bool active) = 0;
    // Asks the main loop to end (Alt+F4).
    virtual void Quit() = 0;

    virtual void OnCompositionCancelled() = 0;
    virtual void OnCompositionChanged(const WideString& composition, const WideString& text) = 0;
    virtual void OnTextChanged(const WideString& string, const WideString& text) = 0;
    virtual void OnTextReset(const WideString& text) = 0;
};

} // namespace Kiln
