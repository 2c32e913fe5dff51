// The console's commands.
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

namespace Kiln {

namespace {

// What atoi means, without its undefined overflow: the leading number, held within int.
int ReadInt(const NarrowString& text) {
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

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

bool IsQuoted(const NarrowString& value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

} // namespace

void DebugOverlay::Execute(const NarrowString& line) {
    TakePendingLines();
    if (RunBuiltIn(line)) {
        return;
    }
    NarrowString name = line.substr(0, line.find(' '));
    auto found = commands.find(name);
    if (found == commands.end()) {
        AddLine("Unknown command");
        return;
    }
    NarrowString arguments = name.size() < line.size() ? line.substr(name.size() + 1) : NarrowString();
    found->second.function(found->second.userValue, arguments);
}

bool DebugOverlay::RunBuiltIn(const NarrowString& line) {
    AppGlobals* globals = AppGlobals::Get();
    if (line == "assets" || line == "1") {
        if (!globals || !globals->assets) {
            AddLine("AssetDict not available");
            return true;
        }
        AddLine("Assets maintained by AssetDict:");
        for (const NarrowString& entry : globals->assets->Listing()) {
            AddLine(entry);
        }
    } else if (line == "reglist" || line == "2") {
        ListRegistry();
    } else if (line == "regcallbacks" || line == "3") {
        ListCallbacks();
    } else if (line.rfind("regset ", 0) == 0 || line == "regset") {
        SetRegistryValue(line.size() > 7 ? line.substr(7) : NarrowString());
    } else if (line == "logging" || line == "4") {
        bool enabled = !ConsoleLogging();
        SetConsoleLogging(enabled);
        AddLine(enabled ? "Logging enabled" : "Logging disabled");
    } else if (line == "texts" || line == "5") {
        if (!globals || !globals->texts) {
            AddLine("TextDict not available");
            return true;
        }
        for (const NarrowString& entry : globals->texts->Listing()) {
            AddLine(entry);
        }
    } else if (line == "plot" || line == "6") {
        bool all = plots[kFpsPlot] && plots[kMemoryPlot] && plots[kVideoMemoryPlot];
        for (int kind = 0; kind < kPlotCount; ++kind) {
            if (all || !plots[kind]) {
                TogglePlot(static_cast<PlotKind>(kind));
            }
        }
    } else if (line == "plot f" || line == "61") {
        TogglePlot(kFpsPlot);
    } else if (line == "plot m" || line == "62") {
        TogglePlot(kMemoryPlot);
    } else if (line == "plot v" || line == "63") {
        TogglePlot(kVideoMemoryPlot);
    } else if (line == "exit" || line == "7") {
        if (AbstractApp* app = AbstractApp::Current()) {
            app->Quit();
        }
    } else if (line == "floppy" || line == "8") {
        gauges[kDiskIndicator] = !gauges[kDiskIndicator];
        diskActivity.store(false, std::memory_order_relaxed);
    } else if (line.rfind("timeskew ", 0) == 0) {
        SetTimeSkew(line.substr(9));
    } else if (line.rfind("9 ", 0) == 0) {
        SetTimeSkew(line.substr(2));
    } else if (line == "textsize" || line == "10") {
        ChooseTextSize(NarrowString());
    } else if (line.rfind("textsize ", 0) == 0) {
        ChooseTextSize(line.substr(9));
    } else if (line.rfind("10 ", 0) == 0) {
        ChooseTextSize(line.substr(3));
    } else if (line == "help" || line.empty()) {
        ShowHelp();
    } else {
        return false;
    }
    return true;
}

void DebugOverlay::ChooseTextSize(const NarrowString& argument) {
    if (argument.empty()) {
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
    AddLine(TextScale() > 1 ? "Console text at double size" : "Console text at single size");
}

void DebugOverlay::ShowHelp() {
    // A registered command's help may add lines while they are printed.
    std::vector<NarrowString> lines = help;
    for (const NarrowString& line : lines) {
        AddLine(line);
    }
}

void DebugOverlay::TogglePlot(PlotKind kind) {
    if (plots[kind]) {
        plots[kind].Reset();
        return;
    }
    std::function<int64_t()> sample;
    switch (kind) {
    case kFpsPlot:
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
    if (value == "true" || value == "false") {
        taken = key->SetBool(value == "true");
    } else if (IsQuoted(value)) {
        taken = key->SetString(value.substr(1, value.size() - 2));
    } else {
        taken = key->SetInt(ReadInt(value));
    }
    if (!taken) {
        AddLine("Setting registry value failed");
    }
}

void DebugOverlay::SetTimeSkew(const NarrowString& number) {
    // atof's reading; a negative, huge or unreadable factor would run game time backwards or
    // wrap, so it is held between 0 (frozen) and the largest factor.
    double skew = std::atof(number.c_str()) * 65536.0;
    if (!(skew > 0.0)) {
        skew = 0.0;
    }
    GetFrameSettings().timeSkew = static_cast<int32_t>(std::min(skew, static_cast<double>(INT32_MAX)));
}

} // namespace Kiln
