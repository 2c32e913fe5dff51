// The console's commands: one row each, and help built from the rows.
#include "kiln/debug/DebugOverlay.h"

#include "kiln/app/AbstractApp.h"
#include "kiln/app/AppGlobals.h"
#include "kiln/app/FrameSettings.h"
#include "kiln/vfs/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

namespace Kiln {

namespace {

// What atoi means, without its undefined overflow: the leading number, held within int.
int ReadInt(const NarrowString& text) {
    errno = 0;
    // Leading whitespace is skipped and reading stops at the first character that is not a digit,
    // so "12px" gives 12 and "abc" gives 0. Out of range, strtol returns LONG_MIN or LONG_MAX and
    // the clamp then maps those onto the int limits.
    long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Gives the ": value" suffix for a key's declared type; when the held value is not of that type,
// Get yields null and the case falls through to an empty suffix.
NarrowString KeyText(const RegistryKey& key) {
    Any value = key.GetValue();
    switch (key.GetType()) {
    case RegistryKey::kBool:
        if (const bool* flag = value.Get<bool>()) {
            return *flag ? ": true" : ": false";
        }
        break;
    case RegistryKey::kInt:
        if (const int* number = value.Get<int>()) {
            return ": " + std::to_string(*number);
        }
        break;
    case RegistryKey::kString:
        if (const NarrowString* text = value.Get<NarrowString>()) {
            return ": " + *text;
        }
        break;
    default:
        break;
    }
    return NarrowString(); // a key never given a value shows its name alone
}

// Depth first: a node's "[name]" at its indent, its keys two spaces further in, then each child
// the same way at indent + 2, so "root" shows as "[root]" and a child's header lines up with the
// parent's keys. The order is that of the node's containers.
void ListNode(const RegistryNode& node, const NarrowString& name, int indent,
              std::vector<NarrowString>& lines) {
    lines.push_back(NarrowString(static_cast<size_t>(indent), ' ') + "[" + name + "]");
    NarrowString inner(static_cast<size_t>(indent) + 2, ' ');
    for (const auto& [keyName, key] : node.keys) {
        lines.push_back(inner + keyName + KeyText(*key));
    }
    for (const auto& [childName, child] : node.children) {
        ListNode(*child, childName, indent + 2, lines);
    }
}

// The two-character minimum keeps a lone quote from being both the opening and the closing mark;
// "'a'" passes, while "\"a'" and "\"" do not.
bool IsQuoted(const NarrowString& value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

} // namespace

// Rows are name, number, usage, help, argument kind and runner. Their order matters: HelpLines
// indents "plot f" and its siblings only because they follow "plot", and "help" is left out of the
// listing because its help text is empty. The runners capture this overlay.
std::vector<ConsoleCommand> DebugOverlay::BuiltInCommands() {
    using Arguments = ConsoleCommand::Arguments;
    // A command that takes nothing.
    auto plain = [](std::function<void()> action) {
        // The argument text is dropped, since these rows are registered as taking none.
        return [action = std::move(action)](const NarrowString&) { action(); };
    };
    return {
        {"assets", "1", "", "show managed assets\nstar denotes held asset", Arguments::None,
         plain([this] { ListAssets(); })},
        {"reglist", "2", "", "lists registry keys", Arguments::None, plain([this] { ListRegistry(); })},
        {"regcallbacks", "3", "", "lists registry callbacks", Arguments::None,
         plain([this] { ListCallbacks(); })},
        {"regset", "", "reg/path value", "sets registry key", Arguments::Optional,
         [this](const NarrowString& arguments) { SetRegistryValue(arguments); }},
        {"logging", "4", "", "switch KILN_MSG logging", Arguments::None, plain([this] {
             bool enabled = !ConsoleLogging();
             SetConsoleLogging(enabled);
             AddLine(enabled ? "Logging enabled" : "Logging disabled");
         })},
        {"plot", "6", "", "show / hide all debug plots", Arguments::None,
         plain([this] { ToggleAllPlots(); })},
        {"plot f", "61", "", "show / hide fps plot", Arguments::None,
         plain([this] { TogglePlot(kFpsPlot); })},
        {"plot m", "62", "", "show / hide memory plot", Arguments::None,
         plain([this] { TogglePlot(kMemoryPlot); })},
        {"plot v", "63", "", "show / hide video memory plot", Arguments::None,
         plain([this] { TogglePlot(kVideoMemoryPlot); })},
        {"exit", "7", "", "close application", Arguments::None, plain([] {
             if (AbstractApp* app = AbstractApp::Current()) {
                 app->Quit();
             }
         })},
        {"floppy", "8", "", "show disk access indicator", Arguments::None, plain([this] {
             // DrawGauges clears this flag whenever it shows the icon; clearing it here keeps
             // activity from before the switch from lighting the icon at once.
             gauges[kDiskIndicator] = !gauges[kDiskIndicator];
             diskActivity.store(false, std::memory_order_relaxed);
         })},
        {"timeskew", "9", "skew", "set time skew", Arguments::Required,
         [this](const NarrowString& arguments) { SetTimeSkew(arguments); }},
        {"textsize", "10", "[1|2|auto]", "console text size (auto: 2 with -x2)", Arguments::Optional,
         [this](const NarrowString& arguments) { ChooseTextSize(arguments); }},
        {"help", "", "", "", Arguments::None, plain([this] {
             for (const NarrowString& line : HelpLines()) {
                 AddLine(line);
             }
         })},
    };
}

void DebugOverlay::Execute(const NarrowString& line) {
    TakePendingLines();
    const NarrowString typed = line.empty() ? NarrowString("help") : line;
    // The row whose name or number the line is, or begins with followed by a space; the longest
    // such name wins, so that "plot f" is not taken for "plot".
    const ConsoleCommand* found = nullptr;
    size_t matched = 0;
    for (const ConsoleCommand& command : commands) {
        for (const NarrowString& key : {command.name, command.number}) {
            // An empty number ("regset", "help") never matches; typing "61" reaches "plot f" as
            // its name would.
            const bool whole = !key.empty() && typed == key;
            const bool withArguments = !key.empty() && command.arguments != ConsoleCommand::Arguments::None &&
                                       typed.size() > key.size() && typed.compare(0, key.size(), key) == 0 &&
                                       typed[key.size()] == ' ';
            // The strict comparison keeps the earlier row on a tie. "timeskew 2" matches with 8
            // and passes "2"; "9 2" matches with 1 and passes the same argument.
            if ((whole || withArguments) && key.size() > matched) {
                found = &command;
                matched = key.size();
            }
        }
    }
    if (found == nullptr) {
        AddLine("Unknown command");
        return;
    }
    // Nothing typed after the key, so a command that requires an argument reports its usage
    // instead, e.g. "timeskew takes skew".
    if (matched == typed.size() && found->arguments == ConsoleCommand::Arguments::Required) {
        AddLine(found->name + " takes " + found->usage);
        return;
    }
    // A command may register or unregister commands while it runs.
    const std::function<void(const NarrowString&)> run = found->run;
    // The argument is the text after the separating space; an Optional command typed alone gets an
    // empty string.
    run(matched < typed.size() ? typed.substr(matched + 1) : NarrowString());
}

// Each row with help becomes "number. name usage: help", e.g. "  61. plot f: show / hide fps
// plot". Each further line of a multi-line help is placed under the first line's text: for
// "assets", "star denotes held asset" follows 11 spaces.
std::vector<NarrowString> DebugOverlay::HelpLines() const {
    std::vector<NarrowString> lines;
    NarrowString parent; // the name of the last command that is not a sub-command
    for (const ConsoleCommand& command : commands) {
        if (command.help.empty()) {
            continue;
        }
        // A sub-command ("plot f" after "plot") is indented under its command.
        const bool sub = !parent.empty() && command.name.compare(0, parent.size() + 1, parent + " ") == 0;
        if (!sub) {
            parent = command.name;
        }
        NarrowString head = NarrowString(sub ? "  " : "") +
                            (command.number.empty() ? "" : command.number + ". ") + command.name +
                            (command.usage.empty() ? "" : " " + command.usage) + ": ";
        size_t start = 0;
        for (;;) {
            const size_t end = command.help.find('\n', start);
            // With npos as the length, substr takes the rest of the text.
            lines.push_back(head + command.help.substr(start, end == NarrowString::npos ? end : end - start));
            if (end == NarrowString::npos) {
                break;
            }
            head = NarrowString(head.size(), ' ');
            start = end + 1;
        }
    }
    return lines;
}

void DebugOverlay::ListAssets() {
    AppGlobals* globals = AppGlobals::Get();
    // Either the globals or their asset dictionary may be absent; both cases print the same
    // message.
    if (!globals || !globals->assets) {
        AddLine("AssetDict not available");
        return;
    }
    AddLine("Assets maintained by AssetDict:");
    for (const NarrowString& entry : globals->assets->Listing()) {
        AddLine(entry);
    }
}

void DebugOverlay::ToggleAllPlots() {
    // When all three are shown, every plot is toggled off; otherwise only hidden ones are toggled
    // on, so with just the fps plot shown, memory and video memory are added and fps stays.
    bool all = plots[kFpsPlot] && plots[kMemoryPlot] && plots[kVideoMemoryPlot];
    for (int kind = 0; kind < kPlotCount; ++kind) {
        if (all || !plots[kind]) {
            TogglePlot(static_cast<PlotKind>(kind));
        }
    }
}

void DebugOverlay::ChooseTextSize(const NarrowString& argument) {
    if (argument.empty()) {
        // With no argument the size flips against the scale now in effect, so at an automatic
        // double scale it becomes single.
        textSize = TextScale() > 1 ? TextSize::Single : TextSize::Double;
    } else if (argument == "1") {
        textSize = TextSize::Single;
    } else if (argument == "2") {
        textSize = TextSize::Double;
    } else if (argument == "auto") {
        textSize = TextSize::Automatic;
    } else {
        AddLine("textsize takes 1, 2 or auto");
        return;
    }
    // Reports the scale that results, which for "auto" depends on TextScale.
    AddLine(TextScale() > 1 ? "Console text at double size" : "Console text at single size");
}

void DebugOverlay::TogglePlot(PlotKind kind) {
    // A plot that is shown is dropped; one that is hidden is made anew, so its samples start again
    // empty.
    if (plots[kind]) {
        plots[kind].Reset();
        return;
    }
    std::function<int64_t()> sample;
    switch (kind) {
    case kFpsPlot:
        // The rate is 16.16, which is why DrawGauges shifts this plot's label right by 16.
        sample = [this] { return static_cast<int64_t>(fps.Rate()); };
        break;
    case kMemoryPlot:
        sample = [] { return static_cast<int64_t>(ResidentKilobytes()); };
        break;
    default:
        sample = [] { return int64_t{0}; }; // no video memory figure on this platform
        break;
    }
    plots[kind] = new DebugPlot(std::move(sample));
}

void DebugOverlay::ListRegistry() {
    AppGlobals* globals = AppGlobals::Get();
    if (!globals || !globals->registry) {
        AddLine("Registry not available");
        return;
    }
    std::vector<NarrowString> lines;
    ListNode(globals->registry->Root(), "root", 0, lines);
    for (const NarrowString& line : lines) {
        AddLine(line);
    }
}

void DebugOverlay::ListCallbacks() {
    AppGlobals* globals = AppGlobals::Get();
    if (!globals || !globals->registry) {
        AddLine("Registry not available");
        return;
    }
    // The map sorts prefixes and gathers callbacks that share one under a single heading;
    // descriptions keep the order Callbacks returns.
    std::map<NarrowString, std::vector<NarrowString>> byPrefix;
    for (const Registry::CallbackInfo& callback : globals->registry->Callbacks()) {
        byPrefix[callback.prefix].push_back(callback.description);
    }
    for (const auto& [prefix, descriptions] : byPrefix) {
        AddLine(prefix);
        for (const NarrowString& description : descriptions) {
            AddLine("  " + description);
        }
    }
}

void DebugOverlay::SetRegistryValue(const NarrowString& arguments) {
    // Only the first space splits, so the path cannot hold a space but the value can; "regset"
    // alone arrives empty and reports bad params.
    size_t space = arguments.find(' ');
    if (space == NarrowString::npos) {
        AddLine("Bad params");
        return;
    }
    NarrowString path = arguments.substr(0, space);
    NarrowString value = arguments.substr(space + 1);
    if (value.empty()) {
        AddLine("Empty value");
        return;
    }
    AppGlobals* globals = AppGlobals::Get();
    if (!globals || !globals->registry) {
        AddLine("Registry not available");
        return;
    }
    RegistryKey* key = globals->registry->GetKey(path, true);
    if (!key) {
        AddLine("Bad registry path");
        return;
    }
    // Set on the key itself: a developer's change runs no change callbacks.
    bool taken = false;
    // Exact "true" or "false" sets a bool and quoted text sets a string without its quotes.
    // Everything else goes through ReadInt, so "video/width 640" sets 640 and an unreadable value
    // sets 0.
    if (value == "true" || value == "false") {
        taken = key->SetBool(value == "true");
    } else if (IsQuoted(value)) {
        taken = key->SetString(value.substr(1, value.size() - 2));
    } else {
        taken = key->SetInt(ReadInt(value));
    }
    // The key may refuse the value; that refusal is reported here.
    if (!taken) {
        AddLine("Setting registry value failed");
    }
}

void DebugOverlay::SetTimeSkew(const NarrowString& number) {
    // atof's reading; a negative, huge or unreadable factor would run game time backwards or
    // wrap, so it is held between 0 (frozen) and the largest factor.
    double skew = std::atof(number.c_str()) * 65536.0;
    // The negated comparison also catches NaN. "2" gives 131072 and "0.5" gives 32768 in 16.16.
    if (!(skew > 0.0)) {
        skew = 0.0;
    }
    GetFrameSettings().timeSkew = static_cast<int32_t>(std::min(skew, static_cast<double>(INT32_MAX)));
}

} // namespace Kiln
