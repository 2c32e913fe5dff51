#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/String.h"

namespace Kiln {

class InputListener;

// Turns a window system's keyboard into key codes for one listener and keeps a small
// text-entry model: the committed text and the composition an input method is still working on.
class AbstractInputContext : public RefCounter {
public:
    AbstractInputContext() = default;
    ~AbstractInputContext() override = default;

    // The listener is not owned. A non-null listener is handed the current text at once
    // through OnTextReset.
    virtual void SetListener(InputListener* newListener);
    InputListener* GetListener() const { return listener; }

    // The text followed by the composition.
    virtual WideString GetInputText() const;

    // Passes the code on. KEY_BACK with a non-empty text then edits: it drops the composition
    // when there is one, else the last character of the text, and reports OnTextChanged.
    virtual void KeyDown(int code);
    virtual void KeyUp(int code);

    virtual void CancelComposition();
    virtual void SetComposition(const WideString& newComposition);
    // Commits `string` in place of the pending composition: the text grows by `string`, the
    // listener hears OnTextChanged(string, text), and the composition is cleared.
    virtual void CommitText(const WideString& string);

    const WideString& GetText() const { return text; }
    const WideString& GetComposition() const { return composition; }

private:
    InputListener* listener = nullptr;
    WideString composition;
    WideString text;
};

} // namespace Kiln
