/*
 * Keeps committed text plus a pending composition, and reports every change to an optional
 * InputListener. Commits append to the text, and a new composition replaces the pending one.
 * Backspace removes either the whole composition or one character of the text. GetInputText
 * returns the two joined.
 */
#include "kiln/input/AbstractInputContext.h"

#include "kiln/input/InputListener.h"
#include "kiln/input/KeyCodes.h"

namespace Kiln {

namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Removes the last character, both halves of a surrogate pair together.
void RemoveLastCharacter(WideString& text) {
    size_t size = text.size();
    size_t drop = 1;
    // "a" followed by U+1F600 is 'a', 0xD83D, 0xDE00, and both halves go, leaving "a".
    if (size >= 2 && IsLowSurrogate(text[size - 1]) && IsHighSurrogate(text[size - 2])) {
        drop = 2;
    }
    text.resize(size - drop);
}

} // namespace

void AbstractInputContext::SetListener(InputListener* newListener) {
    listener = newListener;
    if (listener) {
        // A new listener starts from the committed text alone.
        listener->OnTextReset(text);
    }
}

WideString AbstractInputContext::GetInputText() const {
    return text + composition;
}

void AbstractInputContext::KeyDown(int code) {
    if (listener) {
        listener->InputKeyDown(code);
    }
    // The listener hears every key first. Backspace edits only when the committed text is not
    // empty.
    if (code != KEY_BACK || text.empty()) {
        return;
    }
    if (!composition.empty()) {
        composition.clear();
    } else {
        RemoveLastCharacter(text);
    }
    if (listener) {
        listener->OnTextChanged(composition, text);
    }
}

void AbstractInputContext::KeyUp(int code) {
    if (listener) {
        listener->InputKeyUp(code);
    }
}

void AbstractInputContext::CancelComposition() {
    composition.clear();
    if (listener) {
        listener->OnCompositionCancelled();
    }
}

void AbstractInputContext::SetComposition(const WideString& newComposition) {
    composition = newComposition;
    if (listener) {
        listener->OnCompositionChanged(composition, text);
    }
}

void AbstractInputContext::CommitText(const WideString& string) {
    text += string;
    if (listener) {
        listener->OnTextChanged(string, text);
    }
    // Cleared only after the listener has been told.
    composition.clear();
}

} // namespace Kiln
