#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/Xml.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace StoryLint {

// Checks a content tree laid out as the game sees it (ROOT/plot/plot/..., ROOT/res/res/...) before
// it is packed: every file that a list, a story file or a script names must exist, every
// identifier must resolve, every step of the story must be reachable from its start, and the
// catalogue must hold every label, sound and picture the interface uses. All problems are
// collected in one run.
class StoryLint {
public:
    explicit StoryLint(std::string root);

    // When false, the interface's own labels, pictures, fonts and configuration files are not
    // required (for checking a story alone).
    void SetCheckInterface(bool check) { checkInterface = check; }

    // Runs every check; true when no error was found.
    bool Run();

    const std::vector<std::string>& Errors() const { return errors; }

private:
    struct Step {
        std::string scene;
        std::string plot;
        std::string node;
        bool operator<(const Step& other) const;
    };

    bool Exists(const std::string& path) const;
    Kiln::SmartPtr<Kiln::Xml> Load(const std::string& path);
    void Error(const std::string& where, const std::string& message);

    void LoadSoundList(const std::string& list, const std::string& folder, const char* entry, bool generic,
                       std::set<std::string>& ids, bool texts);
    void LoadCatalogue();
    void CheckDialog(const std::string& where, const std::string& id, bool allowEmpty = false);
    void CheckSound(const std::string& where, const std::set<std::string>& catalogue, const std::string& id,
                    const char* kind);
    void CheckScript(const std::string& where, const std::string& name);
    void CheckPicture(const std::string& where, const std::string& name);
    void CheckMap(const std::string& where, Kiln::XmlNode* map, std::set<std::string>& locationNames,
                  std::set<std::string>& locationIds);
    void CheckStory();
    void CheckCharacterObjects();
    void CheckScripts();
    void CheckInterface();

    std::string root;
    bool checkInterface = true;
    std::vector<std::string> errors;
    std::set<std::string> dialogs, ambient, music, effects, objectSounds, uiLabels, uiSounds;
    std::set<std::string> scriptsNamed;
    std::set<std::string> globalLocationNames;
    std::map<std::string, std::set<std::string>> sceneLocations; // scene name -> location names
    std::map<std::string, std::set<std::string>> objectNames;    // group name -> object names
};

} // namespace StoryLint
