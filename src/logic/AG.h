#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/lua/Lua.h"
#include "logic/ID.h"

namespace Echowood::Logic {

class CharacterEquipmentManager;
class CharacterObjectManager;
class GameState;
class Graph;

// What the AG library needs of the play manager: ending the game with an end picture and
// whether a second try is offered.
class GameEndListener {
public:
    virtual ~GameEndListener() = default;
    // True when the end-of-game screen is to follow at once. False when the script that ended
    // the game belongs to a step of the story whose dialog is still to be heard: the listener
    // then asks for the screen itself (AG::ShowEndOfGame) once that dialog has ended.
    virtual bool EndGame(const Kiln::NarrowString& pictureName, bool tryAgain) = 0;
};

// What the story asks of the interface: the screens it moves the player to. The interface
// implements it; each request does nothing and answers false unless it is overridden, so tools
// without an interface use this class as it is.
class InterfaceRequests {
public:
    virtual ~InterfaceRequests() = default;
    // The end-of-game screen; false when the interface refused it or has none.
    virtual bool ShowEndOfGame() { return false; }
};

// The bridge between story scripts and the game. The one host object creates the Lua state,
// publishes the `AG` class to scripts and becomes the process's current AG; every function
// scripts call on an AG object acts on the current AG. Its collaborators are given at
// construction, are not owned and outlive it; the play manager and the interface are only
// used once a script runs, so they may still be under construction when the host is made.
//
// Scripts see the class as the global table `AG`: `AG()` or `AG.new()` makes an object, and the
// functions are called on it with a colon (`ag:Add("tools", "lamp")`). Names that resolve to
// nothing are logged as "LUA ERROR ..." and change nothing; the script goes on.
class AG {
public:
    // The host: creates the Lua state and becomes the current AG. Scripts act on the equipment
    // of `gameState`'s current record.
    AG(GameState& gameState, const Graph& graph, CharacterObjectManager& characterObjects,
       GameEndListener& playManager, InterfaceRequests& interfaceRequests);
    ~AG();
    AG(const AG&) = delete;
    AG& operator=(const AG&) = delete;

    // The AG the script functions act on, or null.
    static AG* Current();

    // The host's Lua state; null for the empty objects scripts make.
    Kiln::Lua* GetLua() const { return lua.Get(); }

    // Runs the Lua file at `path`; nothing for an empty path. A script that fails is reported
    // (on the script console and as "LUA ERROR " + path + ": " + Lua's message in the log).
    void RunScript(const Kiln::NarrowString& path);
    // The same for a script of the story's steps; `runBy` names the step that runs it ("plot
    // node P of scene S, interaction I") and is added to its error line.
    void RunScript(const Kiln::NarrowString& path, const Kiln::NarrowString& runBy);
    // The result the last condition script gave through Ret (true when it gave none), which is
    // then set back to true.
    bool TakeConditionResult();
    void SetConditionResult(bool value) { conditionResult = value; }

    void Add(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName);
    void Remove(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName);
    bool Check(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName);
    void ShowGlobalLocation(const Kiln::NarrowString& locationName);
    void ShowSceneLocation(const Kiln::NarrowString& sceneName, const Kiln::NarrowString& locationName);
    void EndGame(const Kiln::NarrowString& pictureName, bool tryAgain);
    // Asks the interface for the end-of-game screen.
    void ShowEndOfGame();
    // Eight objects of one group as the bits of a number, the first object the highest
    // (bit 7). Set adds each object whose bit is set and removes each whose bit is clear.
    void SetValue(double value, const Kiln::NarrowString& groupName, const Kiln::NarrowString* objectNames);
    int GetValue(const Kiln::NarrowString& groupName, const Kiln::NarrowString* objectNames);
    void ActivateItem(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName);
    void DeactivateItem(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName);
    void ActivateOnlyOneObject(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName);

    static constexpr int kValueObjects = 8;

private:
    struct Empty {};
    friend struct AGBinding;

    // The objects scripts make: no Lua state, never current.
    explicit AG(Empty);

    // Resolves the names to the group's and the object's IDs; each stays empty when missing.
    void Resolve(const Kiln::NarrowString& groupName, const Kiln::NarrowString& objectName, ID& groupId,
                 ID& objectId) const;
    void ReportMissingObject(const char* verb, const Kiln::NarrowString& groupName,
                             const Kiln::NarrowString& objectName) const;

    bool conditionResult = true;
    Kiln::NarrowString scriptRunBy; // what runs the script in progress, or empty
    Kiln::SmartPtr<Kiln::Lua> lua;
    // Null only in the objects scripts make, which never act.
    CharacterEquipmentManager* equipment = nullptr;
    CharacterObjectManager* characterObjects = nullptr;
    GameEndListener* playManager = nullptr;
    const Graph* graph = nullptr;
    GameState* gameState = nullptr;
    InterfaceRequests* interfaceRequests = nullptr;
};

} // namespace Echowood::Logic
