#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace StoryLint {

// A place in a file the checker reads: the content path and a line from 1 (0: the whole file).
struct Place {
    std::string file;
    int line = 0;
};

// One argument of a call as far as it is known without running anything: a string constant
// (with the place where it is written), a parameter of the function the call stands in, or
// anything else.
struct ScriptArgument {
    enum Kind { Text, Parameter, Other };
    Kind kind = Other;
    std::string text;  // Text: the string's value; Other: a number's digits when it is one
    int parameter = 0; // Parameter: its index in the enclosing function's list
    Place place;       // Text: where the constant is written
};

// A call of an AG method with the arguments that reach it: constants written at the call or
// handed down through the story's own functions. `through` names the story's functions the
// call was reached through, outermost first (empty for a direct call).
struct AgCall {
    std::string method;
    std::vector<ScriptArgument> arguments; // after the receiver
    Place place;                           // the outermost call that leads to it
    std::vector<std::string> through;
};

// Reads the story's Lua scripts without running them: the functions they define and every call
// they make. A call of a story function is followed into it, its parameters standing for the
// arguments given at the call, down to the AG methods it reaches; so a name that a script hands
// to a helper such as `give(group, object)` is known at the AG call the helper makes.
//
// What is read: `function NAME(PARAMS)`, `local function NAME(PARAMS)` and `NAME = function(...)`
// definitions, calls `NAME(...)` and method calls `RECEIVER:METHOD(...)`. An AG method is known
// by its name whatever the receiver is called. Values built at run time (concatenations,
// variables, table fields) count as unknown and are not checked.
class ScriptScan {
public:
    struct Token {
        enum Kind { Name, String, Number, Symbol };
        Kind kind;
        std::string text;
        int line;
    };

    // Splits a Lua text into tokens, comments dropped. Never fails: what it does not know
    // becomes a symbol (the Lua compiler reports real syntax errors).
    static std::vector<Token> Tokenize(const std::string& text);

    // Reads one script; `file` names it in places.
    void Add(const std::string& file, const std::string& text);

    // Every AG call of every script with the arguments known at it, once for each way it is
    // reached (a helper called from ten places gives ten calls), and once as written in each
    // function, where the function's own parameters stay Parameter arguments.
    std::vector<AgCall> AgCalls() const;

    // Method calls on an AG object (`ag`, or any name given `AG()`) of a method the library does
    // not have, each once as written, its arguments left out and `through` holding the receiver's
    // name alone.
    std::vector<AgCall> UnknownAgCalls() const;

private:
    struct Call {
        std::string callee; // a function's name, or the method's name for a method call
        bool isMethod = false;
        std::vector<ScriptArgument> arguments;
        Place place;
    };
    struct Function {
        std::vector<std::string> parameters;
        std::vector<Call> calls;
    };

    void Expand(const Function& function, const std::vector<ScriptArgument>& actual, const Place& place,
                std::vector<std::string>& through, std::vector<AgCall>& result) const;

    struct MethodCall {
        std::string receiver, method;
        Place place;
    };

    std::map<std::string, Function> functions; // by name; a later definition replaces
    std::vector<MethodCall> otherMethodCalls;  // method calls of names the AG library lacks
    std::set<std::string> agObjects{"ag"};     // names that hold an AG object
    std::vector<Function> chunks;              // each script's main chunk and unnamed functions
};

// Whether `method` is one of the AG library's methods (its table of script functions).
bool IsAgMethod(const std::string& method);

} // namespace StoryLint
