#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>

#include <lua.hpp>

namespace Kiln {

// Where a script that fails is shown to an author: the developer console implements it while it
// exists.
class ScriptConsole {
public:
    virtual ~ScriptConsole() = default;
    virtual void Open() = 0;
    virtual void AppendLine(const NarrowString& line) = 0;
};

// What the scripts of one state may use. The instructions are counted per run: from a call into
// Lua made through the owning object until it returns, the files it requires included. The memory
// is everything the state holds at once. A run that goes past either is stopped with a Lua error,
// reported like any other; the state stays usable. Zero: no limit.
struct ScriptBudget {
    int64_t instructions; // Lua VM instructions per run
    size_t memoryBytes;   // bytes the state's allocator may hold at once
};

// The owner of one Lua 5.1 state. No standard library is opened: scripts get the language, the
// global table `keys` of key codes, `require` (a virtual path, run through RunFile) and a
// `KilnMsg` that does nothing, plus whatever the game registers.
//
// Every state made here runs under a ScriptBudget, so a script that never ends or allocates
// without bound is stopped instead of hanging the game or exhausting memory.
//
// Lua reports errors with longjmp, which skips C++ destructors. So every C function registered
// here checks its arguments (the Check operations may raise) before any C++ object lives in its
// frame, and everything that runs Lua code does so through lua_pcall.
class Lua : public RefCounter {
public:
    // Receives where a script failed and Lua's message: the path of every file that fails to load
    // or run, or the name followed by "()" of a global function whose call through CallGlobal
    // fails.
    using ErrorHandler = std::function<void(const NarrowString& where, const NarrowString& message)>;

    // Far beyond what real scripts use (a story script runs a few hundred instructions in a state
    // of some tens of kilobytes); see bench/lua for the figures and for the cost of counting.
    static constexpr ScriptBudget kStoryBudget = {10'000'000, 64u << 20};

    // A state under `budget`; DefaultBudget() when none is given.
    Lua();
    explicit Lua(const ScriptBudget& budget);
    // Wraps a state owned elsewhere; it is never closed through this object and runs without a
    // budget.
    explicit Lua(lua_State* borrowedState);
    ~Lua() override;
    Lua(const Lua&) = delete;
    Lua& operator=(const Lua&) = delete;

    lua_State* State() const { return state; }

    // Runs the precompiled path + "c" when it opens through the VFS, else path. A file that
    // opens in neither form, a load or run error, and a run stopped by the budget are shown on
    // the script console and handed to the error handler, and the caller goes on. True when a
    // file ran without error.
    bool RunFile(const NarrowString& path);
    // Compiles the file RunFile would run without running it, for a check before a file is
    // trusted. False with Lua's message (or "no such file") in `error` when it does not compile.
    bool CompileFile(const NarrowString& path, NarrowString& error);

    // May raise a Lua error: call only at the top of a C function, before C++ objects live.
    NarrowString CheckString(int index);
    double CheckNumber(int index);
    bool ToBoolean(int index);

    void PushNumber(double value);
    void PushBoolean(bool value);
    void PushNil();
    void PushString(const NarrowString& text);
    void GetGlobal(const char* name);
    void SetGlobal(const char* name);
    void SetGlobalPointer(const char* name, void* pointer);
    void RegisterFunction(const char* name, lua_CFunction function);

    // Calls the global function with the `argumentCount` values on top of the stack as its
    // arguments. On error (a missing function included) the message is shown on the script
    // console and handed to the error handler as a file's would be, taken off the stack, and
    // false returned.
    bool CallGlobal(const char* name, int argumentCount, int resultCount);
    // Loads and runs `text`, leaving every result on the stack; returns Lua's status (0: ok), with
    // the error message on the stack otherwise.
    int DoString(const NarrowString& text);
    // lua_pcall of the function and arguments on top of the stack, as one run under the budget.
    int Call(int argumentCount, int resultCount);

    // The largest number of instructions one run has taken so far (counted in steps of the
    // counting interval), and the most memory the state has held: what the budget is measured
    // against.
    int64_t LargestRun() const { return largestRun; }
    size_t PeakMemory() const { return peakMemory; }
    size_t MemoryInUse() const { return memoryInUse; }
    // True once the run in progress (or the last one) went past the budget.
    bool RunStopped() const { return overrun != Overrun::None; }

    void SetErrorHandler(ErrorHandler handler) { errorHandler = std::move(handler); }

    // The process's script console, or null while there is none.
    static void SetConsole(ScriptConsole* console);
    // The budget of states made by Lua() from now on: kStoryBudget unless changed. Only a
    // benchmark measuring what the budget costs has reason to change it.
    static void SetDefaultBudget(const ScriptBudget& budget);
    static ScriptBudget DefaultBudget();

private:
    enum class Overrun { None, Instructions, Memory };

    static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize);
    static void CountInstructions(lua_State* state, lua_Debug* debug);
    void BuildKeyTable();
    // Lua's message on top of the stack, with the budget's limit when memory ran out.
    NarrowString ErrorMessage() const;
    // `heading` is the console's first line, `where` what the error handler is told.
    void Report(const NarrowString& heading, const NarrowString& where, const NarrowString& message);

    // The allocator runs while the state is made: what it counts comes first.
    ScriptBudget budget{};
    size_t memoryInUse = 0;          // bytes the allocator holds for the state
    size_t peakMemory = 0;           // the most it has held
    int runDepth = 0;                // calls into Lua in progress; the outermost one starts a run
    int64_t instructionsRun = 0;     // by the run in progress, in steps of the counting interval
    int64_t largestRun = 0;          // the most any run has taken
    Overrun overrun = Overrun::None; // why the run in progress was stopped
    lua_State* state;                // the Lua state
    bool borrowed;                   // true: owned elsewhere, never closed here
    ErrorHandler errorHandler;
};

} // namespace Kiln
