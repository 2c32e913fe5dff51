// Reads any bytes as a save file of a small story. A save that is taken must name a position the
// story has; applied and written again, it must read back to the same position. Whatever is not
// taken must be set aside as NAME.damaged, never left in place.
#include "Dirs.h"
#include "kiln/core/Log.h"
#include "kiln/vfs/Vfs.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
#include "logic/Graph.h"
#include "logic/ProfileView.h"
#include "logic/SavedGames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Echowood::Logic::ID;

// Two groups of objects; g1's lamp can be active.
constexpr char kObjects[] = R"(<character_object_group_list>
  <character_object_group><name>tools</name><id>g1</id><list_description>t</list_description>
    <character_object><id>o1</id><name>lamp</name><list_description>l</list_description>
      <active_description>a</active_description><inactive_description>i</inactive_description>
    </character_object>
    <character_object><id>o2</id><name>rope</name><list_description>r</list_description></character_object>
  </character_object_group>
  <character_object_group><name>notes</name><id>g2</id><list_description>n</list_description>
    <character_object><id>o3</id><name>letter</name><list_description>e</list_description></character_object>
  </character_object_group>
</character_object_group_list>
)";

struct Profile final : Echowood::Logic::ProfileView {
    std::optional<Kiln::WideString> CurrentProfileName() const override { return Kiln::WideString(u"fuzz"); }
};

// Scene s1 with plot node p1 (interaction nodes i1, i2) and a map location l2; scene s2 with
// p2/i3; the global map's location l1.
void BuildStory(Echowood::Logic::Graph& graph) {
    auto& forest = graph.scenes[ID(u"s1")];
    forest.id = ID(u"s1");
    forest.name = "forest";
    auto& clearing = forest.plotNodes[ID(u"p1")];
    clearing.id = ID(u"p1");
    for (const char16_t* id : {u"i1", u"i2"}) {
        clearing.interactionNodes[ID(id)].id = ID(id);
    }
    auto& town = graph.scenes[ID(u"s2")];
    town.id = ID(u"s2");
    town.plotNodes[ID(u"p2")].id = ID(u"p2");
    town.plotNodes[ID(u"p2")].interactionNodes[ID(u"i3")].id = ID(u"i3");
    auto& well = graph.globalMap.locations[ID(u"l1")];
    well.id = ID(u"l1");
    well.name = "well";
    forest.map.owner = ID(u"s1");
    auto& hut = forest.map.locations[ID(u"l2")];
    hut.owner = ID(u"s1");
    hut.id = ID(u"l2");
    hut.name = "hut";
}

struct World {
    World() {
        std::string pattern = (fs::temp_directory_path() / "echowood-save-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        fs::create_directories(folder / "user/saves");
        fs::create_directories(folder / "plot");
        std::ofstream(folder / "plot/character_object_group_list.xml") << kObjects;
        Kiln::SetLogEcho(false);
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(folder.string() + "/user/", Echowood::USER_ROOT, 2);
        Kiln::Vfs::MountNative(folder.string() + "/plot/", "plot/plot/", 0);
        BuildStory(graph);
        objects.Load();
        savePath = folder / "user/saves/fuzz_save.xml";
    }
    ~World() {
        Kiln::Vfs::Shutdown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    fs::path savePath;
    Echowood::Logic::Graph graph;
    Echowood::Logic::CharacterObjectManager objects;
    Profile profile;
    int inputs = 0;
};

World& TheWorld() {
    static World world;
    return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& world = TheWorld();
    // The game's log goes to errors.log in the working directory: start it afresh now and then,
    // so that a long run does not fill the disk.
    if (++world.inputs % 1000 == 0) {
        Kiln::CloseLogFile();
    }
    const fs::path damaged = world.savePath.string() + Echowood::Logic::SavedGames::kDamagedSuffix;
    fs::remove(damaged);
    std::ofstream(world.savePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Echowood::Logic::GameState state(world.graph);
    Echowood::Logic::SavedGames saves(state, world.objects, world.profile);
    std::optional<Echowood::Logic::GameSave> save = saves.Load(Echowood::Logic::SavedGames::kSave);
    if (!save) {
        if (fs::exists(world.savePath) || !fs::exists(damaged)) {
            std::abort(); // a refused save is set aside, never left to be offered again
        }
        return 0;
    }
    const auto* scene = world.graph.FindScene(save->scene);
    const auto* plotNode = scene ? scene->FindPlotNode(save->plotNode) : nullptr;
    if (!plotNode || !plotNode->FindInteractionNode(save->interactionNode)) {
        std::abort();
    }
    for (const auto& item : save->items) {
        if (!world.objects.FindObject(item.object, item.group)) {
            std::abort();
        }
    }

    saves.Apply(*save);
    if (saves.WriteSave() != Echowood::Logic::SavedGames::WriteResult::Written) {
        std::abort();
    }
    std::optional<Echowood::Logic::GameSave> again = saves.Load(Echowood::Logic::SavedGames::kSave);
    if (!again || again->scene != save->scene || again->plotNode != save->plotNode ||
        again->interactionNode != save->interactionNode) {
        std::abort();
    }
    return 0;
}
