// The fixture is a small, complete story (two scenes joined by a reference node, a character
// object with a script, sound lists and dialog texts) with empty stand-ins for the sounds and
// pictures. Each case breaks one thing in a copy of it and expects the checker to name it.
#include "StoryLint.h"
#include "Dirs.h"
#include "LintText.h"
#include "Nearest.h"
#include "kiln/core/String.h"
#include "kiln/vfs/writer/PakWriter.h"
#include "ui/InterfaceIds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test its own writable copy of the fixture story in the temporary folder, so a test
// may delete or rewrite files freely. The helpers below edit that copy and run the checker on it.
class StoryLintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // For a parameterized case gtest gives the name as
        // "ReportsTheBreakOnceAtItsPlace/missing_dialog_sound". The slash becomes '_' so the name
        // stays one folder name and does not make a nested path.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        // The process id keeps two test binaries running at once apart, and the test name keeps
        // the tests of one run apart. For process 4242 the case above gets
        // storylint_4242_ReportsTheBreakOnceAtItsPlace_missing_dialog_sound.
        tree = fs::temp_directory_path() / ("storylint_" + std::to_string(::getpid()) + "_" + name);
        // Clears what an earlier run with the same process id and name left, and what the last
        // SetUp built when a test calls SetUp again. Without it the recursive copy would meet
        // existing files; without an overwrite option it reports them as an error.
        fs::remove_all(tree);
        // The recursive copy creates tree and reproduces the whole fixture below it.
        fs::copy(fs::path(KILN_TEST_DATA) / "fixture", tree, fs::copy_options::recursive);
    }
    // Only tree is removed. The "_data" folder that the archive test builds next to it is removed
    // by that test itself.
    void TearDown() override { fs::remove_all(tree); }

    // Rewrites one file of the copy, replacing only the first occurrence of from. The edit cases
    // therefore need a from whose first occurrence is the one meant, for example the first
    // "\"Lamp\"" of lamp_on.lua.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(tree / file);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        size_t at = content.find(from);
        // When from is not found, the fatal assertion returns from this helper only. The calling
        // test goes on, but the failure is recorded and names the text sought and the file.
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        content.replace(at, from.size(), to);
        // The file is rewritten whole through a temporary stream. That stream is closed, and so
        // flushed, at the end of the statement, before any later Lint reads the file.
        std::ofstream(tree / file, std::ios::trunc) << content;
    }

    // Runs the checker on the copy and returns only its errors. The result of Run and the warnings
    // are dropped, so tests that care about warnings build the checker themselves.
    std::vector<std::string> Lint(bool withInterface = false) {
        StoryLint::StoryLint lint(tree.string());
        lint.SetCheckInterface(withInterface);
        lint.Run();
        return lint.Errors();
    }

    // True when any error contains text as a substring; an empty list gives false. It is used
    // where a break may bring further errors, so only presence is checked, not the count.
    static bool Mentions(const std::vector<std::string>& errors, const std::string& text) {
        for (const std::string& error : errors) {
            if (error.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Root of this test's copy; every path in the cases is relative to it.
    fs::path tree;
};

TEST_F(StoryLintTest, IntactStoryHasNoErrors) {
    StoryLint::StoryLint lint(tree.string());
    lint.SetCheckInterface(false);
    // The text after << is evaluated only when the expectation fails.
    EXPECT_TRUE(lint.Run()) << lint.Errors().front();
    // Warnings count too: the intact story must be free of both, because every case below expects
    // its break to be the only report.
    EXPECT_TRUE(lint.Warnings().empty()) << lint.Warnings().front();
}

// A stage that a failed content build left is stale: it is refused, not checked.
TEST_F(StoryLintTest, RefusesAStageThatABuildLeftIncomplete) {
    // Only the mark file is added; the rest of the story is intact, so the single error expected
    // below can only come from the mark.
    std::ofstream(tree / Echowood::INCOMPLETE_MARK) << "building\n";
    std::vector<std::string> errors = Lint();
    // Exactly one error: a refused stage must not also be checked and report on its contents.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("left incomplete by a content build that failed"), std::string::npos)
        << errors[0];
}

// One way of breaking the intact story, checked by the parameterized test below; what also becomes
// that test's name.
struct Break {
    const char* what;
    const char* file; // file to change, or to delete when from is null
    // from is replaced in file as by Replace, so it must occur there; to may hold several elements
    // or lines.
    const char* from;
    const char* to;
    const char* at;      // where the one error must be reported: "FILE:LINE" (or "FILE")
    const char* message; // part of the expected error
};

// Each break gives exactly one error, at the place where the author mends it.
const Break kBreaks[] = {
    {"missing dialog sound", "plot/dialogs/a/nar_hello.ogg", nullptr, nullptr, "plot/plot/dialog_list.xml:3",
     "names plot/dialogs/a/nar_hello.ogg, which does not exist"},
    {"missing dialog text", "plot/res/a/you_go.txt", nullptr, nullptr, "plot/plot/dialog_list.xml:4",
     "has no text plot/res/a/you_go.txt"},
    {"missing ambient file", "plot/ambient/amb.ogg", nullptr, nullptr, "plot/plot/ambient_sound_list.xml:3",
     "names plot/ambient/amb.ogg"},
    {"missing effect file", "plot/sfx/bell.wav", nullptr, nullptr, "plot/plot/effect_sound_list.xml:3",
     "names plot/sfx/bell.wav"},
    {"dialog not in the list", "plot/plot/quay.xml", "<dialog>a/nar_hello</dialog>",
     "<dialog>a/nar_bye</dialog>", "plot/plot/quay.xml:9",
     "interaction node quay.start: dialog \"a/nar_bye\" is not in dialog_list.xml"},
    {"menu dialog not in the list", "plot/plot/quay.xml", "<menu_dialog>a/you_go</menu_dialog>",
     "<menu_dialog>a/you_run</menu_dialog>", "plot/plot/quay.xml:18",
     "interaction go menu: dialog \"a/you_run\""},
    {"effect not in the list", "plot/plot/quay.xml", "<sound>bell</sound>", "<sound>gong</sound>",
     "plot/plot/quay.xml:10", "effect \"gong\" is not in its sound list (plot/plot/effect_sound_list.xml)"},
    {"effect placed past the right ear", "plot/plot/quay.xml", "<start_time>5</start_time>",
     "<start_time>5</start_time>\n<pan>1.5</pan>", "plot/plot/quay.xml:11",
     "interaction node quay.start: effect pan \"1.5\" is not a number from -1 (left) to 1 (right)"},
    {"effect placed by a word", "plot/plot/quay.xml", "<start_time>5</start_time>",
     "<start_time>5</start_time>\n<pan>left</pan>", "plot/plot/quay.xml:11", "effect pan \"left\""},
    {"effect placed by nothing", "plot/plot/quay.xml", "<start_time>5</start_time>",
     "<start_time>5</start_time>\n<pan></pan>", "plot/plot/quay.xml:11", "effect pan \"\""},
    {"music not in the list", "plot/plot/scene_node_list.xml", "<music>mus</music>", "<music>song</music>",
     "plot/plot/scene_node_list.xml:4", "scene town: music \"song\""},
    {"missing action script", "plot/res/scripts/start.lua", nullptr, nullptr, "plot/plot/quay.xml:8",
     "script plot/res/scripts/start.lua does not exist"},
    {"missing condition script", "plot/plot/quay.xml", "scripts/cond.lua", "scripts/gone.lua",
     "plot/plot/quay.xml:18", "interaction go: script plot/res/scripts/gone.lua does not exist"},
    {"missing required script", "plot/res/scripts/start.lua", "common.lua", "shared.lua",
     "plot/res/scripts/start.lua:1", "requires plot/res/scripts/shared.lua"},
    {"missing map picture", "plot/res/pics/world.png", nullptr, nullptr, "plot/plot/map.xml:3",
     "picture plot/res/pics/world.png"},
    {"missing place picture", "plot/plot/quay.xml", "<location>t_quay</location>",
     "<location>t_quay</location><picture>pics/gone.png</picture>", "plot/plot/quay.xml:3",
     "plot node quay: picture plot/res/pics/gone.png does not exist"},
    {"missing step picture", "plot/plot/quay.xml", "<id>quay.wait</id>",
     "<id>quay.wait</id><picture>pics/gone.png</picture>", "plot/plot/quay.xml:13",
     "picture plot/res/pics/gone.png does not exist"},
    {"missing item picture", "plot/res/pics/lamp.png", nullptr, nullptr,
     "plot/plot/character_object_group_list.xml:6", "object Lamp: picture plot/res/pics/lamp.png"},
    {"missing object sound", "plot/plot/character_object_group_list.xml", "<activation_sound>lamp_on",
     "<activation_sound>lamp_lit", "plot/plot/character_object_group_list.xml:8",
     "object sound \"lamp_lit\" is not in its sound list (plot/plot/object_sound_list.xml)"},
    {"missing plot node file", "plot/plot/top.xml", nullptr, nullptr, "plot/plot/scene_node_list.xml:21",
     "scene rock: plot node file plot/plot/top.xml does not exist"},
    {"destination leads nowhere", "plot/plot/quay.xml", "<to>quay.wait</to>", "<to>quay.sleep</to>",
     "plot/plot/quay.xml:19",
     "interaction \"wait\" leads to \"quay.sleep\", which is neither a node nor a reference"},
    {"interaction from nowhere", "plot/plot/quay.xml", "<from>quay.wait</from>", "<from>quay.nap</from>",
     "plot/plot/quay.xml:20", "interaction \"back\" starts at \"quay.nap\""},
    {"reference target missing", "plot/plot/quay.xml", "<interaction_node_id>top.end",
     "<interaction_node_id>top.edge", "plot/plot/quay.xml:5",
     "reference node \"to_rock\" leads to rock / top / top.edge, which does not exist"},
    {"unreachable node", "plot/plot/quay.xml", "<to>to_rock</to>", "<to>quay.start</to>",
     "plot/plot/top.xml:6", "interaction node \"top.end\" cannot be reached from the start"},
    {"no start scene", "plot/plot/scene_node_list.xml", "<is_start_node>true</is_start_node>",
     "<is_start_node>false</is_start_node>", "plot/plot/scene_node_list.xml",
     "no scene is marked as the start"},
    {"location not on the map", "plot/plot/top.xml", "<location>r_top</location>",
     "<location>r_base</location>", "plot/plot/top.xml:3",
     "location \"r_base\" is not on the map of scene rock"},
    {"script reveals an unknown place", "plot/res/scripts/start.lua", "GLoc(\"Rock\")", "GLoc(\"Reef\")",
     "plot/res/scripts/start.lua:4", "reveals \"Reef\", which is not a location of map.xml"},
    {"script reveals a place of an unknown scene", "plot/res/scripts/start.lua", "SLoc(\"Rock\"",
     "SLoc(\"Reef\"", "plot/res/scripts/start.lua:5", "SLoc: \"Reef\" is not the name of a scene"},
    {"script reveals an unknown scene place", "plot/res/scripts/start.lua", "\"Top\")", "\"Foot\")",
     "plot/res/scripts/start.lua:5", "reveals \"Rock\":\"Foot\", which is not a scene location"},
    {"one of eight objects misspelt", "plot/res/scripts/lamp_on.lua", "\"Lamp\")",
     "\"Lamp\") ag:SetValue(3, \"hidden\", \"seen\", \"sen\", \"\", \"\", \"\", \"\", \"\", \"\")",
     "plot/res/scripts/lamp_on.lua:2", "SetValue: \"hidden\":\"sen\" is not in the character object list"},
    {"group of eight objects misspelt", "plot/res/scripts/lamp_on.lua", "\"Lamp\")",
     "\"Lamp\") x = ag:GetValue(\"hiden\", \"seen\", \"\", \"\", \"\", \"\", \"\", \"\", \"\")",
     "plot/res/scripts/lamp_on.lua:2", "GetValue: group \"hiden\" is not in the character object list"},
    {"script names an unknown object", "plot/res/scripts/lamp_on.lua", "\"Lamp\"", "\"Torch\"",
     "plot/res/scripts/lamp_on.lua:2", "\"Tools\":\"Torch\" is not in the character object list"},
    {"script calls the standard library", "plot/res/scripts/cond.lua", "ag:Ret(", "print(1)\nag:Ret(",
     "plot/res/scripts/cond.lua:3", "uses print, which scripts do not have"},
    {"wrong story version", "plot/plot/version.xml", "1410", "1409", "plot/plot/version.xml:2",
     "plot_version must be 1410"},
    {"list that is not XML", "plot/plot/music_list.xml", "</sound_list>", "", "plot/plot/music_list.xml:5",
     "not well-formed XML"},
    {"text saved as Latin-1", "plot/res/a/you_go.txt", "Text of", "Two lines\nCaf\xE9 of",
     "plot/res/a/you_go.txt:2", "not UTF-8 (byte 0xE9; saved as Latin-1?)"},
    {"text saved as UTF-16", "plot/res/a/you_go.txt", "Text",
     "\xFF\xFE"
     "Text",
     "plot/res/a/you_go.txt:1", "not UTF-8 (byte 0xFF; saved as UTF-16?)"},
    {"list saved as Latin-1", "plot/plot/music_list.xml", "<sound_list>", "<sound_list>\n<!-- M\xFCsik -->",
     "plot/plot/music_list.xml:3", "not UTF-8 (byte 0xFC; saved as Latin-1?)"},
    {"italic left open", "plot/res/a/you_go.txt", "of you_go.", "of\n[i]you_go.", "plot/res/a/you_go.txt:2",
     "[i] is left open: no [/i] after it"},
    {"bold closed twice", "plot/res/a/you_go.txt", "of you_go.", "[b]of[/b] you_go.[/b]",
     "plot/res/a/you_go.txt:1", "[/b] closes nothing"},
    {"unknown tag", "plot/res/a/you_go.txt", "of you_go.", "of [u]you_go.", "plot/res/a/you_go.txt:1",
     "unknown tag [u] (it is shown as text)"},
    {"misspelt closing tag", "plot/res/a/you_go.txt", "of you_go.", "of[\\i] you_go.",
     "plot/res/a/you_go.txt:1", "unknown tag [\\i]"},
    {"condition that does not compile", "plot/res/scripts/cond.lua", "marked(\"seen\")", "marked(\"seen\"",
     "plot/res/scripts/cond.lua:2", "Lua syntax error: ')' expected near 'then'"},
    {"flag misspelt through a helper", "plot/res/scripts/start.lua", "mark(\"seen\")", "mark(\"sen\")",
     "plot/res/scripts/start.lua:2",
     "Add (through mark): \"hidden\":\"sen\" is not in the character object list "
     "(character_object_group_list.xml); did you mean \"seen\"?"},
    {"flag misspelt in a condition", "plot/res/scripts/cond.lua", "marked(\"seen\")", "marked(\"sean\")",
     "plot/res/scripts/cond.lua:2", "Check (through marked): \"hidden\":\"sean\""},
    {"object misspelt through two helpers", "plot/res/scripts/start.lua", "\"Lamp\"", "\"Lmp\"",
     "plot/res/scripts/start.lua:3", "Add (through carry, hand): \"Tools\":\"Lmp\""},
    {"object misspelt by a letter", "plot/res/scripts/lamp_on.lua", "\"Lamp\"", "\"lamp\"",
     "plot/res/scripts/lamp_on.lua:2",
     "\"Tools\":\"lamp\" is not in the character object list "
     "(character_object_group_list.xml); did you mean \"Lamp\"?"},
    {"group misspelt inside a helper", "plot/res/scripts/common.lua", "\"hidden\", name)", "\"hiden\", name)",
     "plot/res/scripts/common.lua:14",
     "group \"hiden\" is not in the character object list (character_object_group_list.xml); did you "
     "mean \"hidden\"?"},

    // Names misspelt by a key or two get the nearest known name.
    {"unknown AG function", "plot/res/scripts/start.lua", "ag:SLoc(", "ag:SLock(",
     "plot/res/scripts/start.lua:5", "ag:SLock is not a function of the AG library; did you mean SLoc?"},
    {"unknown AG function on an object of another name", "plot/res/scripts/start.lua", "ag:GLoc(\"Rock\")",
     "local map = AG()\nmap:Gloc(\"Rock\")", "plot/res/scripts/start.lua:5",
     "map:Gloc is not a function of the AG library; did you mean GLoc?"},
    {"place misspelt", "plot/res/scripts/start.lua", "GLoc(\"Rock\")", "GLoc(\"Rok\")",
     "plot/res/scripts/start.lua:4",
     "reveals \"Rok\", which is not a location of map.xml; did you mean \"Rock\"?"},
    {"scene place misspelt", "plot/res/scripts/start.lua", "\"Top\")", "\"Topp\")",
     "plot/res/scripts/start.lua:5",
     "reveals \"Rock\":\"Topp\", which is not a scene location; did you mean \"Top\"?"},
    {"effect misspelt", "plot/plot/quay.xml", "<sound>bell</sound>", "<sound>bel</sound>",
     "plot/plot/quay.xml:10",
     "effect \"bel\" is not in its sound list (plot/plot/effect_sound_list.xml); did you mean \"bell\"?"},
    {"dialog misspelt", "plot/plot/quay.xml", "<dialog>a/nar_hello</dialog>", "<dialog>a/nar_helo</dialog>",
     "plot/plot/quay.xml:9",
     "dialog \"a/nar_helo\" is not in dialog_list.xml; did you mean \"a/nar_hello\"?"},

    // An id defined twice: the second is named with the first.
    {"interaction id copied", "plot/plot/quay.xml", "<id>back</id>", "<id>wait</id>", "plot/plot/quay.xml:20",
     "interaction \"wait\" is defined twice: here and at plot/plot/quay.xml:19; the game keeps the first"},
    {"interaction node id copied", "plot/plot/quay.xml", "</interaction_node_list>",
     "<interaction_node><id>quay.wait</id></interaction_node></interaction_node_list>",
     "plot/plot/quay.xml:16",
     "interaction node \"quay.wait\" is defined twice: here and at plot/plot/quay.xml:13"},
    {"reference node id copied", "plot/plot/quay.xml", "<reference_node><id>to_rock</id>",
     "<reference_node><id>to_rock</id><scene_node_id>rock</scene_node_id><plot_node_id>top</plot_node_id>"
     "<interaction_node_id>top.end</interaction_node_id></reference_node>\n<reference_node><id>to_rock</id>",
     "plot/plot/quay.xml:6", "reference node \"to_rock\" is defined twice: here and at plot/plot/quay.xml:5"},
    {"scene id copied", "plot/plot/scene_node_list.xml", "</scene_node_list>",
     "<scene_node><id>town</id><name>Harbour</name><location>g_a</location><map><location_list/></map>"
     "<plot_node_list/></scene_node></scene_node_list>",
     "plot/plot/scene_node_list.xml:23",
     "scene town is defined twice: here and at plot/plot/scene_node_list.xml:4"},
    {"plot node listed twice", "plot/plot/scene_node_list.xml", "<plot_node_id>top</plot_node_id>",
     "<plot_node_id>top</plot_node_id>\n<plot_node_id>top</plot_node_id>", "plot/plot/scene_node_list.xml:22",
     "scene rock: plot node file plot/plot/top.xml is listed twice: here and at "
     "plot/plot/scene_node_list.xml:21"},
    {"dialog id copied", "plot/plot/dialog_list.xml", "</dialog_list>",
     "<dialog><id>a/title</id><generic><file>a/title.ogg</file></generic></dialog></dialog_list>",
     "plot/plot/dialog_list.xml:7",
     "dialog \"a/title\" is defined twice: here and at plot/plot/dialog_list.xml:5"},
    {"sound id copied", "plot/plot/effect_sound_list.xml", "</sound_list>",
     "<sound><id>bell</id><generic><file>bell.wav</file></generic></sound></sound_list>",
     "plot/plot/effect_sound_list.xml:4",
     "sound \"bell\" is defined twice: here and at plot/plot/effect_sound_list.xml:3"},

    // Steps that strand the player.
    {"step with no way on", "plot/plot/quay.xml", "<from>quay.wait</from>", "<from>quay.start</from>",
     "plot/plot/quay.xml:13",
     "interaction node \"quay.wait\" is a dead end: the player reaches it, but it offers no choice, has no "
     "automatic step and does not end the game"},
    {"missing script of the last step", "plot/res/scripts/end.lua", nullptr, nullptr, "plot/plot/top.xml:6",
     "interaction node top.end: script plot/res/scripts/end.lua does not exist"},
    {"last step that no longer ends the game", "plot/res/scripts/end.lua",
     "ag:EndGame(\"images/end.png\", false)", "ag:GLoc(\"Rock\")", "plot/plot/top.xml:6",
     "interaction node \"top.end\" is a dead end"},

    // Flags asked for that no script sets.
    {"flag read but never set", "plot/res/scripts/start.lua", "mark(\"seen\")",
     "ag:Remove(\"hidden\", \"seen\")", "plot/res/scripts/cond.lua:2",
     "\"hidden\":\"seen\" is asked for here, but no script sets it (ag:Add or ag:SetValue)"},
    {"flag only ever cleared by SetValue", "plot/res/scripts/start.lua", "mark(\"seen\")",
     "ag:SetValue(0x7F, \"hidden\", \"seen\", \"\", \"\", \"\", \"\", \"\", \"\", \"\")",
     "plot/res/scripts/cond.lua:2", "\"hidden\":\"seen\" is asked for here, but no script sets it"},
    {"item asked for that no script gives", "plot/res/scripts/start.lua", "carry(\"Tools\", \"Lamp\")",
     "ag:Check(\"Tools\", \"Lamp\")", "plot/res/scripts/start.lua:3",
     "\"Tools\":\"Lamp\" is asked for here, but no script sets it"},
};

// Combines the fixture with a Break parameter. Each instance gets its own SetUp, so each break
// starts from the intact copy.
class StoryLintBreakTest : public StoryLintTest, public ::testing::WithParamInterface<Break> {};

TEST_P(StoryLintBreakTest, ReportsTheBreakOnceAtItsPlace) {
    const Break& broken = GetParam();
    // A null from means the case is about a missing file, so the file itself is deleted.
    // fs::remove returns false when nothing was there, which makes a misspelt path in a case fail
    // here.
    if (broken.from == nullptr) {
        ASSERT_TRUE(fs::remove(tree / broken.file)) << broken.file;
    } else {
        Replace(broken.file, broken.from, broken.to);
    }
    std::vector<std::string> errors = Lint();
    // One error only: a break must not cascade into follow-up reports. For example, deleting
    // end.lua must report the missing script and must not also call top.end a dead end.
    ASSERT_EQ(errors.size(), 1u) << broken.what << ": " << ::testing::PrintToString(errors);
    // rfind(prefix, 0) can only match at position 0, so this is a starts-with test. The ": " after
    // at keeps "quay.xml:1" from matching an error at "quay.xml:18". For an at with no line,
    // "scene_node_list.xml: " does not match "scene_node_list.xml:4: ".
    EXPECT_EQ(errors[0].rfind(std::string(broken.at) + ": ", 0), 0u) << broken.what << ": " << errors[0];
    // message is only a part of the error, so a case may leave out the rest of a long sentence.
    EXPECT_NE(errors[0].find(broken.message), std::string::npos) << broken.what << ": " << errors[0];
}

// Instantiates one test per entry of kBreaks; the generator below names each test after its what.
INSTANTIATE_TEST_SUITE_P(EachKind, StoryLintBreakTest, ::testing::ValuesIn(kBreaks),
                         [](const ::testing::TestParamInfo<Break>& param) {
                             std::string name = param.param.what;
                             for (char& c : name) {
                                 // gtest accepts only letters, digits and underscores in parameter
                                 // names, so every other character becomes '_': "effect placed
                                 // past the right ear" gives effect_placed_past_the_right_ear. The
                                 // cast to unsigned char keeps isalnum defined for bytes above
                                 // 127.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// One replacement for a sound change; unlike Break it cannot delete a file.
struct Edit {
    const char* file;
    const char* from;
    const char* to;
};

// Changes that look like breaks to a careless check but are sound stories: no error, no warning.
const struct {
    // Printed with any failure, to say which change went wrong.
    const char* what;
    // Applied in order to the same copy, so a later edit may rely on an earlier one; each change
    // starts again from the intact story.
    std::vector<Edit> edits;
} kSoundChanges[] = {
    {"the game ends through a helper",
     {{"plot/res/scripts/common.lua", "function mark",
       "function finish()\n ag:EndGame(\"images/end.png\")\nend\nfunction mark"},
      {"plot/res/scripts/end.lua", "ag:EndGame(\"images/end.png\", false)", "finish()"}}},
    {"the game ends as the last choice is taken",
     {{"plot/plot/top.xml", "<action_lua_script>scripts/end.lua</action_lua_script>", ""},
      {"plot/plot/quay.xml", "<to>to_rock</to>",
       "<to>to_rock</to><action_lua_script>scripts/end.lua</action_lua_script>"}}},
    {"a flag set by its bit of SetValue",
     {{"plot/res/scripts/start.lua", "mark(\"seen\")",
       "ag:SetValue(128, \"hidden\", \"seen\", \"\", \"\", \"\", \"\", \"\", \"\", \"\")"}}},
    {"a flag set by a number known only at run time",
     {{"plot/res/scripts/start.lua", "mark(\"seen\")",
       "ag:SetValue(n, \"hidden\", \"seen\", \"\", \"\", \"\", \"\", \"\", \"\", \"\")"}}},
    {"a flag read as a story value",
     {{"plot/res/scripts/cond.lua", "marked(\"seen\")",
       "ag:GetValue(\"hidden\", \"seen\", \"\", \"\", \"\", \"\", \"\", \"\", \"\") > 0"}}},
    {"effects placed at the ends and between",
     {{"plot/plot/quay.xml", "<start_time>5</start_time>",
       "<start_time>5</start_time><pan>-1</pan></effect_sound><effect_sound><sound>bell</sound>"
       "<start_time>7</start_time><pan> 0.25 </pan></effect_sound><effect_sound><sound>bell</sound>"
       "<start_time>9</start_time><pan>1</pan>"}}},
    {"a method of a table that is not an AG object",
     {{"plot/res/scripts/start.lua", "mark(\"seen\")", "mark(\"seen\")\nlocal door = {}\ndoor:Open()"}}},
};

// All changes run inside this one test, so there is no fresh fixture per change. Calling SetUp
// again removes the previous change's copy and copies the fixture anew; TearDown still runs once,
// at the end.
TEST_F(StoryLintTest, SoundChangesGiveNoErrorAndNoWarning) {
    for (const auto& change : kSoundChanges) {
        SetUp();
        for (const Edit& edit : change.edits) {
            Replace(edit.file, edit.from, edit.to);
        }
        StoryLint::StoryLint lint(tree.string());
        lint.SetCheckInterface(false);
        // Run's result is not needed: both lists are checked empty directly, and the messages name
        // the change and print what was reported.
        lint.Run();
        EXPECT_TRUE(lint.Errors().empty()) << change.what << ": " << ::testing::PrintToString(lint.Errors());
        EXPECT_TRUE(lint.Warnings().empty())
            << change.what << ": " << ::testing::PrintToString(lint.Warnings());
    }
}

// Two files of a scene that give their plot node the same id: the second is named with the first.
TEST_F(StoryLintTest, ReportsAPlotNodeIdGivenTwiceInAScene) {
    // The copy holds the same plot node as top.xml, id top included, with the same nodes inside
    // it. Adding top_copy to scene rock after top makes top.xml the first definition and the copy
    // the second.
    fs::copy_file(tree / "plot/plot/top.xml", tree / "plot/plot/top_copy.xml");
    Replace("plot/plot/scene_node_list.xml", "<plot_node_id>top</plot_node_id>",
            "<plot_node_id>top</plot_node_id><plot_node_id>top_copy</plot_node_id>");
    // Comparing the whole list also requires that the nodes repeated inside the copy give no
    // further error: only the plot node is reported, at the copy.
    EXPECT_EQ(Lint(),
              std::vector<std::string>{"plot/plot/top_copy.xml:3: plot node top of scene rock is defined "
                                       "twice: here and at plot/plot/top.xml:3; the game keeps the first"});
}

// A flag that is set but that nothing reads is a warning: the story still plays.
TEST_F(StoryLintTest, WarnsOfAFlagSetButNeverRead) {
    // Closes the seen object early and opens a second object, id f2, named rang, in the same
    // group. The original closing tag of seen now closes rang.
    Replace("plot/plot/character_object_group_list.xml", "<name>seen</name>",
            "<name>seen</name></character_object><character_object><id>f2</id><name>rang</name>");
    // start.lua now sets rang through the same helper that sets seen, but no script checks rang,
    // so it is set and never read.
    Replace("plot/res/scripts/start.lua", "mark(\"seen\")", "mark(\"seen\") mark(\"rang\")");
    StoryLint::StoryLint lint(tree.string());
    lint.SetCheckInterface(false);
    // A warning does not make Run fail. The single expected warning is placed at the call that
    // sets the flag.
    EXPECT_TRUE(lint.Run());
    EXPECT_EQ(lint.Warnings(), std::vector<std::string>{"plot/res/scripts/start.lua:2: warning: flag "
                                                        "\"hidden\":\"rang\" is set here, but no script "
                                                        "reads it (ag:Check or ag:GetValue)"});
}

// Tests the name-matching helpers on their own, without a story.
TEST(StoryLintNearest, SuggestsOnlyANameWithinASlip) {
    // The candidates; Nearest returns one of them, or "" when none is close enough.
    const std::set<std::string> names = {"Add", "AddItem", "Check", "GLoc", "SLoc", "EndGame", "GetValue"};
    const struct {
        const char* name;
        const char* nearest; // "" for no suggestion
    } cases[] = {
        {"SLock", "SLoc"}, {"endgame", "EndGame"}, {"GetValeu", "GetValue"},
        {"Chek", "Check"}, {"Ad", "Add"},          {"Remove", ""},
        {"X", ""},         {"Jump", ""},
    };
    // For example, "SLock" loses one letter to become "SLoc", and "Chek" and "Ad" each lack one
    // letter. "X" and "Jump" are at least three edits away from every candidate, so they get no
    // suggestion.
    for (const auto& entry : cases) {
        EXPECT_EQ(StoryLint::Nearest(entry.name, names), entry.nearest) << entry.name;
    }
    // kitten to sitting takes three edits: k becomes s, e becomes i, and a g is added. From the
    // empty string every letter of abc is an insertion, so the distance is its length.
    EXPECT_EQ(StoryLint::EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(StoryLint::EditDistance("", "abc"), 3u);
    // DidYouMean returns the whole suffix, ready to append to an error, or "" when nothing is
    // near. Rok is one insertion from Rock, while Reef differs from Rock in three of four letters
    // and from Top by more.
    EXPECT_EQ(StoryLint::DidYouMean("Rok", {"Rock", "Top"}), "; did you mean \"Rock\"?");
    EXPECT_EQ(StoryLint::DidYouMean("Reef", {"Rock", "Top"}), "");
}

// Three unrelated breaks in one run: the checker must go on after the first and report each.
// Mentions is used because the number of errors is not fixed here.
TEST_F(StoryLintTest, ReportsEveryBreakInOneRun) {
    ASSERT_TRUE(fs::remove(tree / "plot/dialogs/a/nar_hello.ogg"));
    ASSERT_TRUE(fs::remove(tree / "plot/res/scripts/end.lua"));
    Replace("plot/plot/quay.xml", "<to>quay.wait</to>", "<to>quay.sleep</to>");
    std::vector<std::string> errors = Lint();
    EXPECT_TRUE(Mentions(errors, "nar_hello.ogg"));
    EXPECT_TRUE(Mentions(errors, "scripts/end.lua"));
    EXPECT_TRUE(Mentions(errors, "quay.sleep"));
}

// Turns the interface check on with only two interface files present; each thing the interface
// needs that is absent must be named.
TEST_F(StoryLintTest, InterfaceNeedsItsLabelsSoundsPicturesAndFonts) {
    fs::create_directories(tree / "res/res/xml");
    // One label, Menu_screen/title, with file t.ogg. The label must count as present, while its
    // sound file, which nothing creates, must be reported under res/dialogs.
    std::ofstream(tree / "res/res/xml/ui_sound_list.xml")
        << "<ui_sound_list><screen_list><screen><sound_list><sound><id>Menu_screen/title</id><name>Main</"
           "name>"
           "<file>t.ogg</file></sound></sound_list></screen></screen_list></ui_sound_list>";
    // A splash list with one entry; the expected errors below include a missing splash_1.png.
    std::ofstream(tree / "res/res/xml/ui_splash_screens.xml") << "<s><splash><time>1</time></splash></s>";
    std::vector<std::string> errors = Lint(true);
    // The one listed label must not be among the missing, while the unlisted ones below must be.
    EXPECT_FALSE(Mentions(errors, "\"Menu_screen/title\" is missing"));
    EXPECT_TRUE(Mentions(errors, "names res/dialogs/t.ogg, which does not exist"));
    // Each expected text must appear in some error. The list covers labels, the help list,
    // effects, music, backgrounds, splash, fonts, the fade file and the end picture.
    for (const char* expected :
         {"the interface label \"Menu_screen/menu/new_game\" is missing",
          "the interface label \"Volume_screen/menu/10\" is missing",
          "res/res/xml/help_sound_list.xml: the interface label \"Help/PlayScreen\" is missing",
          "the interface sound \"ui_sfx/ding_select\" is missing",
          "res/res/xml/ui_music_list.xml: the interface sound \"ui_music/main_theme\" is missing",
          "picture res/res/images/backgrounds/logo_a.png does not exist",
          "picture res/res/images/backgrounds/splash_1.png does not exist",
          "font res/res/fonts/log_bold_italic.png does not exist", "res/res/xml/fade.xml does not exist",
          "ends the game with picture res/res/images/end.png"}) {
        EXPECT_TRUE(Mentions(errors, expected)) << expected;
    }
}

// Lists that hold every label and sound of the game's own list but the developer console's two
// sounds: exactly those two are named, at the list of interface effects.
TEST_F(StoryLintTest, InterfaceNeedsEveryListedLabelAndSoundIncludingTheConsoles) {
    // Builds one sound element for an id. The ids are held as UTF-16 views, so each is converted
    // to UTF-8 before it goes into the XML.
    auto entry = [](std::u16string_view id) {
        return "<sound><id>" + Kiln::WideToUtf8(Kiln::WideString(id)) +
               "</id><name>n</name><file>n.ogg</file><generic><file>n.ogg</file></generic></sound>";
    };
    std::string labels = "<ui_sound_list><screen_list><screen><sound_list>";
    // Every interface label goes into the one label list.
    for (std::u16string_view id : Echowood::UI::kInterfaceLabels) {
        labels += entry(id);
    }
    std::string effects = "<ui_sfx_list>";
    std::string music = "<ui_music_list>";
    // Sounds are split by prefix: ui_music/ ids go to the music list and the rest to the effects
    // list. The two console sounds are left out, so only they can be missing.
    for (std::u16string_view id : Echowood::UI::kInterfaceSounds) {
        if (id.starts_with(u"ui_music/")) {
            music += entry(id);
        } else if (id != u"ui_sfx/console_open" && id != u"ui_sfx/console_close") {
            effects += entry(id);
        }
    }
    fs::create_directories(tree / "res/res/xml");
    std::ofstream(tree / "res/res/xml/ui_sound_list.xml")
        << labels << "</sound_list></screen></screen_list></ui_sound_list>";
    std::ofstream(tree / "res/res/xml/ui_sfx_list.xml") << effects << "</ui_sfx_list>";
    std::ofstream(tree / "res/res/xml/ui_music_list.xml") << music << "</ui_music_list>";

    // Only label and sound reports are kept; the other interface checks are not what this test is
    // about.
    std::vector<std::string> missing;
    for (const std::string& error : Lint(true)) {
        if (error.find("the interface label") != std::string::npos ||
            error.find("the interface sound") != std::string::npos) {
            missing.push_back(error);
        }
    }
    // Exactly the two console sounds, open before close, each reported at ui_sfx_list.xml, the
    // list they belong in.
    EXPECT_EQ(missing,
              (std::vector<std::string>{
                  "res/res/xml/ui_sfx_list.xml: the interface sound \"ui_sfx/console_open\" is missing",
                  "res/res/xml/ui_sfx_list.xml: the interface sound \"ui_sfx/console_close\" is missing"}));
}

// sources.txt holds one line per staged file: the staged path, a tab, and the path of the author's
// file it came from. Errors in listed files must name the author's path.
TEST_F(StoryLintTest, NamesTheAuthorsFilesListedByTheBuild) {
    std::ofstream(tree / "sources.txt")
        << "plot/plot/quay.xml\tcontent/story/plot/quay.xml\n"
           "plot/res/scripts/start.lua\tcontent/story/res/scripts/start.lua\n";
    Replace("plot/plot/quay.xml", "<to>quay.wait</to>", "<to>quay.sleep</to>");
    Replace("plot/res/scripts/start.lua", "mark(\"seen\")", "mark(\"sen\")");
    std::vector<std::string> errors = Lint();
    // Exactly two errors, quay.xml first. Each must begin with the author's path and the line the
    // staged file gives, for example quay.xml:19.
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind("content/story/plot/quay.xml:19: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("content/story/res/scripts/start.lua:2: ", 0), 0u) << errors[1];
}

// A data folder as players have it: the archives, read as the game mounts them.
TEST_F(StoryLintTest, ReadsTheArchivesOfADataFolder) {
    // A sibling of tree, not inside it, so TearDown does not remove it. It is removed here first,
    // in case an earlier failed run left it behind.
    const fs::path data = tree.string() + "_data";
    fs::remove_all(data);
    // The break is made in the tree before archiving, so the archives carry it.
    Replace("plot/plot/quay.xml", "<to>quay.wait</to>", "<to>quay.sleep</to>");
    // Each category folder under tree/plot becomes one archive, plot/<category>.pak, in the data
    // folder.
    for (const char* category : {"plot", "ambient", "dialogs", "music", "res", "sfx"}) {
        std::vector<Kiln::PakWriter::Input> files;
        const fs::path folder = tree / "plot" / category;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                // Read as binary, so the bytes are stored unchanged.
                std::ifstream in(entry.path(), std::ios::binary);
                // Names inside an archive are relative to the category folder and use forward
                // slashes: plot/res/scripts/start.lua is stored in res.pak as scripts/start.lua.
                files.push_back({fs::relative(entry.path(), folder).generic_string(),
                                 std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
            }
        }
        std::vector<uint8_t> stream, archive;
        Kiln::NarrowString error;
        // The files become a stream, the stream is wrapped in a container, and the container is
        // written. Any step that fails stops the test with its error text.
        ASSERT_TRUE(Kiln::PakWriter::BuildStream(files, stream, error)) << error;
        ASSERT_TRUE(Kiln::PakWriter::BuildContainer(stream, {}, archive, error)) << error;
        fs::create_directories(data / "plot");
        ASSERT_TRUE(Kiln::PakWriter::WriteFile((data / "plot" / (std::string(category) + ".pak")).string(),
                                               archive, error))
            << error;
    }
    // The checker is pointed at the data folder, which holds only the archives under plot/.
    StoryLint::StoryLint lint(data.string());
    lint.SetCheckInterface(false);
    // Run fails because of the break, yet a story was found, unlike the folders of the next test.
    EXPECT_FALSE(lint.Run());
    EXPECT_FALSE(lint.FoundNoStory());
    // Whole-list equality makes the break the only error, so every file the story names was found
    // inside the archives. The error is placed at the same path it has in a folder.
    EXPECT_EQ(lint.Errors(),
              std::vector<std::string>{"plot/plot/quay.xml:19: interaction \"wait\" leads to "
                                       "\"quay.sleep\", which is neither a node nor a reference here"});
    // Not reached when an assertion above fails; the removal at the start of the next run then
    // clears the leftover.
    fs::remove_all(data);
}

// A folder the checker cannot use must get one error that explains why. FoundNoStory tells this
// case apart from a story that has errors.
TEST_F(StoryLintTest, AFolderWithoutAStoryGetsOneSentence) {
    const struct {
        fs::path folder;
        const char* sentence;
    } cases[] = {
        {tree / "plot" / "sfx",
         "holds no story: it has neither the archive plot/plot.pak nor the folder plot/plot/"},
        {tree / "nowhere", "nowhere is not a folder."},
    };
    // The sfx folder exists but holds neither plot/plot.pak nor plot/plot/, while nowhere does not
    // exist at all. Each folder gets a checker of its own.
    for (const auto& [folder, sentence] : cases) {
        StoryLint::StoryLint lint(folder.string());
        EXPECT_FALSE(lint.Run());
        EXPECT_TRUE(lint.FoundNoStory());
        ASSERT_EQ(lint.Errors().size(), 1u) << folder;
        EXPECT_NE(lint.Errors()[0].find(sentence), std::string::npos) << lint.Errors()[0];
    }
}

// Steps that speak nothing and offer nothing, joined by automatic interactions that speak
// nothing either, spin without a sound: reported once, also when every step of the ring is
// reached from the start. A ring that speaks, or offers a choice on the way, is no fault.
TEST_F(StoryLintTest, ReportsARingOfSilentAutomaticSteps) {
    // Appended at the end of the node list: two nodes, quay.a and quay.b, with no dialog, and a
    // reference node that leads back to quay.a.
    const char* silentNodes =
        R"(<interaction_node><id>quay.a</id><is_start_node>false</is_start_node></interaction_node>
    <interaction_node><id>quay.b</id><is_start_node>false</is_start_node></interaction_node>
    <reference_node><id>back_to_a</id><scene_node_id>town</scene_node_id><plot_node_id>quay</plot_node_id><interaction_node_id>quay.a</interaction_node_id></reference_node>
    </interaction_node_list>)";
    // into_ring enters from quay.wait with a menu dialog, so the ring is reached. a_to_b and
    // b_to_a carry no dialog, and b_to_a closes the ring through the reference node.
    const char* moves =
        R"(<interaction><id>into_ring</id><from>quay.wait</from><to>quay.a</to><menu_dialog>a/you_go</menu_dialog><weight>0</weight><priority>3</priority></interaction>
    <interaction><id>a_to_b</id><from>quay.a</from><to>quay.b</to><weight>0</weight><priority>1</priority></interaction>
    <interaction><id>b_to_a</id><from>quay.b</from><to>back_to_a</to><weight>0</weight><priority>1</priority></interaction>
  </interaction_list>)";
    Replace("plot/plot/quay.xml", "</interaction_node_list>", silentNodes);
    Replace("plot/plot/quay.xml", "</interaction_list>", moves);
    // One error only: the ring is reported once, not once per step or per interaction in it.
    std::vector<std::string> errors = Lint();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // The error is placed at b_to_a, the interaction that closes the ring. The ring is spelled
    // through the reference node's target, quay.a, not through its id.
    EXPECT_EQ(
        errors[0],
        "plot/plot/quay.xml:26: interaction \"b_to_a\" closes a ring of automatic steps that neither speak "
        "nor offer a choice: quay.a -> quay.b -> quay.a");

    // A dialog on the way back breaks the silence.
    Replace("plot/plot/quay.xml", "<to>back_to_a</to>",
            "<to>back_to_a</to><weighted_dialog_list><weighted_dialog><dialog>a/nar_hello</dialog><weight>1</"
            "weight>"
            "</weighted_dialog></weighted_dialog_list>");
    // Same copy, ring still in place, but b_to_a now carries a dialog; the ring speaks, so no
    // error remains.
    errors = Lint();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

} // namespace

// Colour tags against the interface's list of colours, as the game's tokenizer reads them.
TEST(StoryLintMarkup, ColourTagsNeedAListedColourAndAClose) {
    // Two known colours with empty colour values; the cases use only the names.
    const std::vector<Echowood::TextFormat::NamedColour> colours = {{u"amber", {}}, {u"sea", {}}};
    struct Case {
        const char* text;
        // When false, colour names are not checked against the list, but a [c=...] must still be
        // closed.
        bool coloursKnown;
        const char* problem; // the only problem expected, or null for none
    };
    const Case cases[] = {
        {"[c=amber]lamp[/c] and [c=sea]water[/c]", true, nullptr},
        {"[i][c=amber]lamp[/c][/i]", true, nullptr},
        {"[c=red]lamp", true, "the colour red is not in text_format.xml"},
        {"[c=red]lamp[/c]", false, nullptr},
        {"[c=red]lamp[/c] once", true, "the colour red is not in text_format.xml"},
        {"[c=amber]lamp", true, "[c=...] is left open: no [/c] after it"},
        {"[c=red]lamp", false, "[c=red] is left open: no [/c] after it"},
        {"a [p] b [br] c [pre] d", true, nullptr},
        {"[B]loud", true, "unknown tag [B]"},
        {"a [ b", true, nullptr},
    };
    // With known colours, "[c=red]lamp" reports only the unknown colour, not also the open tag;
    // without the list it reports the open tag and names red. "[B]" differs from the accepted [b]
    // only by case and still counts as unknown, and a lone "[" is plain text.
    for (const Case& c : cases) {
        const std::vector<StoryLint::TextProblem> problems =
            StoryLint::FindMarkupProblems(c.text, colours, c.coloursKnown);
        if (c.problem == nullptr) {
            // front() is reached only when the check fails, that is, when the list is not empty.
            EXPECT_TRUE(problems.empty()) << c.text << ": " << problems.front().message;
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.text << ": " << problems.front().message;
            EXPECT_NE(problems[0].message.find(c.problem), std::string::npos)
                << c.text << ": " << problems[0].message;
        }
    }
}

TEST(StoryLintEncoding, AcceptsUtf8AndNamesTheFirstStrayByte) {
    struct Case {
        std::string bytes;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"caf\xC3\xA9\nna\xC3\xAFve \xE2\x80\x94 \xF0\x9F\x94\x94", 0, ""},
        {"\xEF\xBB\xBFwith a mark", 0, ""},
        {"one\ntwo\ncaf\xE9", 3, "not UTF-8 (byte 0xE9; saved as Latin-1?)"},
        {"cut \xE2\x80", 1, "byte 0xE2"},
        {"overlong \xC0\xAF", 1, "byte 0xC0"},
        {"surrogate \xED\xA0\x80", 1, "byte 0xED"},
        {"\xFE\xFF\0a", 1, "saved as UTF-16?"},
    };
    for (const Case& c : cases) {
        const StoryLint::TextProblem problem = StoryLint::FindNonUtf8(c.bytes);
        // Lines count from 1; 0 is reserved for no problem.
        EXPECT_EQ(problem.line, c.line) << c.bytes;
        EXPECT_NE(problem.message.find(c.message), std::string::npos) << c.bytes << ": " << problem.message;
    }
}
