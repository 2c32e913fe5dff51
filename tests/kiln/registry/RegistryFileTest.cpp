/*
 * Tests the registry's XML save and load. It checks the exact text ToXml writes, round trips
 * through files, and merging loaded keys with or without change callbacks. It also checks that
 * text XML cannot carry is replaced, that damaged input changes nothing, that unconvertible keys
 * are skipped one by one, that /machine is protected, and that failed saves write nothing. The
 * fixture mounts a fresh temporary folder as "user data/" before each test and shuts the virtual
 * file system down after it. Every Registry is built on a FakeMachine that starts at 768 by 1024.
 */
#include "../vfs/TempFolder.h"
#include "FakeMachine.h"
#include "kiln/registry/Registry.h"
#include "kiln/vfs/Vfs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kiln;

namespace {

class RegistryFileTest : public ::testing::Test {
protected:
    // Init must run before the mount; every file path in these tests starts with the "user data/"
    // prefix mounted here.
    void SetUp() override {
        Vfs::Init();
        Vfs::MountNative(folder.Path(), "user data/", 0);
    }
    void TearDown() override { Vfs::Shutdown(); }

    // A small profile tree with every type of key.
    static void FillProfiles(Registry& registry) {
        // The mix of string, bool, positive and negative int keys covers every value type the file
        // format writes.
        registry.SetString("/profiles/1/name", "Ann");
        registry.SetBool("/profiles/1/active", true);
        registry.SetInt("/profiles/1/settings/sound/music", 8);
        registry.SetInt("/profiles/2/settings/sound/music", -3);
        registry.SetBool("/profiles/2/active", false);
        // This key lies outside /profiles, so tests can tell a subtree save from a whole-registry
        // save.
        registry.SetInt("/other/kept", 1);
    }

    // The real directory behind "user data/", read and written directly to check file contents.
    TempFolder folder;
    FakeMachine machine;
};

TEST_F(RegistryFileTest, WritesTheFileFormatExactly) {
    Registry registry(machine);
    registry.SetString("/profiles/1/name", "A&B <\"x\">");
    registry.SetInt("/profiles/1/keys/back", 0x10);
    registry.SetBool("/profiles/1/active", false);
    registry.SetString("/profiles/0/b", "");
    // The expected text shows the format's rules. Indentation uses tabs. Within a node, keys come
    // first and then child nodes, each sorted by name. The top node carries its full path and the
    // nodes below it carry plain names. Ints are written in decimal, so 0x10 appears as 16. An
    // empty string gives an empty element. & < > and " become entities.
    EXPECT_EQ(registry.ToXml("/profiles"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                           "<registry>\n"
                                           "\t<node name=\"/profiles\">\n"
                                           "\t\t<node name=\"0\">\n"
                                           "\t\t\t<key name=\"b\" type=\"string\"></key>\n"
                                           "\t\t</node>\n"
                                           "\t\t<node name=\"1\">\n"
                                           "\t\t\t<key name=\"active\" type=\"bool\">false</key>\n"
                                           "\t\t\t<key name=\"name\" type=\"string\">"
                                           "A&amp;B &lt;&quot;x&quot;&gt;</key>\n"
                                           "\t\t\t<node name=\"keys\">\n"
                                           "\t\t\t\t<key name=\"back\" type=\"int\">16</key>\n"
                                           "\t\t\t</node>\n"
                                           "\t\t</node>\n"
                                           "\t</node>\n"
                                           "</registry>\n");
    // A path with no node gives an empty string, not an empty document.
    EXPECT_EQ(registry.ToXml("/nothing"), "");
    // The machine keys are written with their values of the moment.
    EXPECT_NE(registry.ToXml("/machine").find("<key name=\"x\" type=\"int\">768</key>"), std::string::npos);
}

TEST_F(RegistryFileTest, ASavedSubtreeLoadsBackTheSameHereOrAtAnotherPath) {
    Registry saved(machine);
    FillProfiles(saved);
    ASSERT_TRUE(saved.SaveToFile("user data/profiles.xml", "/profiles"));
    // A successful save leaves no profiles.xml.part file behind in the folder.
    EXPECT_FALSE(folder.Exists("profiles.xml.part"));
    // The file holds exactly the text ToXml returns for the same subtree.
    EXPECT_EQ(folder.Read("profiles.xml"), saved.ToXml("/profiles"));

    Registry loaded(machine);
    // An empty target path loads the subtree at the path written in the file.
    ASSERT_TRUE(loaded.LoadFromFile("user data/profiles.xml", false, ""));
    EXPECT_EQ(loaded.ToXml("/profiles"), saved.ToXml("/profiles"));
    EXPECT_EQ(loaded.FindNode("/other", false, false), nullptr); // only the saved subtree

    Registry moved(machine);
    // A non-empty target path takes the place of the path written in the file, so nothing is
    // created under /profiles.
    ASSERT_TRUE(moved.LoadFromFile("user data/profiles.xml", false, "/backup/old"));
    EXPECT_EQ(moved.FindNode("/profiles", false, false), nullptr);
    int music = 0;
    ASSERT_TRUE(moved.GetInt("/backup/old/1/settings/sound/music", music));
    EXPECT_EQ(music, 8);
    NarrowString expected = saved.ToXml("/profiles");
    // 9 is the length of "/profiles". Only the top node's name differs between the two documents.
    expected.replace(expected.find("/profiles"), 9, "/backup/old");
    EXPECT_EQ(moved.ToXml("/backup/old"), expected);
}

TEST_F(RegistryFileTest, LoadingMergesAndNotifiesWithTheKeysPaths) {
    Registry registry(machine);
    registry.SetInt("/profiles/1/settings/sound/music", 2);
    registry.SetInt("/profiles/1/only/here", 9);
    std::vector<std::string> changed;
    // The arguments are the path prefix, the function, its user pointer, and a description, file
    // and line, which CallbackDescriptions reports.
    registry.AddCallback(
        "/profiles",
        [](void* user, const NarrowString& path, RegistryKey*) {
            static_cast<std::vector<std::string>*>(user)->push_back(path);
        },
        &changed, "changes", "x", 1);

    Registry source(machine);
    FillProfiles(source);
    // With notification off, the load merges silently. The music key goes from 2 to 8, and keys
    // absent from the file are kept.
    ASSERT_TRUE(registry.LoadFromString(source.ToXml("/profiles/1"), false, "/profiles/1"));
    EXPECT_TRUE(changed.empty());
    int number = 0;
    ASSERT_TRUE(registry.GetInt("/profiles/1/settings/sound/music", number));
    EXPECT_EQ(number, 8);
    ASSERT_TRUE(registry.GetInt("/profiles/1/only/here", number)); // never deleted
    EXPECT_EQ(number, 9);

    // With notification on, the callback receives the full path of each loaded key, in the order
    // the file lists them. Keys only in the registry, such as only/here, are not reported.
    ASSERT_TRUE(registry.LoadFromString(source.ToXml("/profiles/1"), true, ""));
    EXPECT_EQ(changed, (std::vector<std::string>{"/profiles/1/active", "/profiles/1/name",
                                                 "/profiles/1/settings/sound/music"}));
    changed.clear();
    // Loaded under /elsewhere, the keys fall outside the callback's /profiles prefix.
    ASSERT_TRUE(registry.LoadFromString(source.ToXml("/profiles/1"), true, "/elsewhere"));
    EXPECT_TRUE(changed.empty()); // not under /profiles
    ASSERT_TRUE(registry.GetInt("/elsewhere/settings/sound/music", number));
    EXPECT_EQ(number, 8);
}

TEST_F(RegistryFileTest, AnyTextSurvivesASaveAndALoad) {
    // The texts cover XML special characters, an already escaped entity, mixed line endings,
    // leading and trailing whitespace, multibyte UTF-8 and CDATA markers.
    const std::string texts[] = {
        "a < b & c > d",
        "\"quoted\" and 'single'",
        "&amp; written out",
        "line one\r\nline two\rthree\n",
        "\ttabbed\t",
        "  spaced  ",
        "Ünïcödé \xE2\x80\x94 \xF0\x9F\x8E\xB5",
        "]]> and <![CDATA[",
    };
    Registry saved(machine);
    for (size_t i = 0; i < std::size(texts); ++i) {
        saved.SetString("/texts/value/" + std::to_string(i), texts[i]);
        // Each text is also used as a key name, so names must survive as well as values. No text
        // contains "/", so each one stays a single name.
        saved.SetInt("/texts/name/" + texts[i], static_cast<int>(i));
    }
    Registry loaded(machine);
    ASSERT_TRUE(loaded.LoadFromString(saved.ToXml("/texts"), false, ""));
    for (size_t i = 0; i < std::size(texts); ++i) {
        NarrowString text;
        ASSERT_TRUE(loaded.GetString("/texts/value/" + std::to_string(i), text)) << i;
        EXPECT_EQ(text, texts[i]);
        int number = -1;
        ASSERT_TRUE(loaded.GetInt("/texts/name/" + texts[i], number)) << texts[i];
        EXPECT_EQ(number, static_cast<int>(i));
    }
}

TEST_F(RegistryFileTest, TextXmlCannotCarryBecomesAReplacementInsteadOfBreakingTheFile) {
    Registry saved(machine);
    // The explicit length and the separate one-byte string are needed to place a NUL, because a
    // literal would end at it. The string also holds a control byte, a lead byte with no
    // continuation byte, and a stray continuation byte.
    saved.SetString("/p/bad", std::string("bell\x07 nul", 9) + std::string(1, '\0') + " half\xC3 lone\x80");
    saved.SetString("/p/good", "kept");
    Registry loaded(machine);
    ASSERT_TRUE(loaded.LoadFromString(saved.ToXml("/p"), false, ""));
    NarrowString text;
    ASSERT_TRUE(loaded.GetString("/p/bad", text));
    // Each of the four bytes XML cannot carry comes back as one UTF-8 replacement character. The
    // rest of the text is unchanged.
    EXPECT_EQ(text, "bell\xEF\xBF\xBD nul\xEF\xBF\xBD half\xEF\xBF\xBD lone\xEF\xBF\xBD");
    ASSERT_TRUE(loaded.GetString("/p/good", text));
    EXPECT_EQ(text, "kept");
}

TEST_F(RegistryFileTest, ADamagedFileLeavesTheRegistryAsItWas) {
    // Cases cover empty input, non-XML, a cut-off file, the wrong root element, a key outside any
    // node, a node without a name, a top node whose name does not start with a slash, and an
    // invalid UTF-8 byte.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not XML", "profiles: 1"},
        {"cut short",
         "<?xml version=\"1.0\"?>\n<registry>\n\t<node name=\"/profiles\">\n\t\t<key name=\"a\" "},
        {"another root",
         "<settings><node name=\"/profiles\"><key name=\"a\" type=\"int\">1</key></node></settings>"},
        {"no node", "<registry><key name=\"a\" type=\"int\">1</key></registry>"},
        {"node without name", "<registry><node><key name=\"a\" type=\"int\">1</key></node></registry>"},
        {"a relative name",
         "<registry><node name=\"profiles\"><key name=\"a\" type=\"int\">1</key></node></registry>"},
        {"invalid UTF-8",
         "<registry><node name=\"/p\"><key name=\"a\" type=\"string\">\xFF</key></node></registry>"},
    };
    Registry registry(machine);
    FillProfiles(registry);
    const NarrowString before = registry.ToXml("/");
    for (const auto& test : cases) {
        // Each damaged text is tried both from memory and from a file, with notification on. After
        // both attempts, the whole registry must match its earlier text.
        EXPECT_FALSE(registry.LoadFromString(test.text, true, "")) << test.what;
        folder.Write("damaged.xml", test.text);
        EXPECT_FALSE(registry.LoadFromFile("user data/damaged.xml", true, "")) << test.what;
        EXPECT_EQ(registry.ToXml("/"), before) << test.what;
    }
    // A file that does not exist fails the same way and changes nothing.
    EXPECT_FALSE(registry.LoadFromFile("user data/missing.xml", false, ""));
    EXPECT_EQ(registry.ToXml("/"), before);
}

TEST_F(RegistryFileTest, KeysThatDoNotConvertAreSkippedAndTheRestLoads) {
    Registry registry(machine);
    registry.SetInt("/p/kept", 7);
    // Each key is judged on its own. "lots" is not an int, so the existing 7 is kept. 99999999999
    // overflows int, "yes" is not a bool word, "float" is not a known type, and a key without a
    // type or name is ignored. Names containing "/" are refused for keys and nodes alike. 0x10
    // loads as 16.
    ASSERT_TRUE(registry.LoadFromString("<registry><node name=\"/p\">"
                                        "<key name=\"kept\" type=\"int\">lots</key>"
                                        "<key name=\"huge\" type=\"int\">99999999999</key>"
                                        "<key name=\"yes\" type=\"bool\">yes</key>"
                                        "<key name=\"real\" type=\"float\">1.5</key>"
                                        "<key name=\"untyped\">1</key>"
                                        "<key type=\"int\">1</key>"
                                        "<key name=\"a/b\" type=\"int\">1</key>"
                                        "<key name=\"hex\" type=\"int\">0x10</key>"
                                        "<key name=\"low\" type=\"int\">-2147483648</key>"
                                        "<key name=\"on\" type=\"bool\">true</key>"
                                        "<node name=\"a/b\"><key name=\"c\" type=\"int\">1</key></node>"
                                        "<node name=\"deeper\"><key name=\"c\" type=\"int\">2</key></node>"
                                        "</node></registry>",
                                        false, ""));
    int number = 0;
    ASSERT_TRUE(registry.GetInt("/p/kept", number));
    EXPECT_EQ(number, 7);
    for (const char* skipped : {"/p/huge", "/p/yes", "/p/real", "/p/untyped", "/p/a/b"}) {
        EXPECT_EQ(registry.GetKey(skipped, false), nullptr) << skipped;
    }
    EXPECT_EQ(registry.FindNode("/p/a", false, false), nullptr);
    ASSERT_TRUE(registry.GetInt("/p/hex", number));
    EXPECT_EQ(number, 16);
    ASSERT_TRUE(registry.GetInt("/p/low", number));
    // Written as a subtraction because the literal 2147483648 does not fit in int.
    EXPECT_EQ(number, -2147483647 - 1);
    bool on = false;
    ASSERT_TRUE(registry.GetBool("/p/on", on));
    EXPECT_TRUE(on);
    ASSERT_TRUE(registry.GetInt("/p/deeper/c", number));
    EXPECT_EQ(number, 2);
}

TEST_F(RegistryFileTest, AFileCannotChangeTheMachineKeys) {
    Registry registry(machine);
    const std::string file = "<registry><node name=\"/machine\">"
                             "<key name=\"platform\" type=\"string\">win32</key>"
                             "<key name=\"extra\" type=\"int\">1</key>"
                             "<node name=\"resolution\"><key name=\"x\" type=\"int\">1</key></node>"
                             "<node name=\"more\"><key name=\"y\" type=\"int\">1</key></node>"
                             "</node></registry>";
    const NarrowString before = registry.ToXml("/machine");
    // The load still succeeds as a whole. Every key under /machine is refused, whether it already
    // exists, like platform and resolution/x, or is new, like extra and more/y.
    EXPECT_TRUE(registry.LoadFromString(file, true, "")); // a registry file, whose keys are refused
    EXPECT_EQ(registry.ToXml("/machine"), before);
    // Nor through the root.
    Registry other(machine);
    // The same keys reached as the child "machine" of a node named "/" are refused too. Only the
    // result is checked, not the return value.
    other.LoadFromString("<registry><node name=\"/\"><node name=\"machine\">"
                         "<key name=\"extra\" type=\"int\">1</key></node></node></registry>",
                         false, "");
    EXPECT_EQ(other.ToXml("/machine"), before);
}

TEST_F(RegistryFileTest, SavingWritesNothingForAMissingNodeOrAnUnwritablePlace) {
    Registry registry(machine);
    FillProfiles(registry);
    ASSERT_TRUE(registry.SaveToFile("user data/profiles.xml", "/profiles"));
    const std::string first = folder.Read("profiles.xml");

    // A missing node fails before any file is created.
    EXPECT_FALSE(registry.SaveToFile("user data/nothing.xml", "/nothing"));
    EXPECT_FALSE(folder.Exists("nothing.xml"));
    // A folder that does not exist and a path outside any mount both make the save fail.
    EXPECT_FALSE(registry.SaveToFile("user data/no folder/profiles.xml", "/profiles"));
    EXPECT_FALSE(registry.SaveToFile("unmounted/profiles.xml", "/profiles"));

    // A save over an existing file replaces it whole.
    registry.SetString("/profiles/3/name", "Cy");
    // The second save replaces the old content whole, so the file again matches ToXml exactly.
    ASSERT_TRUE(registry.SaveToFile("user data/profiles.xml", "/profiles"));
    EXPECT_NE(folder.Read("profiles.xml"), first);
    EXPECT_EQ(folder.Read("profiles.xml"), registry.ToXml("/profiles"));
}

} // namespace
