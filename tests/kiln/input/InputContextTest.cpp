/*
 * Feeds SdlInputContext synthetic SDL key events and checks, through a RecordingListener, the key
 * codes, text edits, pause and quit signals it sends. It then checks the text model of
 * AbstractInputContext directly. Each test starts SDL video so the window caption can be read
 * back, and attaches the listener with an empty record.
 */
#include "RecordingListener.h"
#include "kiln/input/KeyCodes.h"
#include "kiln/input/SdlInputContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiln;
using Calls = std::vector<std::string>;

// Builds the minimal key event HandleEvent reads: type, a pressed or released state matching the
// type, and the key symbol, with the rest zeroed.
SDL_Event KeyEvent(Uint8 type, SDLKey symbol) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = symbol;
    return event;
}

// The dummy video driver gives SDL a caption to keep without opening a window.
class SdlInputContextTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        context.SetListener(&listener);
        // Attaching a listener reports the current text as a reset, as the TextModel test shows;
        // clearing keeps that line out of every expected sequence.
        listener.calls.clear();
    }
    void TearDown() override { SDL_Quit(); }

    // HandleEvent returns 1 for a handled key event and 0 for the other event types.
    void Press(SDLKey symbol) { EXPECT_EQ(context.HandleEvent(KeyEvent(SDL_KEYDOWN, symbol)), 1); }
    void Release(SDLKey symbol) { EXPECT_EQ(context.HandleEvent(KeyEvent(SDL_KEYUP, symbol)), 1); }
    void Tap(SDLKey symbol) {
        Press(symbol);
        Release(symbol);
    }
    std::string Caption() {
        char* title = nullptr;
        char* icon = nullptr;
        SDL_WM_GetCaption(&title, &icon);
        return title ? title : "";
    }

    RecordingListener listener;
    SdlInputContext context{u"Tarn: Glass Harbour"};
};

TEST_F(SdlInputContextTest, OnlyKeyEventsAreHandled) {
    SDL_Event event{};
    for (Uint8 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_QUIT, SDL_VIDEORESIZE, SDL_ACTIVEEVENT}) {
        event.type = type;
        EXPECT_EQ(context.HandleEvent(event), 0);
    }
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(SdlInputContextTest, ListedKeysArriveAsCodesOnPressAndRelease) {
    Tap(SDLK_RETURN);
    Tap(SDLK_QUOTE);
    Press(SDLK_a);
    Release(SDLK_a);
    // Enter maps to code 6, the quote key to 32 and A to 35, each sent on both press and release.
    EXPECT_EQ(listener.calls, (Calls{"down 6", "up 6", "down 32", "up 32", "down 35", "up 35"}));
}

TEST_F(SdlInputContextTest, PauseTwiceResumesAndRestoresTheCaption) {
    Press(SDLK_PAUSE);
    EXPECT_FALSE(context.IsActive());
    EXPECT_EQ(Caption(), "Tarn: Glass Harbour (paused)");
    // Only presses toggle pause: the release between the two presses changes nothing, so the
    // listener hears one inactive and one active.
    Release(SDLK_PAUSE);
    Tap(SDLK_PAUSE);
    EXPECT_TRUE(context.IsActive());
    EXPECT_EQ(Caption(), "Tarn: Glass Harbour");
    EXPECT_EQ(listener.calls, (Calls{"inactive", "active"}));
}

TEST_F(SdlInputContextTest, AltF4QuitsOnlyWhileAltIsHeld) {
    // Neither F4 alone nor Alt reaches the listener; only F4 pressed while either Alt is down
    // produces quit.
    Tap(SDLK_F4);
    EXPECT_TRUE(listener.calls.empty()) << "F4 alone";

    Press(SDLK_LALT);
    Tap(SDLK_F4);
    EXPECT_EQ(listener.calls, Calls{"quit"});
    Release(SDLK_LALT);

    listener.calls.clear();
    Tap(SDLK_F4);
    EXPECT_TRUE(listener.calls.empty()) << "F4 after Alt was released";

    Press(SDLK_RALT);
    Press(SDLK_F4);
    EXPECT_EQ(listener.calls, Calls{"quit"});
}

TEST_F(SdlInputContextTest, UnlistedKeysTypeTheirSymbolInTheShiftCase) {
    Tap(SDLK_COMMA);
    Press(SDLK_RSHIFT);
    Tap(SDLK_SEMICOLON);
    Release(SDLK_RSHIFT);
    // Each text line gives the typed string, then the whole text after a bar. Shift arrives as
    // code 10, but a shifted ';' still types ';', giving ',;'.
    EXPECT_EQ(listener.calls, (Calls{"text ,|,", "down 10", "text ;|,;", "up 10"}));
    EXPECT_EQ(Kiln::WideToUtf8(context.GetInputText()), ",;");
}

// Key symbols above the character range name keys rather than characters; case mapping must
// leave them alone rather than index past the C library's tables.
TEST_F(SdlInputContextTest, FunctionKeysTypeTheirSymbolUnchanged) {
    Press(SDLK_LSHIFT);
    Tap(SDLK_F2);
    Release(SDLK_LSHIFT);
    Tap(SDLK_PRINT);
    EXPECT_EQ(context.GetText(), (WideString{char16_t(SDLK_F2), char16_t(SDLK_PRINT)}));
}

TEST_F(SdlInputContextTest, BackspaceEditsTheText) {
    Tap(SDLK_BACKSPACE);
    EXPECT_EQ(listener.calls, (Calls{"down 9", "up 9"})) << "an empty text only hears KEY_BACK";

    listener.calls.clear();
    Tap(SDLK_COMMA);
    Tap(SDLK_SEMICOLON); // minus is a key: the volume
    Tap(SDLK_BACKSPACE);
    // Backspace with text sends its key code, then a text change with an empty string and the
    // remaining text ',', then the release.
    EXPECT_EQ(listener.calls, (Calls{"text ,|,", "text ;|,;", "down 9", "text |,", "up 9"}));
    EXPECT_EQ(WideToUtf8(context.GetText()), ",");
}

TEST(AbstractInputContext, TextModel) {
    RecordingListener listener;
    AbstractInputContext context;
    context.CommitText(u"ab");
    context.SetListener(&listener);
    context.SetComposition(u"c");
    EXPECT_EQ(WideToUtf8(context.GetInputText()), "abc");
    context.KeyDown(KEY_BACK); // drops the composition, keeps the text
    EXPECT_EQ(WideToUtf8(context.GetInputText()), "ab");
    context.SetComposition(u"x");
    context.CancelComposition();
    context.SetComposition(u"y");
    context.CommitText(u"Y");
    EXPECT_EQ(WideToUtf8(context.GetInputText()), "abY");
    context.KeyUp(KEY_BACK);
    // Dropping the composition with KEY_BACK shows up as a text change with an empty string, not
    // as a cancelled composition; committing Y replaces the pending y.
    EXPECT_EQ(listener.calls, (Calls{"reset ab", "composition c|ab", "down 9", "text |ab", "composition x|ab",
                                     "composition cancelled", "composition y|ab", "text Y|abY", "up 9"}));
}

TEST(AbstractInputContext, BackspaceRemovesAWholeSurrogatePair) {
    AbstractInputContext context;
    // U+1F600 takes two UTF-16 units, yet one backspace removes both and leaves 'a'.
    context.CommitText(u"a\U0001F600");
    context.KeyDown(KEY_BACK);
    EXPECT_EQ(context.GetText(), u"a");
    context.KeyDown(KEY_BACK);
    EXPECT_EQ(context.GetText(), u"");
    context.KeyDown(KEY_BACK); // nothing left, no listener: nothing happens
    EXPECT_EQ(context.GetText(), u"");
}

} // namespace
