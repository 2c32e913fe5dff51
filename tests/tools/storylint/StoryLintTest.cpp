// The fixture is a small, complete story (two scenes joined by a reference node, a character
// object with a script, sound lists and dialog texts) with empty stand-ins for the sounds and
// pictures. Each case breaks one thing in a copy of it and expects the checker to name it.
#include "StoryLint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class StoryLintTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        tree = fs::temp_directory_path() / ("storylint_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(tree);
        fs::copy(fs::path(KILN_TEST_DATA) / "fixture", tree, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(tree); }

    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(tree / file);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        size_t at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        content.replace(at, from.size(), to);
        std::ofstream(tree / file, std::ios::trunc) << content;
    }

    std::vector<std::string> Lint(bool withInterface = false) {
        StoryLint::StoryLint lint(tree.string());
        lint.SetCheckInterface(withInterface);
        lint.Run();
        return lint.Errors();
    }

    static bool Mentions(const std::vector<std::string>& errors, const std::string& text) {
        for (const std::string& error : errors) {
            if (error.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    fs::path tree;
};

TEST_F(StoryLintTest, IntactStoryHasNoErrors) {
    std::vector<std::string> errors = Lint();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

struct Break {
    const char* what;
    const char* file; // file to change, or to delete when from is null
    const char* from;
    const char* to;
    const char* message; // part of the expected error
};

const Break kBreaks[] = {
    {"missing dialog sound", "plot/dialogs/a/nar_hello.ogg", nullptr, nullptr,
     "names plot/dialogs/a/nar_hello.ogg, which does not exist"},
    {"missing dialog text", "plot/res/a/you_go.txt", nullptr, nullptr, "has no text plot/res/a/you_go.txt"},
    {"missing ambient file", "plot/ambient/amb.ogg", nullptr, nullptr, "names plot/ambient/amb.ogg"},
    {"missing effect file", "plot/sfx/bell.wav", nullptr, nullptr, "names plot/sfx/bell.wav"},
    {"dialog not in the list", "plot/plot/quay.xml", "<dialog>a/nar_hello</dialog>",
     "<dialog>a/nar_bye</dialog>", "dialog \"a/nar_bye\" is not in dialog_list.xml"},
    {"menu dialog not in the list", "plot/plot/quay.xml", "<menu_dialog>a/you_go</menu_dialog>",
     "<menu_dialog>a/you_run</menu_dialog>", "dialog \"a/you_run\""},
    {"effect not in the list", "plot/plot/quay.xml", "<sound>bell</sound>", "<sound>gong</sound>",
     "effect \"gong\" is not in its sound list"},
    {"music not in the list", "plot/plot/scene_node_list.xml", "<music>mus</music>", "<music>song</music>",
     "music \"song\""},
    {"missing action script", "plot/res/scripts/start.lua", nullptr, nullptr,
     "script plot/res/scripts/start.lua does not exist"},
    {"missing condition script", "plot/plot/quay.xml", "scripts/cond.lua", "scripts/gone.lua",
     "script plot/res/scripts/gone.lua does not exist"},
    {"missing required script", "plot/res/scripts/start.lua", "common.lua", "shared.lua",
     "requires plot/res/scripts/shared.lua"},
    {"missing map picture", "plot/res/pics/world.png", nullptr, nullptr, "picture plot/res/pics/world.png"},
    {"missing item picture", "plot/res/pics/lamp.png", nullptr, nullptr,
     "object Lamp: picture plot/res/pics/lamp.png"},
    {"missing object sound", "plot/plot/character_object_group_list.xml", "<activation_sound>lamp_on",
     "<activation_sound>lamp_lit", "object sound \"lamp_lit\""},
    {"missing plot node file", "plot/plot/top.xml", nullptr, nullptr,
     "plot/plot/top.xml: file does not exist"},
    {"destination leads nowhere", "plot/plot/quay.xml", "<to>quay.wait</to>", "<to>quay.sleep</to>",
     "leads to \"quay.sleep\", which is neither a node nor a reference"},
    {"interaction from nowhere", "plot/plot/quay.xml", "<from>quay.wait</from>", "<from>quay.nap</from>",
     "starts at \"quay.nap\""},
    {"reference target missing", "plot/plot/quay.xml", "<interaction_node_id>top.end",
     "<interaction_node_id>top.edge",
     "reference node \"to_rock\" leads to rock / top / top.edge, which does not exist"},
    {"unreachable node", "plot/plot/quay.xml", "<to>to_rock</to>", "<to>quay.start</to>",
     "interaction node \"top.end\" cannot be reached from the start"},
    {"no start scene", "plot/plot/scene_node_list.xml", "<is_start_node>true</is_start_node>",
     "<is_start_node>false</is_start_node>", "no scene is marked as the start"},
    {"location not on the map", "plot/plot/top.xml", "<location>r_top</location>",
     "<location>r_base</location>", "location \"r_base\" is not on the map of scene rock"},
    {"script reveals an unknown place", "plot/res/scripts/start.lua", "GLoc(\"Rock\")", "GLoc(\"Reef\")",
     "reveals \"Reef\", which is not a location of map.xml"},
    {"script names an unknown object", "plot/res/scripts/lamp_on.lua", "\"Lamp\"", "\"Torch\"",
     "names object \"Tools\":\"Torch\""},
    {"script calls the standard library", "plot/res/scripts/cond.lua", "ag:Ret(", "print(1)\nag:Ret(",
     "uses print, which scripts do not have"},
    {"wrong story version", "plot/plot/version.xml", "1410", "1409", "plot_version must be 1410"},
    {"list that is not XML", "plot/plot/music_list.xml", "</sound_list>", "", "not well-formed XML"},
};

class StoryLintBreakTest : public StoryLintTest, public ::testing::WithParamInterface<Break> {};

TEST_P(StoryLintBreakTest, ReportsTheBreak) {
    const Break& broken = GetParam();
    if (broken.from == nullptr) {
        ASSERT_TRUE(fs::remove(tree / broken.file)) << broken.file;
    } else {
        Replace(broken.file, broken.from, broken.to);
    }
    std::vector<std::string> errors = Lint();
    EXPECT_TRUE(Mentions(errors, broken.message))
        << broken.what << ": expected \"" << broken.message << "\" among " << errors.size() << " errors"
        << (errors.empty() ? "" : ", first: " + errors.front());
}

INSTANTIATE_TEST_SUITE_P(EachKind, StoryLintBreakTest, ::testing::ValuesIn(kBreaks),
                         [](const ::testing::TestParamInfo<Break>& param) {
                             std::string name = param.param.what;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(StoryLintTest, ReportsEveryBreakInOneRun) {
    ASSERT_TRUE(fs::remove(tree / "plot/dialogs/a/nar_hello.ogg"));
    ASSERT_TRUE(fs::remove(tree / "plot/res/scripts/end.lua"));
    Replace("plot/plot/quay.xml", "<to>quay.wait</to>", "<to>quay.sleep</to>");
    std::vector<std::string> errors = Lint();
    EXPECT_TRUE(Mentions(errors, "nar_hello.ogg"));
    EXPECT_TRUE(Mentions(errors, "scripts/end.lua"));
    EXPECT_TRUE(Mentions(errors, "quay.sleep"));
}

TEST_F(StoryLintTest, InterfaceNeedsItsLabelsSoundsPicturesAndFonts) {
    fs::create_directories(tree / "res/res/xml");
    std::ofstream(tree / "res/res/xml/ui_sound_list.xml")
        << "<ui_sound_list><screen_list><screen><sound_list><sound><id>Menu_screen/title</id><name>Main</"
           "name>"
           "<file>t.ogg</file></sound></sound_list></screen></screen_list></ui_sound_list>";
    std::ofstream(tree / "res/res/xml/ui_splash_screens.xml") << "<s><splash><time>1</time></splash></s>";
    std::vector<std::string> errors = Lint(true);
    EXPECT_FALSE(Mentions(errors, "\"Menu_screen/title\" is missing"));
    EXPECT_TRUE(Mentions(errors, "names res/dialogs/t.ogg, which does not exist"));
    for (const char* expected :
         {"the interface label \"Menu_screen/menu/new_game\" is missing",
          "the interface label \"Volume_screen/menu/10\" is missing",
          "the interface label \"Help/PlayScreen\" is missing",
          "the interface sound \"ui_sfx/ding_select\" is missing",
          "the interface sound \"ui_music/main_theme\" is missing",
          "picture res/res/images/backgrounds/logo_a.png does not exist",
          "picture res/res/images/backgrounds/splash_1.png does not exist",
          "font res/res/fonts/log_bold_italic.png does not exist", "res/res/xml/fade.xml does not exist",
          "ends the game with picture res/res/images/end.png"}) {
        EXPECT_TRUE(Mentions(errors, expected)) << expected;
    }
}

} // namespace
