/*
 * Tests the catalogue that reads the story's and the interface's sound lists into separate maps,
 * one per kind of sound. Each test writes XML lists and WAV-free files into a temporary folder
 * mounted as content, calls LoadAll once, and then checks the lookups, the resolved paths and the
 * log lines. Paths are built below each list's own folder, with backslashes turned into slashes.
 * Dialog text is read lazily on the first GetText and then kept. A last test pins
 * ReplaceLineBreaks case by case.
 */
#include "sound/SoundManager.h"
#include "TestContent.h"

#include <gtest/gtest.h>

namespace {

using Echowood::Logic::ID;
using Echowood::Sound::SoundManager;

ID Id(const char* text) {
    return ID::FromUtf8(text);
}

class SoundManagerTest : public testing::Test {
protected:
    // Each test mounts its own fresh folder, and TearDown unmounts it, so lists written by one
    // test are never read by the next.
    void SetUp() override { TestContent::MountContent(content.Path()); }
    void TearDown() override { TestContent::UnmountContent(); }

    // Paths are relative to the folder's data directory: "plot/plot/music_list.xml" is written to
    // data/plot/plot/music_list.xml.
    void Write(const std::string& path, const std::string& text) {
        TestContent::WriteText(content.Path() / "data" / path, text);
    }

    // A story list with `entries` written as sound elements of id and generic/file.
    static std::string StoryList(const char* root, const char* entry,
                                 std::initializer_list<std::pair<const char*, const char*>> entries) {
        std::string text = std::string("<") + root + ">";
        for (const auto& [id, file] : entries) {
            text += std::string("<") + entry + "><id>" + id + "</id><generic><file>" + file +
                    "</file></generic></" + entry + ">";
        }
        return text + "</" + root + ">";
    }

    TestContent::TempFolder content;
    TestContent::LogRecorder log;
};

TEST_F(SoundManagerTest, ListsFillTheirMapsWithPathsBelowTheirFolders) {
    // "rain" is listed twice; the path and file checked below show that the first entry is the one
    // kept.
    Write("plot/plot/ambient_sound_list.xml",
          StoryList("sound_list", "sound", {{"rain", "sub\\dir\\a.ogg"}, {"rain", "second.ogg"}}));
    Write("plot/plot/music_list.xml", StoryList("sound_list", "sound", {{"theme", "theme.ogg"}}));
    Write("plot/plot/effect_sound_list.xml", StoryList("sound_list", "sound", {{"door", "door.wav"}}));
    Write("plot/plot/object_sound_list.xml", StoryList("sound_list", "sound", {{"key", "key.ogg"}}));
    Write("plot/plot/dialog_list.xml", StoryList("dialog_list", "dialog", {{"intro", "ch1\\intro.ogg"}}));
    Write("res/res/xml/ui_sfx_list.xml", StoryList("ui_sfx_list", "sound", {{"ui_sfx/ding", "ding.wav"}}));
    // Interface effects and interface music share one map: the effect, read first, wins.
    Write("res/res/xml/ui_music_list.xml",
          StoryList("ui_music_list", "sound", {{"ui_sfx/ding", "other.ogg"}, {"ui_music/main", "main.ogg"}}));

    SoundManager catalogue;
    // LoadAll reads every list in one call, and the Find lookups are only meaningful after it.
    catalogue.LoadAll();

    struct Case {
        const Echowood::Sound::Sound* entry;
        const char* path;
    } cases[] = {
        {catalogue.FindAmbient(Id("rain")), "plot/ambient/sub/dir/a.ogg"},
        {catalogue.FindMusic(Id("theme")), "plot/music/theme.ogg"},
        {catalogue.FindEffect(Id("door")), "plot/sfx/door.wav"},
        {catalogue.FindObjectSound(Id("key")), "plot/dialogs/key.ogg"},
        {catalogue.FindDialog(Id("intro")), "plot/dialogs/ch1/intro.ogg"},
        {catalogue.FindUiSound(Id("ui_sfx/ding")), "res/sfx/ding.wav"},
        {catalogue.FindUiSound(Id("ui_music/main")), "res/music/main.ogg"},
    };
    for (const Case& c : cases) {
        // ASSERT stops the loop before c.entry->path is read through a null entry.
        ASSERT_NE(c.entry, nullptr) << c.path;
        EXPECT_EQ(c.entry->path, c.path);
    }
    EXPECT_EQ(catalogue.FindAmbient(Id("rain"))->file, "sub/dir/a.ogg");
    // Lookups are per map.
    EXPECT_EQ(catalogue.FindMusic(Id("rain")), nullptr);
    EXPECT_EQ(catalogue.FindDialog(Id("nothing")), nullptr);
    // Of the lists left out, key names and help are reported; the screen labels are not.
    EXPECT_EQ(log.Count("PLOT ERROR Error reading sound list: keyboard_sound_list"), 1);
    EXPECT_EQ(log.Count("PLOT ERROR Error reading sound list: help_sound_list"), 1);
    // Exactly two lines: the repeated "rain" and "ui_sfx/ding" ids add nothing to the log.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(SoundManagerTest, InterfaceLabelsComeFromScreensKeysAndHelp) {
    // The root element's name is never checked here, only the screen_list inside it. The name's
    // "\r\n" becomes a single space, and the file is placed under res/dialogs/.
    Write("res/res/xml/ui_sound_list.xml",
          "<anything><screen_list>"
          "<screen><label_list><label><text>Only a "
          "label</text><id>Menu/label</id></label></label_list></screen>"
          "<screen><sound_list><sound><id>Menu_screen/menu/new_game</id><name>New\r\ngame</name>"
          "<file>menu\\new_game.ogg</file></sound></sound_list></screen>"
          "</screen_list></anything>");
    // The keyboard list repeats the new_game id with another name and file. The checks below still
    // see the screen's name and path, so the entry read first stays.
    Write("res/res/xml/keyboard_sound_list.xml",
          "<keyboard_sound_list><sound><id>Keyboard/a</id><name>A</name><file>keys/a.ogg</file></sound>"
          "<sound><id>Menu_screen/menu/new_game</id><name>Later</name><file>x.ogg</file></sound>"
          "</keyboard_sound_list>");
    Write("res/res/xml/help_sound_list.xml",
          "<help_sound_list><sound><id>Help/PlayScreen</id><name>Line one\nline two</name>"
          "<file>help/play.ogg</file></sound></help_sound_list>");

    SoundManager catalogue;
    catalogue.LoadAll();

    const Echowood::Sound::UiSound* newGame = catalogue.FindUiLabel(Id("Menu_screen/menu/new_game"));
    ASSERT_NE(newGame, nullptr);
    EXPECT_EQ(newGame->name, u"New game");
    EXPECT_EQ(newGame->path, "res/dialogs/menu/new_game.ogg");
    ASSERT_NE(catalogue.FindUiLabel(Id("Keyboard/a")), nullptr);
    EXPECT_EQ(catalogue.FindUiLabel(Id("Help/PlayScreen"))->name, u"Line one line two");
    // A screen that holds only labels adds no sounds.
    EXPECT_EQ(catalogue.FindUiLabel(Id("Menu/label")), nullptr);
    // The keyboard list exists this time, so no line names it.
    EXPECT_EQ(log.Count("keyboard_sound_list"), 0);
}

TEST_F(SoundManagerTest, DialogListWithAnotherRootNameLeavesNoDialogs) {
    // The root is "dialogs" rather than "dialog_list", so the whole list is refused and one full
    // log line, with its path and newline, is written.
    Write("plot/plot/dialog_list.xml", StoryList("dialogs", "dialog", {{"intro", "intro.ogg"}}));
    SoundManager catalogue;
    catalogue.LoadAll();
    EXPECT_EQ(log.Count("[ECHOWOOD ERROR] PLOT ERROR Error reading sound list: dialog_list "
                        "(plot/plot/dialog_list.xml)\n"),
              1);
    EXPECT_EQ(catalogue.FindDialog(Id("intro")), nullptr);
}

TEST_F(SoundManagerTest, MissingValuesAreReportedAndTheEntryIsKept) {
    // The first sound has an id but no file, and the second has a file but no id. Both are kept:
    // one with an empty path, the other under the empty ID().
    Write("plot/plot/music_list.xml", "<sound_list><sound><id>quiet</id></sound><sound><generic><file>"
                                      "nameless.ogg</file></generic></sound></sound_list>");
    SoundManager catalogue;
    catalogue.LoadAll();
    const Echowood::Sound::Sound* quiet = catalogue.FindMusic(Id("quiet"));
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->path, "");
    EXPECT_EQ(log.Count("XML ERROR String value missing: file"), 1);
    EXPECT_EQ(log.Count("XML id value missing: id"), 1);
    ASSERT_NE(catalogue.FindMusic(ID()), nullptr);
    EXPECT_EQ(catalogue.FindMusic(ID())->path, "plot/music/nameless.ogg");
}

TEST_F(SoundManagerTest, DialogTextIsReadOnceWithoutByteOrderMarkAndLineBreaks) {
    Write("plot/plot/dialog_list.xml",
          StoryList("dialog_list", "dialog",
                    {{"intro", "ch1\\intro.ogg"}, {"mute", "mute.ogg"}, {"bare", "noext"}}));
    // The file starts with the UTF-8 byte order mark and uses "\r\n" breaks. The expected text
    // drops the mark, turns each break into a space and decodes the two-byte é into one UTF-16
    // unit.
    Write("plot/res/ch1/intro.txt", "\xEF\xBB\xBF"
                                    "First line\r\nsecond line\r\nthird \xC3\xA9");
    // Were the extension search not to stop at the whole path, this would be found.
    Write("plot/res/noext.txt", "text of a file without extension");
    SoundManager catalogue;
    catalogue.LoadAll();

    Echowood::Sound::Dialog* intro = catalogue.FindDialog(Id("intro"));
    ASSERT_NE(intro, nullptr);
    // Nothing is read by LoadAll; the file is read only when GetText is first called.
    EXPECT_FALSE(intro->textLoaded);
    EXPECT_EQ(intro->GetText(), u"First line second line third \u00e9");
    // Kept after the first read: the file is not looked at again.
    std::filesystem::remove(content.Path() / "data/plot/res/ch1/intro.txt");
    EXPECT_EQ(intro->GetText(), u"First line second line third \u00e9");

    log.Clear();
    Echowood::Sound::Dialog* mute = catalogue.FindDialog(Id("mute"));
    // A dialog with no text file gives empty text and is marked loaded, without any log line, so a
    // later call does not look for the file again.
    EXPECT_EQ(mute->GetText(), u"");
    EXPECT_TRUE(mute->textLoaded);
    EXPECT_TRUE(log.Lines().empty());

    // The whole path has no ".", so the text path is ".txt" alone, which no mount answers.
    EXPECT_EQ(catalogue.FindDialog(Id("bare"))->GetText(), u"");
}

TEST_F(SoundManagerTest, DialogTextPastTheLimitIsRefusedWithALogLine) {
    // A file of exactly kMaxTextBytes bytes is accepted, and one byte more is refused; the log
    // line states the limit as 1048576.
    const size_t limit = Echowood::Sound::Dialog::kMaxTextBytes;
    Write("plot/plot/dialog_list.xml",
          StoryList("dialog_list", "dialog", {{"long", "long.ogg"}, {"edge", "edge.ogg"}}));
    Write("plot/res/long.txt", std::string(limit + 1, 'a'));
    Write("plot/res/edge.txt", std::string(limit, 'b'));
    SoundManager catalogue;
    catalogue.LoadAll();
    // Cleared so that only the lines written by GetText are counted.
    log.Clear();

    EXPECT_EQ(catalogue.FindDialog(Id("long"))->GetText(), u"");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("SOUND ERROR Dialog text larger than 1048576 bytes refused: plot/res/long.txt"), 1);
    EXPECT_EQ(catalogue.FindDialog(Id("edge"))->GetText().size(), limit);
}

// The cases fix the exact output: "\r\n", a lone "\r" and a lone "\n" each become one space, and
// in "\r\r" the first "\r" becomes a space while the second is kept.
TEST(ReplaceLineBreaksTest, EachBreakBecomesOneSpace) {
    struct Case {
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {u"a\r\nb", u"a b"},      {u"a\nb", u"a b"},
        {u"a\rb", u"a b"},        {u"a\r\rb", u"a \rb"},
        {u"a\r\r\nb", u"a \r b"}, {u"one\ntwo\nthree", u"one two three"},
        {u"end\r", u"end "},      {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Echowood::Sound::ReplaceLineBreaks(c.text), c.expected);
    }
}

} // namespace
