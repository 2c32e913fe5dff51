#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Kiln {

// One element of a parsed document. Nodes are owned by their document and never move, so the
// pointers between them and the strings they hand out stay valid as long as the document lives.
struct XmlNode {
    NarrowString name;
    std::vector<std::pair<NarrowString, NarrowString>> attributes; // in document order
    NarrowString text; // character data standing directly inside, concatenated untrimmed
    XmlNode* parent = nullptr;
    XmlNode* firstChild = nullptr;
    XmlNode* lastChild = nullptr;
    XmlNode* nextSibling = nullptr;
    int line = 0; // where its start tag begins, 1 for the first line of the text
};

// Why a text is not a document: the parser's line (1 for the first; 0 when the file could not be
// read at all) and its reason.
struct XmlError {
    int line = 0;
    NarrowString reason;
};

// A read-only XML document held in memory. Well-formed XML 1.0 in UTF-8 (or any encoding the
// document declares and the parser knows); every string handed out is UTF-8 with references,
// CDATA sections and line ends decoded. External entities are never fetched.
class Xml : public RefCounter {
public:
    // Elements nested deeper than this make the document count as broken: no reader here
    // recurses, but callers that walk a tree recursively may, and no content comes close.
    static constexpr int kMaxDepth = 256;

    // The file at the virtual `path`, parsed; null when it cannot be opened or is not
    // well-formed, with the reason in `error` when one is given.
    static SmartPtr<Xml> Load(const NarrowString& path, XmlError* error = nullptr);
    // The text parsed; null when it is not well-formed, with the parser's line and reason in
    // `error` when one is given. An empty text gives a document without root element.
    static SmartPtr<Xml> Parse(const char* text, size_t size, XmlError* error = nullptr);
    static SmartPtr<Xml> Parse(const NarrowString& text, XmlError* error = nullptr) {
        return Parse(text.data(), text.size(), error);
    }

    // The root element, or null for a document without one.
    XmlNode* Root() const { return root; }

    ~Xml() override;

private:
    class Builder;

    Xml() = default;

    std::vector<std::unique_ptr<XmlNode>> nodes;
    XmlNode* root = nullptr;
};

} // namespace Kiln
