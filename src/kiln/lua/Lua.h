#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/String.h"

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

// The owner of one Lua 5.1 state. No standard library is opened: scripts get the language, the
// global table `keys` of key codes, `require` (a virtual path, run through RunFile) and a
// `KilnMsg` that does nothing, plus whatever the game registers.
//
// Lua reports errors with longjmp, which skips C++ destructors. So every C function registered
// here checks its arguments (the Check operations may raise) before any C++ object lives in its
// frame, and everything that runs Lua code does so through lua_pcall.
class Lua : public RefCounter {
public:
    // Receives the path and Lua's message of every file that fails to load or run.
    using ErrorHandler = std::function<void(const NarrowString& path, const NarrowString& message)>;

    Lua();
    // Wraps a state owned elsewhere; it is never closed through this object.
    explicit Lua(lua_State* borrowedState);
    ~Lua() override;
    Lua(const Lua&) = delete;
    Lua& operator=(const Lua&) = delete;

    lua_State* State() const { return state; }

    // Runs the precompiled path + "c" when it opens through the VFS, else path. A file that
    // opens in neither form is skipped silently; a load or run error is shown on the script
    // console and handed to the error handler, and the caller goes on. True when a file ran
    // without error.
    bool RunFile(const NarrowString& path);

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
    // arguments. On error the message is dropped and false returned.
    bool CallGlobal(const char* name, int argumentCount, int resultCount);
    // Loads and runs `text`, leaving every result on the stack; returns Lua's status (0: ok), with
    // the error message on the stack otherwise.
    int DoString(const NarrowString& text);

    void SetErrorHandler(ErrorHandler handler) { errorHandler = std::move(handler); }

    // The process's script console, or null while there is none.
    static void SetConsole(ScriptConsole* console);

private:
    void BuildKeyTable();
    void ReportError(const NarrowString& path);

    lua_State* state; // the Lua state
    bool borrowed;    // true: owned elsewhere, never closed here
    ErrorHandler errorHandler;
};

} // namespace Kiln
