#include "kiln/registry/Registry.h"

#include "kiln/registry/MachineKeys.h"
#include "kiln/vfs/PosixFile.h"
#include "kiln/vfs/Vfs.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Registry file: UTF-8 text with tabs for indentation and a line feed after every line.
//
//     <?xml version="1.0" encoding="utf-8"?>
//     <registry>
//     	<node name="/profiles">               the saved node, named by the path it was saved from
//     		<key name="name" type="string">Ann</key>      its keys in name order, then
//     		<node name="1">                               its child nodes in name order, by plain
//     			<key name="music" type="int">8</key>      names, each one tab deeper
//     		</node>
//     	</node>
//     </registry>
//
// Key types are "bool" (true or false), "int" (decimal) and "string" (the text as it is). Names
// and strings are escaped so that any text comes back from a load as it was saved.

namespace Kiln {

namespace {

// The deepest node a path may name and a load may make. The game's deepest is five levels
// (/profiles/1/settings/sound/music); the cap keeps the tree shallow enough for the writer,
// the merge and the destructor, which all recurse, whatever a console or a file asks for.
constexpr size_t kMaxDepth = 128;

const char kMachineNode[] = "machine";

// "/a/b" gives {"a", "b"}, "/" gives {}, "/a/" gives {"a", ""}; false for a path that is empty or
// does not start with "/".
bool SplitPath(const NarrowString& path, std::vector<NarrowString>& components) {
    components.clear();
    if (path.empty() || path[0] != '/') {
        return false;
    }
    if (path.size() == 1) {
        return true;
    }
    size_t start = 1;
    while (true) {
        size_t slash = path.find('/', start);
        if (slash == NarrowString::npos) {
            components.push_back(path.substr(start));
            return true;
        }
        components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

// Splits a key path into its node's components and the key's name; false when either is empty.
bool SplitKeyPath(const NarrowString& path, std::vector<NarrowString>& components, NarrowString& keyName) {
    if (!SplitPath(path, components) || components.empty()) {
        return false;
    }
    keyName = components.back();
    components.pop_back();
    return !components.empty() && !keyName.empty();
}

NarrowString JoinPath(const NarrowString& nodePath, const NarrowString& name) {
    return nodePath == "/" ? nodePath + name : nodePath + "/" + name;
}

// ---- writing

// The length of the well-formed UTF-8 sequence of a character XML can carry at `text`, or 0.
size_t XmlCharacterLength(const unsigned char* text, size_t available) {
    unsigned char lead = text[0];
    if (lead < 0x80) {
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    }
    size_t length = 0;
    uint32_t code = 0;
    uint32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (length > available) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (text[i] & 0x3F);
    }
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    bool notCharacter = code == 0xFFFE || code == 0xFFFF;
    return code < smallest || code > 0x10FFFF || surrogate || notCharacter ? 0 : length;
}

// Appends `text` so that the XML reader gives back the same bytes: the four markup characters and
// a carriage return (which a reader turns into a line feed) become references, and in attribute
// values so do tab and line feed (which a reader turns into spaces there). What XML 1.0 cannot
// carry at all, control characters other than tab, line feed and carriage return, malformed
// UTF-8, U+FFFE and U+FFFF, becomes U+FFFD: one bad string must not make the whole file
// unreadable.
void AppendEscaped(NarrowString& out, const NarrowString& text, bool attribute) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t size = text.size();
    for (size_t i = 0; i < size;) {
        size_t length = XmlCharacterLength(bytes + i, size - i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        char c = text[i++];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        default:
            out += c;
        }
    }
}

void AppendKey(NarrowString& out, const NarrowString& name, const RegistryKey& key, size_t depth) {
    Any value = key.GetValue();
    NarrowString typeAndText;
    if (const bool* flag = value.Get<bool>()) {
        typeAndText = *flag ? "bool\">true" : "bool\">false";
    } else if (const int* number = value.Get<int>()) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%i", *number);
        typeAndText = NarrowString("int\">") + digits;
    } else if (const NarrowString* text = value.Get<NarrowString>()) {
        typeAndText = "string\">";
        AppendEscaped(typeAndText, *text, false);
    } else {
        return; // never set: nothing to keep
    }
    out.append(depth, '\t');
    out += "<key name=\"";
    AppendEscaped(out, name, true);
    out += "\" type=\"";
    out += typeAndText;
    out += "</key>\n";
}

void AppendNode(NarrowString& out, const NarrowString& name, const RegistryNode& node, size_t depth) {
    out.append(depth, '\t');
    out += "<node name=\"";
    AppendEscaped(out, name, true);
    out += "\">\n";
    for (const auto& [keyName, key] : node.keys) {
        AppendKey(out, keyName, *key, depth + 1);
    }
    for (const auto& [childName, child] : node.children) {
        AppendNode(out, childName, *child, depth + 1);
    }
    out.append(depth, '\t');
    out += "</node>\n";
}

// ---- reading

// "%i": optional white space and sign, then decimal, 0x hexadecimal or 0 octal digits; what
// follows the number is ignored. False when there is no number or it does not fit an int.
bool ParseInt(const char* text, int& value) {
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text, &end, 0);
    if (end == text || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Sets `key` from a key element's type and text; false when the type is unknown, the text does
// not convert or the key refuses.
bool ApplyKeyElement(const XmlElement& element, RegistryKey& key) {
    const char* type = element.Attribute("type");
    const char* text = element.Text();
    if (!type || !text) {
        return false;
    }
    if (std::strcmp(type, "bool") == 0) {
        bool flag = false;
        return element.GetText(flag) && key.SetBool(flag);
    }
    if (std::strcmp(type, "int") == 0) {
        int number = 0;
        return ParseInt(text, number) && key.SetInt(number);
    }
    if (std::strcmp(type, "string") == 0) {
        return key.SetString(text);
    }
    return false;
}

// Whether a key element's value would be taken by a new key: its type known and its text
// converting. Elements that fail are skipped without making a key.
bool KeyElementConverts(const XmlElement& element) {
    RegistryKey probe;
    return ApplyKeyElement(element, probe);
}

} // namespace

// Merges node elements of a registry file into the tree.
class Registry::FileReader {
public:
    FileReader(Registry& target, bool notifyChanges) : registry(target), notify(notifyChanges) {}

    bool Merge(const Xml& document, const NarrowString& targetPath) {
        XmlNode* rootElement = document.Root();
        if (!rootElement || rootElement->name != "registry") {
            return false;
        }
        XmlElement saved(rootElement, "node");
        if (!saved.IsValid()) {
            return false;
        }
        NarrowString path = targetPath;
        if (path.empty()) {
            const char* savedPath = saved.Attribute("name");
            path = savedPath ? savedPath : "";
        }
        std::vector<NarrowString> components;
        RegistryNode* node = registry.FindNode(path, false, true);
        if (!node || !SplitPath(path, components)) {
            return false;
        }
        bool insideMachine = !components.empty() && components[0] == kMachineNode;
        MergeNode(saved, *node, path, components.size(), insideMachine);
        return true;
    }

private:
    void MergeNode(const XmlElement& element, RegistryNode& node, const NarrowString& path, size_t depth,
                   bool insideMachine) {
        for (XmlElement keyElement(element, "key"); keyElement.IsValid(); keyElement.Next()) {
            const char* name = keyElement.Attribute("name");
            if (!name || !*name || std::strchr(name, '/')) {
                continue; // no path could ever reach it
            }
            auto found = node.keys.find(name);
            RegistryKey* key = found != node.keys.end() ? found->second.get() : nullptr;
            if (!key) {
                if (insideMachine || !KeyElementConverts(keyElement)) {
                    continue;
                }
                key = node.keys.emplace(name, std::make_unique<RegistryKey>()).first->second.get();
            }
            if (ApplyKeyElement(keyElement, *key) && notify) {
                registry.Notify(JoinPath(path, name), key);
            }
        }
        for (XmlElement child(element, "node"); child.IsValid(); child.Next()) {
            const char* name = child.Attribute("name");
            if (!name || std::strchr(name, '/') || depth + 1 > kMaxDepth) {
                continue;
            }
            auto found = node.children.find(name);
            if (found == node.children.end()) {
                bool makesMachine = depth == 0 && std::strcmp(name, kMachineNode) == 0;
                if (insideMachine || makesMachine) {
                    continue;
                }
                found = node.children.emplace(name, std::make_unique<RegistryNode>()).first;
            }
            bool childInsideMachine = insideMachine || (depth == 0 && std::strcmp(name, kMachineNode) == 0);
            MergeNode(child, *found->second, JoinPath(path, name), depth + 1, childInsideMachine);
        }
    }

    Registry& registry;
    bool notify;
};

Registry::Registry(const MachineInfo& machine) {
    machineSetup = true;
    RegistryNode* resolution = FindNode("/machine/resolution", false, true);
    resolution->keys.emplace("x", std::make_unique<MachineKeyResolutionX>(machine));
    resolution->keys.emplace("y", std::make_unique<MachineKeyResolutionY>(machine));
    RegistryNode* machineNode = FindNode("/machine", false, true);
    machineNode->keys.emplace("orientation", std::make_unique<MachineKeyOrientation>(machine));
    machineNode->keys.emplace("platform", std::make_unique<MachineKeyPlatform>());
    machineSetup = false;
}

Registry::~Registry() = default;

bool Registry::IsMachinePath(const NarrowString& path) const {
    static const NarrowString prefix = NarrowString("/") + kMachineNode;
    return path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

RegistryNode* Registry::FindNode(const NarrowString& path, bool isKeyPath, bool create) {
    std::vector<NarrowString> components;
    NarrowString keyName;
    bool valid = isKeyPath ? SplitKeyPath(path, components, keyName) : SplitPath(path, components);
    if (!valid || components.size() > kMaxDepth) {
        return nullptr;
    }
    bool mayCreate = create && (machineSetup || !IsMachinePath(path));
    RegistryNode* node = &root;
    for (const NarrowString& name : components) {
        auto found = node->children.find(name);
        if (found == node->children.end()) {
            if (!mayCreate) {
                return nullptr;
            }
            found = node->children.emplace(name, std::make_unique<RegistryNode>()).first;
        }
        node = found->second.get();
    }
    return node;
}

RegistryKey* Registry::GetKey(const NarrowString& path, bool create) {
    RegistryNode* node = FindNode(path, true, create);
    if (!node) {
        return nullptr;
    }
    NarrowString keyName = path.substr(path.rfind('/') + 1);
    auto found = node->keys.find(keyName);
    if (found != node->keys.end()) {
        return found->second.get();
    }
    if (!create || (!machineSetup && IsMachinePath(path))) {
        return nullptr;
    }
    return node->keys.emplace(keyName, std::make_unique<RegistryKey>()).first->second.get();
}

namespace {

bool Assign(RegistryKey& key, bool value) {
    return key.SetBool(value);
}
bool Assign(RegistryKey& key, int value) {
    return key.SetInt(value);
}
bool Assign(RegistryKey& key, const NarrowString& value) {
    return key.SetString(value);
}

} // namespace

template <class Value>
bool Registry::Set(const NarrowString& path, const Value& value) {
    RegistryKey* key = GetKey(path, true);
    if (!key || !Assign(*key, value)) {
        return false;
    }
    Notify(path, key);
    return true;
}

template <class Value>
bool Registry::Get(const NarrowString& path, Value& value) {
    RegistryKey* key = GetKey(path, false);
    if (!key) {
        return false;
    }
    Any stored = key->GetValue();
    const Value* typed = stored.Get<Value>();
    if (!typed) {
        return false;
    }
    value = *typed;
    return true;
}

bool Registry::SetBool(const NarrowString& path, bool value) {
    return Set(path, value);
}

bool Registry::SetInt(const NarrowString& path, int value) {
    return Set(path, value);
}

bool Registry::SetString(const NarrowString& path, const NarrowString& value) {
    return Set(path, value);
}

bool Registry::GetBool(const NarrowString& path, bool& value) {
    return Get(path, value);
}

bool Registry::GetInt(const NarrowString& path, int& value) {
    return Get(path, value);
}

bool Registry::GetString(const NarrowString& path, NarrowString& value) {
    return Get(path, value);
}

void Registry::AddCallback(const NarrowString& prefix, Callback function, void* userValue, const char* name,
                           const char* file, int line) {
    NarrowString description =
        NarrowString(name ? name : "") + " (" + (file ? file : "") + ": " + std::to_string(line) + ")";
    callbacks.push_back(CallbackRecord{function, userValue, prefix, description});
}

bool Registry::RemoveCallback(const NarrowString& prefix, Callback function, void* userValue) {
    for (auto record = callbacks.begin(); record != callbacks.end(); ++record) {
        if (record->function && record->function == function && record->userValue == userValue &&
            record->prefix == prefix) {
            if (notifyDepth > 0) {
                record->function = nullptr; // the running loop holds indices; tidied when it ends
            } else {
                callbacks.erase(record);
            }
            return true;
        }
    }
    return false;
}

std::vector<NarrowString> Registry::CallbackDescriptions() const {
    std::vector<NarrowString> descriptions;
    for (const CallbackRecord& record : callbacks) {
        if (record.function) {
            descriptions.push_back(record.description);
        }
    }
    return descriptions;
}

std::vector<Registry::CallbackInfo> Registry::Callbacks() const {
    std::vector<CallbackInfo> list;
    for (const CallbackRecord& record : callbacks) {
        if (record.function) {
            list.push_back({record.prefix, record.description});
        }
    }
    return list;
}

void Registry::Notify(const NarrowString& keyPath, RegistryKey* key) {
    ++notifyDepth;
    // Callbacks added by a callback wait for the next change. Records are read by index and
    // copied out: a callback may add records, which can move the list.
    size_t listed = callbacks.size();
    for (size_t i = 0; i < listed; ++i) {
        Callback function = callbacks[i].function;
        if (function && keyPath.starts_with(callbacks[i].prefix)) {
            function(callbacks[i].userValue, keyPath, key);
        }
    }
    if (--notifyDepth == 0) {
        std::erase_if(callbacks, [](const CallbackRecord& record) { return !record.function; });
    }
}

NarrowString Registry::ToXml(const NarrowString& nodePath) {
    RegistryNode* node = FindNode(nodePath, false, false);
    if (!node) {
        return NarrowString();
    }
    NarrowString text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<registry>\n";
    AppendNode(text, nodePath, *node, 1);
    text += "</registry>\n";
    return text;
}

bool Registry::SaveToFile(const NarrowString& virtualPath, const NarrowString& nodePath,
                          NarrowString* error) {
    NarrowString text = ToXml(nodePath);
    NarrowString reason = "there is no node " + nodePath;
    if (!text.empty() && Vfs::WriteFile(virtualPath, text.data(), text.size(), reason)) {
        return true;
    }
    if (error) {
        *error = reason;
    }
    return false;
}

bool Registry::LoadFromFile(const NarrowString& virtualPath, bool notify, const NarrowString& targetPath) {
    SmartPtr<Xml> document = Xml::Load(virtualPath);
    return document && LoadFromXml(*document, notify, targetPath);
}

bool Registry::LoadFromString(const NarrowString& text, bool notify, const NarrowString& targetPath) {
    SmartPtr<Xml> document = Xml::Parse(text);
    return document && LoadFromXml(*document, notify, targetPath);
}

bool Registry::LoadFromXml(const Xml& document, bool notify, const NarrowString& targetPath) {
    return FileReader(*this, notify).Merge(document, targetPath);
}

} // namespace Kiln
