#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/vfs/File.h"

#include <vector>

namespace Echowood::Logic {

// Writes a small XML document of leaf values, one element per line, indented by two spaces per
// level. The text is kept in memory and written in one piece when the writer is destroyed, so
// a document is written whole or, when its file could not be created, not at all.
//
// Element text is escaped ("&", "<" and ">" become references), so any identifier or name
// comes back unchanged through Kiln::Xml; element names are written as given.
class XmlWriter {
public:
    // Creates `path` through the VFS, and when that works writes the declaration line and opens
    // the root element `rootName`. A writer whose file could not be created builds its text and
    // drops it.
    XmlWriter(const Kiln::NarrowString& path, const char* rootName);
    // Builds the document in memory only, for a caller that writes Text() itself and wants to
    // know how that went.
    explicit XmlWriter(const char* rootName);
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    bool IsOpen() const { return static_cast<bool>(file); }

    void OpenElement(const char* name);
    // An empty string is written in the empty-element form "<name />".
    void WriteElement(const char* name, const Kiln::WideString& value);
    void WriteElement(const char* name, const Kiln::NarrowString& value);
    void WriteElement(const char* name, const char* value) { WriteElement(name, Kiln::NarrowString(value)); }
    void WriteElement(const char* name, int value);
    // Closes the innermost open element; does nothing when none is open.
    void CloseElement();
    void CloseAll();

    // The document as built so far.
    const Kiln::NarrowString& Text() const { return text; }

    // `value` with "&", "<" and ">" replaced by "&amp;", "&lt;" and "&gt;".
    static Kiln::NarrowString Escape(const Kiln::NarrowString& value);

private:
    void Indent(size_t depth);

    Kiln::SmartPtr<Kiln::File> file;
    std::vector<Kiln::NarrowString> openElements;
    Kiln::NarrowString text;
};

} // namespace Echowood::Logic
