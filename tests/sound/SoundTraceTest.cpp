/*
 * Tests that a sound trace writes one tab-separated line per sound the player starts, and per line
 * written directly, to a text file. The fixture mounts a temporary content folder holding one UI
 * label, one dialog with its text and one UI effect, then wires a player to a rig mixer. Run
 * advances a game clock that the trace reads through a lambda, so line times follow the simulated
 * frames. The trace must be detached from the player with SetObserver(nullptr) before it is
 * destroyed at the end of its block.
 */
#include "sound/SoundTrace.h"

#include "SoundRig.h"
#include "TestContent.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Echowood::Logic::ID;
using Echowood::Sound::SoundTrace;

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A catalogue of one sound of each kind the trace names, texts with tabs and line breaks in them.
class SoundTraceTest : public testing::Test {
protected:
    // The texts hold a tab, and a CR LF line break, so the test can see them flattened into single
    // spaces in the trace.
    void SetUp() override {
        TestContent::MountContent(content.Path());
        Write("res/res/xml/ui_sound_list.xml", "<ui><screen_list><screen><sound_list>"
                                               "<sound><id>Menu/title</id><name>Main\tmenu</name>"
                                               "<file>title.wav</file></sound>"
                                               "</sound_list></screen></screen_list></ui>");
        Wav("res/dialogs/title.wav");
        Write("plot/plot/dialog_list.xml", "<dialog_list><dialog><id>hello</id><generic><file>hello.wav</"
                                           "file></generic></dialog></dialog_list>");
        Wav("plot/dialogs/hello.wav");
        Write("plot/res/hello.txt", "Hello,\tthere\r\nfriend");
        Write("res/res/xml/ui_sfx_list.xml",
              "<ui_sfx_list><sound><id>ui_sfx/ding</id><generic><file>ding.wav</file></generic></sound>"
              "</ui_sfx_list>");
        Wav("res/sfx/ding.wav");
        catalogue.LoadAll();
        log.Clear(); // the lists this test leaves out
        player.SetMixer(rig.mixer);
    }
    void TearDown() override { TestContent::UnmountContent(); }

    void Write(const std::string& path, const std::string& text) {
        TestContent::WriteText(content.Path() / "data" / path, text);
    }
    void Wav(const std::string& path) {
        TestContent::WriteWav(content.Path() / "data" / path, TestContent::Frames(50), 1000);
    }
    // Sixty player updates per simulated second, each fed one rendered 1/60 s frame; Run(0.5)
    // makes 30 updates and moves `now` to about 0.5.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            player.Update(rig.Render());
            now += 1.0 / 60;
        }
    }

    // Declared first so that `traceFile` below, which is built from its path, is initialised after
    // it.
    TestContent::TempFolder content;
    TestContent::LogRecorder log;
    TestContent::SoundRig rig;
    Echowood::Sound::SoundManager catalogue;
    // Built after `catalogue`, which it is given, and therefore destroyed before it.
    Echowood::Sound::SoundPlayer player{catalogue};
    double now = 0;
    std::filesystem::path traceFile = content.Path() / "trace.txt";
};

TEST_F(SoundTraceTest, EverySoundStartedIsOneLineOfFourFieldsWithTheCataloguesText) {
    {
        std::unique_ptr<SoundTrace> trace =
            SoundTrace::Open(traceFile.string(), catalogue, [this] { return now; });
        ASSERT_NE(trace, nullptr);
        player.SetObserver(trace.get());
        player.QueueUiLabel(ID(u"Menu/title"));
        int duration = 0;
        player.QueueDialog(ID(u"hello"), duration);
        // An id missing from the catalogue starts nothing, so it adds no line; the same holds for
        // the missing effect below.
        player.QueueUiLabel(ID(u"not/in/the/catalogue"));
        Run(0.5);
        player.SetUiSfx(ID(u"ui_sfx/ding"));
        player.SetUiSfx(ID(u"ui_sfx/missing"));
        trace->Write("screen", "13", u"PlayScreen");
        // Detached before `trace` goes out of scope, since the player outlives it.
        player.SetObserver(nullptr);
    }
    const std::vector<std::string> lines = ReadLines(traceFile);
    // Label, dialog, UI effect and the direct screen line; neither missing id adds a line.
    ASSERT_EQ(lines.size(), 4u);
    // Game time with three decimals; the label's tab and the dialog's line break became spaces.
    EXPECT_EQ(lines[0], "0.000\tspeech\tMenu/title\tMain menu");
    // The dialog starts some time after the label, so only the fields after its time are compared
    // here.
    EXPECT_EQ(lines[1].substr(lines[1].find('\t')), "\tspeech\thello\tHello, there friend");
    // An effect has no catalogue text, so the fourth field is empty.
    EXPECT_EQ(lines[2].substr(lines[2].find('\t')), "\tui\tui_sfx/ding\t");
    EXPECT_EQ(lines[3], "0.500\tscreen\t13\tPlayScreen");
    const double dialogSeconds = std::stod(lines[1].substr(0, lines[1].find('\t')));
    EXPECT_GT(dialogSeconds, 0.0);
    EXPECT_LT(dialogSeconds, 0.5);
}

TEST_F(SoundTraceTest, AppendsToWhatIsThereAndSaysWhenItCannotWrite) {
    TestContent::WriteText(traceFile, "earlier\n");
    {
        // An empty clock function makes every time 0.000.
        std::unique_ptr<SoundTrace> trace = SoundTrace::Open(traceFile.string(), catalogue, {});
        ASSERT_NE(trace, nullptr);
        trace->Write("state", "9", u"");
        // Lines are on disk as they happen, not when the trace closes.
        EXPECT_EQ(ReadLines(traceFile), (std::vector<std::string>{"earlier", "0.000\tstate\t9\t"}));
    }
    // The parent folder does not exist, so the file cannot be created.
    const std::string unwritable = (content.Path() / "no such folder" / "trace.txt").string();
    EXPECT_EQ(SoundTrace::Open(unwritable, catalogue, {}), nullptr);
    EXPECT_EQ(log.Count("FILE ERROR Cannot write the sound trace " + unwritable), 1);
}

} // namespace
