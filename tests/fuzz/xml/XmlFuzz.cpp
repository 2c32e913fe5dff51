// Parses any bytes as XML and, when they form a document, walks every element without
// recursion and runs every reader on its text and attributes.
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void ReadEverything(const Kiln::XmlElement& element) {
    int integer = 0;
    short shortInteger = 0;
    unsigned unsignedInteger = 0;
    unsigned short unsignedShort = 0;
    float number = 0;
    float y = 0;
    float z = 0;
    bool flag = false;
    Kiln::NarrowString narrow;
    Kiln::WideString wide;
    element.GetText(integer);
    element.GetText(shortInteger);
    element.GetText(number);
    element.GetText(number, y, z);
    element.GetText(flag);
    element.GetText(narrow);
    element.GetText(wide);
    for (const auto& attribute : element.Node()->attributes) {
        const char* name = attribute.first.c_str();
        if (element.Attribute(name) == nullptr || !element.HasAttribute(name, true)) {
            std::abort();
        }
        element.GetAttribute(name, integer);
        element.GetAttribute(name, unsignedInteger);
        element.GetAttribute(name, shortInteger);
        element.GetAttribute(name, unsignedShort);
        element.GetAttribute(name, number);
        element.GetAttribute(name, flag);
        element.GetAttribute(name, narrow);
        element.GetAttribute(name, wide);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kiln::SmartPtr<Kiln::Xml> xml = Kiln::Xml::Parse(reinterpret_cast<const char*>(data), size);
    if (!xml || !xml->Root()) {
        return 0;
    }
    // Depth-first through first-child, next-sibling and parent links.
    Kiln::XmlNode* node = xml->Root();
    int depth = 1;
    while (node) {
        if (depth > Kiln::Xml::kMaxDepth) {
            std::abort();
        }
        Kiln::XmlElement element(node);
        ReadEverything(element);
        // Lookup by name finds this very element among its siblings' first of that name.
        if (node->parent) {
            Kiln::XmlElement named(node->parent, node->name.c_str());
            if (!named.IsValid() || std::strcmp(named.Name(), node->name.c_str()) != 0) {
                std::abort();
            }
        }
        if (node->firstChild) {
            node = node->firstChild;
            ++depth;
            continue;
        }
        while (node && !node->nextSibling) {
            node = node->parent;
            --depth;
        }
        if (node) {
            node = node->nextSibling;
        }
    }
    return 0;
}
