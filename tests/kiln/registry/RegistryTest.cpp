#include "kiln/registry/Registry.h"
#include "FakeMachine.h"
#include "kiln/registry/MachineKeys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kiln;

namespace {

TEST(RegistryPaths, SetMakesTheNodesAndGetReadsBackTheSameType) {
    FakeMachine machine;
    Registry registry(machine);
    EXPECT_TRUE(registry.SetInt("/a/b/c", 5));
    EXPECT_NE(registry.FindNode("/a", false, false), nullptr);
    EXPECT_NE(registry.FindNode("/a/b", false, false), nullptr);
    EXPECT_EQ(registry.FindNode("/a/b/c", true, false), registry.FindNode("/a/b", false, false));
    int number = 0;
    EXPECT_TRUE(registry.GetInt("/a/b/c", number));
    EXPECT_EQ(number, 5);

    // A value is never reinterpreted: read with another type, the get fails and leaves its output.
    bool flag = true;
    NarrowString text = "untouched";
    EXPECT_FALSE(registry.GetBool("/a/b/c", flag));
    EXPECT_FALSE(registry.GetString("/a/b/c", text));
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, "untouched");

    // The last accepted set decides the type.
    EXPECT_TRUE(registry.SetString("/a/b/c", "five"));
    EXPECT_FALSE(registry.GetInt("/a/b/c", number));
    EXPECT_TRUE(registry.GetString("/a/b/c", text));
    EXPECT_EQ(text, "five");
    EXPECT_EQ(registry.GetKey("/a/b/c", false)->GetType(), RegistryKey::kString);

    // A key made by GetKey holds nothing yet and reads as absent for every type.
    ASSERT_NE(registry.GetKey("/a/empty", true), nullptr);
    EXPECT_FALSE(registry.GetInt("/a/empty", number));
    EXPECT_EQ(registry.GetKey("/a/empty", false)->GetType(), RegistryKey::kNone);
}

TEST(RegistryPaths, KeyPathsNeedANodePartAndAName) {
    struct Case {
        const char* path;
        bool settable;
    } cases[] = {
        {"/volume", false}, // a key directly under the root
        {"/", false},       // neither node nor name
        {"", false},        // empty
        {"a/b", false},     // not starting with a slash
        {"/a/", false},     // empty key name
        {"/a//b", true},    // under the node named "" inside /a
        {"//b", true},      // under the node named "" inside the root
        {"/A/b", true},     // names are case-sensitive: another node than /a
        {"/a/b c/d", true}, // any byte but "/" is part of a name
    };
    FakeMachine machine;
    Registry registry(machine);
    EXPECT_TRUE(registry.SetInt("/a/b", 1));
    for (const Case& test : cases) {
        EXPECT_EQ(registry.SetInt(test.path, 7), test.settable) << test.path;
        int number = 0;
        EXPECT_EQ(registry.GetInt(test.path, number), test.settable) << test.path;
    }
    int number = 0;
    ASSERT_TRUE(registry.GetInt("/a/b", number));
    EXPECT_EQ(number, 1);
    EXPECT_NE(registry.FindNode("/a/", false, false), nullptr); // the node named ""
    EXPECT_EQ(registry.FindNode("/", false, false), &registry.Root());
    EXPECT_EQ(registry.FindNode("/nothing", false, false), nullptr);
    EXPECT_EQ(registry.FindNode("nothing", false, true), nullptr);
}

TEST(RegistryPaths, OverlyDeepPathsAreRefused) {
    FakeMachine machine;
    Registry registry(machine);
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "/n";
    }
    EXPECT_FALSE(registry.SetInt(deep + "/key", 1));
    EXPECT_EQ(registry.FindNode(deep, false, true), nullptr);
    EXPECT_TRUE(registry.Root().children.count("n") == 0);
}

TEST(MachineKeys, AreComputedOnEveryReadAndRefuseEverySet) {
    FakeMachine machine;
    Registry registry(machine);
    int number = 0;
    ASSERT_TRUE(registry.GetInt("/machine/resolution/x", number));
    EXPECT_EQ(number, 768);
    ASSERT_TRUE(registry.GetInt("/machine/resolution/y", number));
    EXPECT_EQ(number, 1024);

    machine.width = 1280;
    machine.height = 800;
    ASSERT_TRUE(registry.GetInt("/machine/resolution/x", number));
    EXPECT_EQ(number, 1280);
    ASSERT_TRUE(registry.GetInt("/machine/resolution/y", number));
    EXPECT_EQ(number, 800);

    NarrowString platform;
    ASSERT_TRUE(registry.GetString("/machine/platform", platform));
    EXPECT_EQ(platform, "linux");

    int calls = 0;
    registry.AddCallback(
        "/", [](void* user, const NarrowString&, RegistryKey*) { ++*static_cast<int*>(user); }, &calls,
        "counter", "RegistryTest.cpp", 1);
    EXPECT_FALSE(registry.SetInt("/machine/resolution/x", 100));
    EXPECT_FALSE(registry.SetString("/machine/platform", "win32"));
    EXPECT_FALSE(registry.SetBool("/machine/orientation", true));
    // Nothing new grows under /machine either.
    EXPECT_FALSE(registry.SetInt("/machine/extra", 1));
    EXPECT_FALSE(registry.SetInt("/machine/more/extra", 1));
    EXPECT_EQ(registry.FindNode("/machine/more", false, true), nullptr);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(registry.GetInt("/machine/resolution/x", number));
    EXPECT_EQ(number, 1280);
    ASSERT_TRUE(registry.GetString("/machine/platform", platform));
    EXPECT_EQ(platform, "linux");

    // A node that only starts with the same letters is an ordinary node.
    EXPECT_TRUE(registry.SetInt("/machinery/x", 1));
}

TEST(MachineKeys, OrientationCodesBecomeDegrees) {
    const struct {
        int code;
        int degrees;
    } cases[] = {{1, 0}, {2, 90}, {4, 180}, {8, 270}, {0, 0}, {3, 0}, {16, 0}, {-1, 0}};
    FakeMachine machine;
    Registry registry(machine);
    for (const auto& test : cases) {
        machine.orientation = test.code;
        int degrees = -1;
        ASSERT_TRUE(registry.GetInt("/machine/orientation", degrees));
        EXPECT_EQ(degrees, test.degrees) << "code " << test.code;
    }
}

struct Recorder {
    std::vector<std::string> calls;
    static void Record(void* user, const NarrowString& path, RegistryKey* key) {
        auto* recorder = static_cast<Recorder*>(user);
        Any value = key->GetValue();
        const int* number = value.Get<int>();
        recorder->calls.push_back(path + "=" + (number ? std::to_string(*number) : "?"));
    }
    static void RecordOther(void* user, const NarrowString& path, RegistryKey*) {
        static_cast<Recorder*>(user)->calls.push_back("other " + path);
    }
};

TEST(RegistryCallbacks, RunInRegistrationOrderForKeysUnderTheirPrefix) {
    FakeMachine machine;
    Registry registry(machine);
    Recorder recorder;
    registry.AddCallback("/profiles", &Recorder::Record, &recorder, "Record", "ProfileStore.cpp", 12);
    registry.AddCallback("/", &Recorder::RecordOther, &recorder, "RecordOther", "Overlay.cpp", 40);

    registry.SetInt("/profiles/1/name", 3);
    registry.SetInt("/profilesX/a", 4); // a plain byte prefix matches too
    registry.SetInt("/other/a", 5);
    registry.SetString("/machine/platform", "x"); // refused: no callback
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"/profiles/1/name=3", "other /profiles/1/name", "/profilesX/a=4",
                                        "other /profilesX/a", "other /other/a"}));
    EXPECT_EQ(registry.CallbackDescriptions(),
              (std::vector<NarrowString>{"Record (ProfileStore.cpp: 12)", "RecordOther (Overlay.cpp: 40)"}));

    EXPECT_FALSE(registry.RemoveCallback("/profile", &Recorder::Record, &recorder)); // prefix differs
    EXPECT_FALSE(registry.RemoveCallback("/profiles", &Recorder::Record, nullptr));  // user value differs
    EXPECT_TRUE(registry.RemoveCallback("/profiles", &Recorder::Record, &recorder));
    EXPECT_FALSE(registry.RemoveCallback("/profiles", &Recorder::Record, &recorder));
    recorder.calls.clear();
    registry.SetInt("/profiles/1/name", 6);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"other /profiles/1/name"}));
}

// A callback that takes a later one away, adds another and sets a key itself.
struct Meddler {
    Registry* registry = nullptr;
    Recorder recorder;
    static void Meddle(void* user, const NarrowString& path, RegistryKey*) {
        auto* self = static_cast<Meddler*>(user);
        self->recorder.calls.push_back("meddle " + path);
        if (path == "/a/first") {
            self->registry->RemoveCallback("/", &Recorder::RecordOther, &self->recorder);
            for (int i = 0; i < 64; ++i) { // enough to move the list in memory
                self->registry->AddCallback("/b", &Recorder::Record, &self->recorder, "late", "x", i);
            }
            self->registry->SetInt("/a/nested", 1);
        }
    }
};

TEST(RegistryCallbacks, CallbacksMayChangeTheListAndSetKeys) {
    FakeMachine machine;
    Registry registry(machine);
    Meddler meddler;
    meddler.registry = &registry;
    registry.AddCallback("/a", &Meddler::Meddle, &meddler, "Meddle", "x", 1);
    registry.AddCallback("/", &Recorder::RecordOther, &meddler.recorder, "RecordOther", "x", 2);

    registry.SetInt("/a/first", 1);
    // The removed callback is not called, not even for the change that removed it; the added ones
    // wait for the next change.
    EXPECT_EQ(meddler.recorder.calls, (std::vector<std::string>{"meddle /a/first", "meddle /a/nested"}));
    EXPECT_EQ(registry.CallbackDescriptions().size(), 65u);
    meddler.recorder.calls.clear();
    registry.SetInt("/b/c", 2);
    EXPECT_EQ(meddler.recorder.calls.size(), 64u);
}

} // namespace
