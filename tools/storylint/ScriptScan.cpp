/*
 * Reads Lua story scripts without running them. Tokenize turns text into names, strings, numbers
 * and symbols, each tagged with its line. Add walks those tokens with a stack of open functions
 * and a stack of open blocks. For each function it records the parameters and the calls made, with
 * each argument classed as a string constant, a reference to a parameter, or unknown. Named
 * functions go into `functions`, each script's main chunk into `chunks`, and non-AG method calls
 * into `otherMethodCalls`. AgCalls then runs Expand over every function and chunk. Expand replaces
 * parameters with the arguments passed along chains of story-function calls, so each AG call is
 * listed with what reaches it.
 */
#include "ScriptScan.h"

#include "logic/ScriptFunctions.h"

#include <algorithm>
#include <cctype>

namespace StoryLint {

namespace {

// How deep calls of story functions are followed: far past any helper chain, and a bound for
// functions that call each other.
constexpr size_t kMaxDepth = 16;

bool NameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The level of a long bracket starting at `at` ("[[" is 0, "[==[" is 2), or -1.
int LongBracketLevel(const std::string& text, size_t at) {
    if (at >= text.size() || text[at] != '[') {
        return -1;
    }
    size_t i = at + 1;
    while (i < text.size() && text[i] == '=') {
        ++i;
    }
    // i - at - 1 counts the '=' signs. For "[==[" at position 0, i stops at 3 and the level is 2;
    // "[=x" gives -1.
    return i < text.size() && text[i] == '[' ? static_cast<int>(i - at - 1) : -1;
}

// Skips a long bracket whose opening starts at `at`; returns the position after its close and
// counts the lines it spans.
size_t SkipLongBracket(const std::string& text, size_t at, int level, int& line, std::string* body) {
    // The close needs the same count of '=' as the opening. The opening is level + 2 characters
    // long ('[', the '=' signs, '['), so the body starts right after it.
    const std::string close = "]" + std::string(static_cast<size_t>(level), '=') + "]";
    size_t start = at + static_cast<size_t>(level) + 2;
    size_t end = text.find(close, start);
    // An unclosed bracket runs to the end of the text, and both the line count and the body stop
    // there.
    size_t stop = end == std::string::npos ? text.size() : end;
    line += static_cast<int>(
        std::count(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(stop), '\n'));
    if (body) {
        *body = text.substr(start, stop - start);
    }
    return end == std::string::npos ? text.size() : end + close.size();
}

} // namespace

bool IsAgMethod(const std::string& method) {
    return Echowood::Logic::FindScriptFunction(method) != nullptr;
}

std::vector<ScriptScan::Token> ScriptScan::Tokenize(const std::string& text) {
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            // A "--" followed by a long bracket is a block comment that may span lines. Any other
            // comment ends at the newline, which is left for the next round so the line is
            // counted.
            const int level = LongBracketLevel(text, i + 2);
            if (level >= 0) {
                i = SkipLongBracket(text, i + 2, level, line, nullptr);
            } else {
                // find gives npos when no newline follows; min turns that into the end of the
                // text.
                i = std::min(text.find('\n', i), text.size());
            }
        } else if (NameStart(c)) {
            size_t end = i;
            while (end < text.size() && NameChar(text[end])) {
                ++end;
            }
            tokens.push_back({Token::Name, text.substr(i, end - i), line});
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t end = i;
            // Letters, digits and dots all stay in the number, so "0x1F" and "1.5" are one token.
            // "1e-3" splits at the '-'.
            while (end < text.size() && (NameChar(text[end]) || text[end] == '.')) {
                ++end;
            }
            tokens.push_back({Token::Number, text.substr(i, end - i), line});
            i = end;
        } else if (c == '"' || c == '\'') {
            const int startLine = line;
            std::string value;
            size_t j = i + 1;
            // A quoted string stops at its own quote or at a newline. An unclosed one keeps what
            // was read so far.
            while (j < text.size() && text[j] != c && text[j] != '\n') {
                if (text[j] == '\\' && j + 1 < text.size()) {
                    const char escaped = text[++j];
                    // Only \n and \t are translated; any other escaped character is kept as
                    // itself, so \" gives a quote. An escaped newline still advances the line
                    // count.
                    value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                    line += escaped == '\n';
                } else {
                    value += text[j];
                }
                ++j;
            }
            tokens.push_back({Token::String, value, startLine});
            // The scan steps past the closing quote only when there is one. Stopping on a newline
            // leaves that newline for the line count.
            i = j < text.size() && text[j] == c ? j + 1 : j;
        } else if (const int level = LongBracketLevel(text, i); level >= 0) {
            const int startLine = line;
            std::string value;
            i = SkipLongBracket(text, i, level, line, &value);
            tokens.push_back({Token::String, value, startLine});
        } else {
            // Longer operators are tried before their prefixes, so "..." is not read as ".."
            // followed by ".". Anything else is a one-character symbol.
            static const char* const kLong[] = {"...", "..", "==", "~=", "<=", ">="};
            std::string symbol(1, c);
            for (const char* candidate : kLong) {
                if (text.compare(i, std::char_traits<char>::length(candidate), candidate) == 0) {
                    symbol = candidate;
                    break;
                }
            }
            tokens.push_back({Token::Symbol, symbol, line});
            i += symbol.size();
        }
    }
    return tokens;
}

void ScriptScan::Add(const std::string& file, const std::string& text) {
    const std::vector<Token> tokens = Tokenize(text);
    // Checks bounds first, so any look past the end of the tokens is simply false.
    auto is = [&](size_t at, Token::Kind kind, const char* value = nullptr) {
        return at < tokens.size() && tokens[at].kind == kind && (!value || tokens[at].text == value);
    };

    // The functions being read, innermost last, each with the count of blocks open when it
    // began; the first is the script's main chunk.
    struct Open {
        Function function;
        std::string name; // empty for the chunk and unnamed functions
        size_t blocks;
    };
    // The main chunk sits at the bottom of the stack with a block count of 0. It is closed only by
    // being moved into `chunks` at the end.
    std::vector<Open> open{{Function(), std::string(), 0}};
    std::vector<bool> blocks; // open blocks: true for a function body, false for if/do/repeat
    auto close = [&]() {
        // A named function replaces any earlier one of the same name in `functions`. An unnamed
        // function's calls are merged into the enclosing function instead.
        Open done = std::move(open.back());
        open.pop_back();
        if (!done.name.empty()) {
            functions[done.name] = std::move(done.function);
        } else {
            // An unnamed function's parameters are never known: its calls count as the
            // enclosing function's, with what they pass as unknown.
            for (Call& call : done.function.calls) {
                for (ScriptArgument& argument : call.arguments) {
                    if (argument.kind == ScriptArgument::Parameter) {
                        argument = ScriptArgument();
                    }
                }
                open.back().function.calls.push_back(std::move(call));
            }
        }
    };

    // A parameter list starting at the "(" at `at`: the names, and the position after ")".
    auto readParameters = [&](size_t at, std::vector<std::string>& names) {
        size_t i = at + 1;
        while (i < tokens.size() && !is(i, Token::Symbol, ")")) {
            if (is(i, Token::Name)) {
                names.push_back(tokens[i].text);
            }
            ++i;
        }
        // Returns the position after ")". With no ")" this is tokens.size() + 1, which the
        // caller's `i = at - 1` turns into the end of the scan.
        return i + 1;
    };
    auto beginFunction = [&](const std::string& name, std::vector<std::string> parameters) {
        blocks.push_back(true);
        // Records the block depth with the body counted. The function stays open while
        // blocks.size() is at least this value, and an `end` that drops below it closes the
        // function.
        Open function{Function(), name, blocks.size()};
        function.function.parameters = std::move(parameters);
        open.push_back(std::move(function));
    };
    auto readArguments = [&](size_t at) {
        std::vector<ScriptArgument> arguments;
        // The arguments belong to the innermost open function, the one whose parameters a bare
        // name may stand for.
        const Function& current = open.back().function;
        size_t i = at + 1;
        int depth = 0;
        size_t first = i;
        auto finish = [&](size_t end) {
            // An empty slot adds nothing, so `f()` has no arguments.
            if (end == first) {
                return;
            }
            ScriptArgument argument;
            // An argument counts as a constant only when it is exactly one token. `"a" .. b` or
            // `t.x` therefore becomes Other.
            if (end == first + 1 && is(first, Token::String)) {
                argument.kind = ScriptArgument::Text;
                argument.text = tokens[first].text;
                argument.place = {file, tokens[first].line};
            } else if (end == first + 1 && is(first, Token::Name) && !open.back().name.empty()) {
                auto found =
                    std::find(current.parameters.begin(), current.parameters.end(), tokens[first].text);
                if (found != current.parameters.end()) {
                    argument.kind = ScriptArgument::Parameter;
                    argument.parameter = static_cast<int>(found - current.parameters.begin());
                }
            } else if (end == first + 1 && is(first, Token::Number)) {
                // A number keeps its digits in `text` with kind Other; CheckFlags reads SetValue's
                // bit mask from them.
                argument.text = tokens[first].text;
            }
            arguments.push_back(argument);
        };
        // Only symbols matter here. Brackets are counted so that commas inside nested calls or
        // tables do not split arguments, and the loop stops at the bracket that closes the call.
        for (; i < tokens.size(); ++i) {
            const Token& token = tokens[i];
            if (token.kind != Token::Symbol) {
                continue;
            }
            if (token.text == "(" || token.text == "{" || token.text == "[") {
                ++depth;
            } else if (token.text == ")" || token.text == "}" || token.text == "]") {
                if (depth == 0) {
                    break;
                }
                --depth;
            } else if (token.text == "," && depth == 0) {
                finish(i);
                first = i + 1;
            }
        }
        // The last argument ends at the closing bracket, or at the end of the tokens when it is
        // missing.
        finish(i);
        return arguments;
    };

    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == Token::Name && token.text == "function") {
            // function a.b:c(...)  |  local function f(...)  |  f = function(...)  |  function(...)
            std::string name;
            size_t at = i + 1;
            if (is(at, Token::Name)) {
                name = tokens[at++].text;
                // Joins dotted and colon parts with their separators, so `function a.b:c` is
                // stored as "a.b:c".
                while ((is(at, Token::Symbol, ".") || is(at, Token::Symbol, ":")) &&
                       is(at + 1, Token::Name)) {
                    name += tokens[at].text + tokens[at + 1].text;
                    at += 2;
                }
            } else if (i >= 2 && is(i - 1, Token::Symbol, "=") && is(i - 2, Token::Name)) {
                name = tokens[i - 2].text;
            }
            std::vector<std::string> parameters;
            if (is(at, Token::Symbol, "(")) {
                at = readParameters(at, parameters);
            }
            beginFunction(name, std::move(parameters));
            // The loop's ++i then lands on the first token of the body, past the parameters.
            i = at - 1;
        } else if (token.kind == Token::Name &&
                   (token.text == "if" || token.text == "do" || token.text == "repeat")) {
            // `while` and `for` bodies open with `do`, so they are counted through it. `elseif`
            // and `else` add no block, and the single `end` closes the whole `if`.
            blocks.push_back(false);
        } else if (token.kind == Token::Name && (token.text == "end" || token.text == "until")) {
            // The guard keeps a stray `end` from popping an empty stack.
            if (!blocks.empty()) {
                blocks.pop_back();
            }
            // One `end` pops one block, so at most one function closes per `end`, and never the
            // chunk.
            if (open.size() > 1 && blocks.size() < open.back().blocks) {
                close();
            }
        } else if (token.kind == Token::Name && is(i + 1, Token::Symbol, "(")) {
            const bool method = i >= 1 && is(i - 1, Token::Symbol, ":");
            // Only a plain name before ":" is taken as the receiver, so `a.b:c()` records "b".
            if (method && i >= 2 && is(i - 2, Token::Name) && !IsAgMethod(token.text)) {
                otherMethodCalls.push_back({tokens[i - 2].text, token.text, {file, token.line}});
            }
            if (!method && token.text == "AG") {
                // `ag = AG()`, `local ag = AG()`, `ag = ag or AG()`: the name before the "=".
                for (size_t back = i; back >= 2 && back + 4 > i; --back) {
                    if (is(back - 1, Token::Symbol, "=") && is(back - 2, Token::Name)) {
                        agObjects.insert(tokens[back - 2].text);
                        break;
                    }
                }
            }
            std::string callee = token.text;
            // `a.b.c(...)` is followed as "a.b.c", the form `function a.b.c` is stored under.
            // Method calls keep the bare method name.
            for (size_t back = i;
                 !method && back >= 2 && is(back - 1, Token::Symbol, ".") && is(back - 2, Token::Name);
                 back -= 2) {
                callee = tokens[back - 2].text + "." + callee;
            }
            // Argument tokens are not skipped: the main loop continues from the next token, so
            // calls and functions nested inside the arguments are recorded as well.
            open.back().function.calls.push_back({callee, method, readArguments(i + 1), {file, token.line}});
        }
    }
    // Functions left open by a broken script still count.
    while (open.size() > 1) {
        close();
    }
    // After the closing, only the chunk is left on the stack, holding the script's top-level calls
    // and those of its unnamed functions.
    chunks.push_back(std::move(open.front().function));
}

void ScriptScan::Expand(const Function& function, const std::vector<ScriptArgument>& actual,
                        const Place& place, std::vector<std::string>& through,
                        std::vector<AgCall>& result) const {
    // `actual` holds the arguments this function was called with. `through` is the chain of story
    // functions entered so far, and `place` is the outermost call of that chain.
    for (const Call& call : function.calls) {
        std::vector<ScriptArgument> arguments;
        for (const ScriptArgument& argument : call.arguments) {
            if (argument.kind != ScriptArgument::Parameter) {
                arguments.push_back(argument);
            } else if (static_cast<size_t>(argument.parameter) < actual.size()) {
                // A parameter takes the caller's argument at its index. With `give(group, object)`
                // called as give("inv", "key"), parameter 1 becomes the constant "key" with the
                // place where "key" is written.
                arguments.push_back(actual[static_cast<size_t>(argument.parameter)]);
            } else if (through.empty()) {
                arguments.push_back(argument); // a function read on its own: its callers give the value
            } else {
                arguments.emplace_back(); // a missing argument is nil
            }
        }
        if (call.isMethod) {
            if (IsAgMethod(call.callee)) {
                result.push_back({call.callee, arguments, through.empty() ? call.place : place, through});
            }
            // Method calls that are not AG methods are dropped here; UnknownAgCalls reports those
            // made on AG objects.
            continue;
        }
        auto callee = functions.find(call.callee);
        // Names the scripts do not define are not followed. kMaxDepth stops functions that call
        // each other, so a self-calling function is entered at most 16 deep.
        if (callee == functions.end() || through.size() >= kMaxDepth) {
            continue;
        }
        through.push_back(call.callee);
        // The first call of a chain fixes the place reported, and deeper calls pass that outer
        // place on.
        Expand(callee->second, arguments, through.size() == 1 ? call.place : place, through, result);
        through.pop_back();
    }
}

std::vector<AgCall> ScriptScan::AgCalls() const {
    std::vector<AgCall> result;
    std::vector<std::string> through;
    // Each named function as written (its parameters unknown), and each chunk, is a start; the
    // functions come first, so that what is written inside one is met there before it is met
    // through a call.
    for (const auto& [name, function] : functions) {
        // An empty `actual` and an empty `through` read the function as written, leaving its own
        // parameters as Parameter arguments.
        Expand(function, {}, {}, through, result);
    }
    for (const Function& chunk : chunks) {
        Expand(chunk, {}, {}, through, result);
    }
    return result;
}

std::vector<AgCall> ScriptScan::UnknownAgCalls() const {
    std::vector<AgCall> result;
    for (const MethodCall& call : otherMethodCalls) {
        // agObjects gathers names from every script added, so an object made in one script counts
        // in all of them, whatever their order.
        if (agObjects.count(call.receiver)) {
            result.push_back({call.method, {}, call.place, {call.receiver}});
        }
    }
    return result;
}

} // namespace StoryLint
