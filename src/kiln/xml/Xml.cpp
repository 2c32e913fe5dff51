/*
 * Parses XML text with expat into an Xml document. Builder registers static callbacks that receive
 * the Builder as user data. Each start tag creates an XmlNode in the document's node list, linked
 * under the element still open, and character data is appended to that open element. Parse runs a
 * Builder and returns the document only if parsing succeeded; Load reads a virtual file whole and
 * passes it to Parse.
 */
#include "kiln/xml/Xml.h"

#include "kiln/vfs/Vfs.h"

#include <expat.h>

#include <climits>

namespace Kiln {

// Builds the tree from expat's callbacks. Expat keeps its own tag stack, so neither parsing nor
// building recurses whatever the nesting; the depth limit is for the callers that walk.
class Xml::Builder {
public:
    explicit Builder(Xml& document) : xml(document) {}

    bool Run(const char* text, size_t size, XmlError* error) {
        // A null encoding lets the document's own declaration choose it.
        parser = XML_ParserCreate(nullptr);
        if (!parser) {
            if (error) {
                *error = XmlError{0, "the parser could not be made"};
            }
            return false;
        }
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Builder::OnStart, &Builder::OnEnd);
        XML_SetCharacterDataHandler(parser, &Builder::OnText);
        // Entities declared in the internal subset are expanded; external ones never are read.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

        bool ok = true;
        // XML_Parse takes an int length: feed large texts in pieces.
        constexpr size_t kPiece = INT_MAX / 2;
        // Pieces of INT_MAX / 2 fit an int. The last call, with XML_TRUE, always gets the
        // remaining 1 … kPiece bytes, so expat sees the end of input exactly once.
        while (ok && size > kPiece) {
            ok = XML_Parse(parser, text, static_cast<int>(kPiece), XML_FALSE) == XML_STATUS_OK;
            text += kPiece;
            size -= kPiece;
        }
        ok = ok && XML_Parse(parser, text, static_cast<int>(size), XML_TRUE) == XML_STATUS_OK;
        // Stopping for depth also makes XML_Parse fail, so failed is checked first to report the
        // real reason.
        if (error && (!ok || failed)) {
            error->line = static_cast<int>(XML_GetCurrentLineNumber(parser));
            error->reason = failed ? "elements nested too deeply" : XML_ErrorString(XML_GetErrorCode(parser));
        }
        XML_ParserFree(parser);
        parser = nullptr;
        return ok && !failed;
    }

private:
    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<Builder*>(data);
        // depth counts the open elements, so the 257th nested element stops the parse.
        if (self->depth >= kMaxDepth) {
            self->failed = true;
            XML_StopParser(self->parser, XML_FALSE);
            return;
        }
        auto node = std::make_unique<XmlNode>();
        // The pointer is taken before ownership moves into the node list, which keeps the node at
        // a fixed address.
        XmlNode* element = node.get();
        self->xml.nodes.push_back(std::move(node));
        element->name = name;
        element->line = static_cast<int>(XML_GetCurrentLineNumber(self->parser));
        // expat passes the attributes as a null-terminated array of name, value pairs.
        for (const XML_Char** attribute = attributes; attribute[0]; attribute += 2) {
            element->attributes.emplace_back(attribute[0], attribute[1]);
        }
        element->parent = self->open;
        if (self->open) {
            // lastChild makes each append constant-time while keeping children in document order.
            if (self->open->lastChild) {
                self->open->lastChild->nextSibling = element;
            } else {
                self->open->firstChild = element;
            }
            self->open->lastChild = element;
        } else {
            // Only the outermost element has no open parent; expat rejects a second top-level
            // element as not well-formed.
            self->xml.root = element;
        }
        self->open = element;
        ++self->depth;
    }

    static void XMLCALL OnEnd(void* data, const XML_Char*) {
        auto* self = static_cast<Builder*>(data);
        if (self->open) {
            self->open = self->open->parent;
            --self->depth;
        }
    }

    static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<Builder*>(data);
        // expat may deliver one run of text in several calls, so pieces are appended. Text after a
        // child element joins the same string as text before it.
        if (self->open && length > 0) {
            self->open->text.append(text, static_cast<size_t>(length));
        }
    }

    Xml& xml;
    XML_Parser parser = nullptr;
    XmlNode* open = nullptr;
    int depth = 0;
    bool failed = false;
};

Xml::~Xml() = default;

SmartPtr<Xml> Xml::Parse(const char* text, size_t size, XmlError* error) {
    SmartPtr<Xml> document(new Xml());
    // An empty input is not well-formed to expat, so this returns a document without a root
    // instead.
    if (size == 0) {
        return document;
    }
    Builder builder(*document);
    if (!builder.Run(text, size, error)) {
        return nullptr;
    }
    return document;
}

SmartPtr<Xml> Xml::Load(const NarrowString& path, XmlError* error) {
    SmartPtr<File> file = Vfs::Open(path);
    if (!file) {
        if (error) {
            *error = XmlError{0, "the file does not exist"};
        }
        return nullptr;
    }
    NarrowString text;
    char piece[1024];
    for (;;) {
        const size_t count = file->Read(piece, sizeof piece);
        // Reading stops when 0 bytes come back; a count larger than the buffer is also treated as
        // the end and is not appended.
        if (count == 0 || count > sizeof piece) {
            break;
        }
        text.append(piece, count);
    }
    return Parse(text, error);
}

} // namespace Kiln
