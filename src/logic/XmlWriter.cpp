/*
 * Builds an XML document as one string in memory. OpenElement pushes each name on a stack whose
 * depth sets the indentation, WriteElement adds one indented leaf line, and CloseElement pops the
 * stack and writes the matching end tag. The destructor writes the text in one call when a file
 * was created, but it does not close the open elements. A caller therefore calls CloseAll before
 * the writer is destroyed.
 */
#include "logic/XmlWriter.h"

#include "kiln/vfs/Vfs.h"
#include "kiln/xml/AppendNumber.h"

namespace Echowood::Logic {

// When creation fails, the declaration and root are skipped, so later writes build only a
// fragment, which the destructor drops.
XmlWriter::XmlWriter(const Kiln::NarrowString& path, const char* rootName) {
    file = Kiln::Vfs::Create(path);
    if (file) {
        text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        OpenElement(rootName);
    }
}

XmlWriter::XmlWriter(const char* rootName) {
    text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    OpenElement(rootName);
}

XmlWriter::~XmlWriter() {
    if (file) {
        file->Write(text.data(), text.size());
        file.Reset();
    }
}

void XmlWriter::Indent(size_t depth) {
    // With the root and two children open, depth 3 gives six spaces.
    text.append(depth * 2, ' ');
}

void XmlWriter::OpenElement(const char* name) {
    Indent(openElements.size());
    text += '<';
    text += name;
    text += ">\n";
    // The name is copied onto the stack so that CloseElement can write the end tag after the
    // caller's pointer is gone.
    openElements.emplace_back(name);
}

void XmlWriter::WriteElement(const char* name, const Kiln::NarrowString& value) {
    Indent(openElements.size());
    text += '<';
    text += name;
    if (value.empty()) {
        text += " />\n";
        return;
    }
    text += '>';
    text += Escape(value);
    text += "</";
    text += name;
    text += ">\n";
}

void XmlWriter::WriteElement(const char* name, const Kiln::WideString& value) {
    WriteElement(name, Kiln::WideToUtf8(value));
}

void XmlWriter::WriteElement(const char* name, int value) {
    Kiln::NarrowString number;
    Kiln::AppendInt(number, value);
    WriteElement(name, number);
}

void XmlWriter::CloseElement() {
    if (openElements.empty()) {
        return;
    }
    // The end tag lines up with its start tag: with the root and one child open, depth 1 gives two
    // spaces.
    Indent(openElements.size() - 1);
    text += "</";
    text += openElements.back();
    text += ">\n";
    openElements.pop_back();
}

void XmlWriter::CloseAll() {
    while (!openElements.empty()) {
        CloseElement();
    }
}

// Quotes and apostrophes pass unchanged; that is enough for element text, which is the only place
// Escape is used here.
Kiln::NarrowString XmlWriter::Escape(const Kiln::NarrowString& value) {
    Kiln::NarrowString escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace Echowood::Logic
