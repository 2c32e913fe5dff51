#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/String.h"
#include "kiln/registry/MachineInfo.h"
#include "kiln/registry/RegistryKey.h"
#include "kiln/registry/RegistryNode.h"

#include <vector>

namespace Kiln {

class Xml;

// The engine's tree of named, typed settings, addressed by paths such as /profiles/1/sound/music.
//
// Paths: a path starts with "/" and its components are the texts between slashes; "/" alone is
// the root. A key path is a node path, a slash and the key's name, so a key directly under the
// root cannot be addressed. An empty component (two slashes in a row, a trailing slash) names a
// node whose name is empty. Names compare exactly, byte by byte.
//
// The /machine subtree describes the running machine through read-only keys computed on every
// read: /machine/resolution/x and /y, /machine/orientation and /machine/platform. Nothing new can
// be made under /machine once the registry is built, and its keys refuse every set.
//
// Change callbacks run in registration order for every accepted set whose key path starts with
// their prefix (a plain byte comparison: "/profiles" also matches "/profilesX/a").
//
// Subtrees are saved and loaded as registry files (format in Registry.cpp). Loading merges: it
// adds and overwrites, never deletes. No operation logs; failures are false or null.
//
// Main thread only; no locks.
class Registry : public RefCounter {
public:
    // Called with the user value given at registration, the changed key's path and the key.
    using Callback = void (*)(void* userValue, const NarrowString& keyPath, RegistryKey* key);

    // Builds the /machine subtree over `machine`, which must outlive the registry.
    explicit Registry(const MachineInfo& machine);
    ~Registry() override;

    // The node at `path`, or null. With `isKeyPath` the last component is dropped first (null
    // when the node part or the key name is empty). Missing nodes are made when `create` is set.
    RegistryNode* FindNode(const NarrowString& path, bool isKeyPath, bool create);
    // The key at the key path `path`, or null; made without value when missing and `create` is set.
    RegistryKey* GetKey(const NarrowString& path, bool create);

    // Make the key when needed and set it; true and the callbacks run when the key took the
    // value, false (nothing changed, no callback) for a read-only key or a path that names none.
    bool SetBool(const NarrowString& path, bool value);
    bool SetInt(const NarrowString& path, int value);
    bool SetString(const NarrowString& path, const NarrowString& value);

    // True and `value` set when the key exists and holds a value of the asked type; otherwise
    // false and `value` untouched. A value is never converted between types.
    bool GetBool(const NarrowString& path, bool& value);
    bool GetInt(const NarrowString& path, int& value);
    bool GetString(const NarrowString& path, NarrowString& value);

    // Appends a callback for keys under `prefix`. Its description, listed by the developer console,
    // is `name` + " (" + `file` + ": " + `line` + ")".
    void AddCallback(const NarrowString& prefix, Callback function, void* userValue, const char* name,
                     const char* file, int line);
    // Removes the first callback with this prefix, function and user value; false when none.
    // Safe from inside a callback: a removed callback is not called again, even for the change
    // being reported.
    bool RemoveCallback(const NarrowString& prefix, Callback function, void* userValue);
    // The descriptions of the callbacks, in registration order.
    std::vector<NarrowString> CallbackDescriptions() const;
    // The callbacks with their prefixes, in registration order, for the developer console.
    struct CallbackInfo {
        NarrowString prefix;
        NarrowString description;
    };
    std::vector<CallbackInfo> Callbacks() const;

    // The registry file for the subtree at the node path `nodePath`; empty when there is no such
    // node.
    NarrowString ToXml(const NarrowString& nodePath);
    // Writes ToXml's text to the virtual path (written beside and renamed into place); true only
    // when every byte reached the file. Nothing is written for a missing node. On failure `error`
    // (when given) receives the reason in words, with the system's where there is one ("syncing
    // failed: No space left on device").
    bool SaveToFile(const NarrowString& virtualPath, const NarrowString& nodePath,
                    NarrowString* error = nullptr);
    // Merges a registry file into the tree: at `targetPath` when it is not empty, otherwise at the
    // path the file was saved from. With `notify` the callbacks run for every key set. False, and
    // the tree unchanged, when the file cannot be opened, is not well-formed XML or is not a
    // registry file.
    bool LoadFromFile(const NarrowString& virtualPath, bool notify, const NarrowString& targetPath);
    bool LoadFromString(const NarrowString& text, bool notify, const NarrowString& targetPath);
    // The same merge from a document already read, for callers that read the file themselves to
    // report why it could not be parsed (the registry writes no message of its own).
    bool LoadFromXml(const Xml& document, bool notify, const NarrowString& targetPath);

    // The root of the tree, for listing it.
    const RegistryNode& Root() const { return root; }

private:
    struct CallbackRecord {
        Callback function; // null once removed while callbacks were running
        void* userValue;
        NarrowString prefix;
        NarrowString description;
    };
    class FileReader;

    template <class Value>
    bool Set(const NarrowString& path, const Value& value);
    template <class Value>
    bool Get(const NarrowString& path, Value& value);
    void Notify(const NarrowString& keyPath, RegistryKey* key);
    bool IsMachinePath(const NarrowString& path) const;

    RegistryNode root;
    std::vector<CallbackRecord> callbacks;
    int notifyDepth = 0;       // callbacks running (they may set keys, which nests)
    bool machineSetup = false; // true only while the constructor builds /machine
};

} // namespace Kiln
