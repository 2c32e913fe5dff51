#pragma once

namespace Echowood {
enum class AppStateId : int;
enum class ScreenId : int;
} // namespace Echowood

namespace Echowood::UI {

class UniversalScreen;

// Told where the player goes: each screen as it is entered (before it starts to speak) and each
// state the application state enters. The sound trace listens here. Main thread only.
class FlowObserver {
public:
    virtual ~FlowObserver() = default;
    virtual void OnScreenEntered(ScreenId id, const UniversalScreen& screen) = 0;
    // A command state (new game, load, continue, save) is told, and then the state it settles on.
    virtual void OnStateEntered(AppStateId state) = 0;
};

} // namespace Echowood::UI
