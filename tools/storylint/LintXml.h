#pragma once

#include "kiln/xml/Xml.h"

#include <string>
#include <vector>

// Small readers of the story's XML for the checker: story files keep every value in the text of
// a child element.
namespace StoryLint {

inline Kiln::XmlNode* Child(const Kiln::XmlNode* parent, const char* name) {
    for (Kiln::XmlNode* node = parent ? parent->firstChild : nullptr; node; node = node->nextSibling) {
        if (node->name == name) {
            return node;
        }
    }
    return nullptr;
}

inline std::vector<Kiln::XmlNode*> Children(const Kiln::XmlNode* parent, const char* name) {
    std::vector<Kiln::XmlNode*> result;
    for (Kiln::XmlNode* node = parent ? parent->firstChild : nullptr; node; node = node->nextSibling) {
        if (node->name == name) {
            result.push_back(node);
        }
    }
    return result;
}

inline std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

inline std::string Text(const Kiln::XmlNode* parent, const char* name) {
    Kiln::XmlNode* node = Child(parent, name);
    return node ? Trim(node->text) : std::string();
}

// The element named `name` under `parent`, else `parent` itself: where a value is written.
inline const Kiln::XmlNode* Where(const Kiln::XmlNode* parent, const char* name) {
    const Kiln::XmlNode* node = Child(parent, name);
    return node ? node : parent;
}

inline std::string Slashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

// The story's scripts and pictures are named relative to the folder plot/res/.
inline std::string StoryPath(const std::string& name) {
    return "plot/res/" + Slashes(name);
}

} // namespace StoryLint
