#pragma once

#include "ScriptScan.h"
#include "StoryMap.h"
#include "kiln/core/String.h"
#include "kiln/xml/Xml.h"
#include "textformat/Tokens.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace StoryLint {

// Checks a story as the game reads it: a data folder mounted as the game mounts it (its
// archives, or in their place plain folders of the same names, such as the content build's stage
// with plot/plot/..., res/res/...). Every file that a list, a story file or a script names must
// exist, every identifier must resolve, every script must compile, every name that reaches the AG
// library (directly or through the story's own functions) must be in the character object list
// or on a map, every step of the story must be reachable from its start, automatic steps must
// not go round in silence, and the catalogue must hold every label, sound and picture the
// interface uses.
//
// Each problem is reported once, at the file and line where it can be mended: when the folder
// holds "sources.txt" (lines of "CONTENT PATH<tab>SOURCE PATH", written by the content build),
// the author's source file instead of the staged copy. A problem that follows from another one
// (the steps behind a destination that leads nowhere) is not reported again.
class StoryLint {
public:
    // The file that the content build keeps in its stage while it builds; a stage holding it is
    // refused.

    explicit StoryLint(std::string dataFolder);

    // When false, the interface's own labels, pictures, fonts and configuration files are not
    // required (for checking a story alone).
    void SetCheckInterface(bool check) { checkInterface = check; }

    // Runs every check; true when no error was found.
    bool Run();

    // One line per problem: "FILE:LINE: message" (without ":LINE" where no line applies).
    const std::vector<std::string>& Errors() const { return errors; }

    // One line per doubt that does not stop the story (a flag set that nothing reads):
    // "FILE:LINE: warning: message".
    const std::vector<std::string>& Warnings() const { return warnings; }

    // Set when the folder holds no story at all (then Errors() holds the one sentence saying so).
    bool FoundNoStory() const { return noStory; }

    // The story's graph as the last run read it, with what the checks found marked on its steps.
    const StoryMap& Map() const { return storyMap; }

private:
    struct Step {
        std::string scene;
        std::string plot;
        std::string node;
        bool operator<(const Step& other) const;
    };
    struct Move {
        std::string id, from, to;
        Place place;
        bool automatic;     // no menu dialog: taken at once when it is the only one
        bool silent;        // no dialog of its own
        std::string script; // its action script's path, or empty
        std::string menuDialog;
        std::string condition; // its condition script's path, or empty
    };
    struct Plot {
        std::string file;
        std::set<std::string> nodes;
        Place place; // its id
        std::map<std::string, Place> nodePlaces;
        std::map<std::string, std::string> nodeScripts; // node -> its action script's path
        std::set<std::string> silentNodes;              // nodes without dialogs
        std::map<std::string, Step> references;
        std::map<std::string, Place> referencePlaces;
        std::vector<Move> moves;
        std::string startNode;
        std::string titleDialog;
        std::vector<std::string> nodeOrder;             // its interaction nodes as written
        std::map<std::string, std::string> nodeDialogs; // node -> its first dialog
    };
    using Scenes = std::map<std::string, std::map<std::string, Plot>>;

    bool Exists(const std::string& path) const;
    // The file as text; false when the VFS has no such file.
    bool Read(const std::string& path, std::string& text) const;
    // The document at `path`, or null with the problem reported: at `namedAt` when the file is
    // missing, at the file's own line when it is not well-formed.
    Kiln::SmartPtr<Kiln::Xml> Load(const std::string& path, const Place& namedAt);
    // Reports `message` at `place` unless the same problem (`problem`, or else the message) was
    // reported there already.
    void Error(const Place& place, const std::string& message, const std::string& problem = std::string());
    void Warning(const Place& place, const std::string& message);
    // Reports `what` (such as `interaction "go"`) defined at `here` after its first definition at
    // `first`.
    void DefinedTwice(const std::string& what, const Place& here, const Place& first);
    std::string Named(const Place& place) const; // "FILE:LINE" as messages name it
    Place At(const std::string& file, const Kiln::XmlNode* node) const;
    std::string SourceOf(const std::string& path) const;
    void ReadSources();

    void LoadSoundList(const std::string& list, const std::string& folder, const char* entry, bool generic,
                       std::set<std::string>& ids, bool texts);
    void LoadCatalogue();
    // The author's text files (LintText.cpp): the colours that texts may name, a file's encoding
    // and a dialog text's markup.
    void LoadTextColours();
    // False (with the problem reported) when the file is not UTF-8.
    bool CheckEncoding(const std::string& path, const std::string& bytes);
    void CheckDialogText(const std::string& path);
    // The file names of the lists that fill `catalogue`, for a message.
    std::string ListNames(const std::set<std::string>& catalogue) const;
    void CheckDialog(const Place& place, const std::string& element, const std::string& id,
                     bool allowEmpty = false);
    void CheckSound(const Place& place, const std::string& element, const std::set<std::string>& catalogue,
                    const std::string& id, const char* kind);
    // An effect's place between the ears: a number from -1 to 1.
    void CheckPan(const Place& place, const std::string& element, const std::string& text);
    void CheckScript(const Place& place, const std::string& element, const std::string& name);
    void CheckPicture(const Place& place, const std::string& element, const std::string& name);
    void CheckMap(const std::string& file, Kiln::XmlNode* map, std::set<std::string>& locationNames,
                  std::set<std::string>& locationIds);
    void CheckStory();
    // Checks what a step or interaction plays; true when it has a dialog to speak.
    bool CheckPlayable(const std::string& file, const std::string& at, Kiln::XmlNode* node);
    void LoadPlot(const std::string& sceneId, const std::string& file, const std::set<std::string>& localIds,
                  Scenes& scenes, std::map<std::string, std::string>& sceneStartPlot);
    void CheckDestinations(Scenes& scenes, const std::string& startScene,
                           std::map<std::string, std::string>& sceneStartPlot,
                           const std::set<std::pair<std::string, std::string>>& missingPlots);
    void CheckSilentCycles(const Scenes& scenes);
    // Steps the player reaches that offer nothing, lead nowhere by themselves and do not end the
    // game; `endings` are the scripts that end it, directly or through the story's functions.
    void CheckDeadEnds(const std::set<std::string>& endings);
    // Flags and objects that a script asks for but no script gives (errors), and flags set that no
    // script reads (warnings).
    void CheckFlags(const std::vector<AgCall>& calls);
    void CheckUnknownAgCalls(const std::vector<AgCall>& calls);
    void CheckCharacterObjects();
    void CheckScripts();
    void CheckAgCall(const AgCall& call);
    void CheckInterface();
    // Fills storyMap from what the checks read and found (StoryGraph.cpp); reads dialog texts, so
    // it runs while the story is mounted.
    void BuildMap();
    std::string DialogExcerpt(const std::string& dialog, size_t limit) const;
    bool StepExists(const Step& step) const; // in `story`

    std::string root;
    bool checkInterface = true;
    bool noStory = false;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    Scenes story;             // the story as read, for the checks that need its scripts too
    std::set<Step> reachable; // the steps the player can reach (empty when the start is broken)
    Step startStep;           // where a new game begins, when reachable is known
    std::set<Step> deadEnds;
    std::set<std::string> endingScripts;                         // scripts that end the game
    std::vector<std::pair<std::string, std::string>> sceneOrder; // scene id, name; as listed
    std::map<std::string, std::vector<std::string>> plotOrder;   // scene -> its plot nodes as listed
    std::map<std::string, std::string> dialogTexts;              // dialog id -> its text's path
    StoryMap storyMap;
    std::map<std::pair<const std::set<std::string>*, std::string>, Place> listedAt; // first entries
    std::set<std::string> reported;
    std::map<std::string, std::string> sources; // content path -> the author's file
    std::set<std::string> dialogs, ambient, music, effects, objectSounds, uiLabels, uiSounds;
    std::set<std::string> scriptsNamed;
    std::set<std::string> globalLocationNames;
    std::map<std::string, std::set<std::string>> sceneLocations; // scene name -> location names
    std::map<std::string, std::set<std::string>> objectNames;    // group name -> object names
    bool objectsLoaded = false;
    std::set<std::string> unreadScripts; // scripts missing or compiled: what they call is not known
    std::set<const std::set<std::string>*> unreadLists; // catalogues whose list was not read
    std::map<const std::set<std::string>*, std::set<std::string>> listFiles; // catalogue -> its lists
    std::vector<Echowood::TextFormat::NamedColour> textColours;
    bool textColoursKnown = false; // text_format.xml was read
};

} // namespace StoryLint
