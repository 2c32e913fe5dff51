#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/Xml.h"

namespace Kiln {

// A handle on an element of a document, with an optional name filter that decides how Next
// moves. Handles and the strings they return point into the document and must not outlive it.
// A handle without element is invalid and every reader on it fails.
//
// The usual loop over repeated children:
//     for (XmlElement item(list, "item"); item.IsValid(); item.Next()) { ... }
class XmlElement {
public:
    XmlElement() = default;
    // Wraps `element` (may be null), without name filter.
    explicit XmlElement(XmlNode* element) : current(element) {}
    // The first child of `parent` named `name` (compared exactly), or with a null name the first
    // child of any name; `name` becomes the filter and must outlive the handle.
    XmlElement(const XmlElement& parent, const char* name);
    XmlElement(XmlNode* parent, const char* name) : XmlElement(XmlElement(parent), name) {}

    bool IsValid() const { return current != nullptr; }
    XmlNode* Node() const { return current; }
    // The element's name, or null for an invalid handle.
    const char* Name() const;

    // Moves to the next sibling with the filter's name, or without a filter to the next sibling
    // in document order; past the last one the handle becomes invalid.
    void Next();

    // The attribute's value, or null when the element lacks it or the handle is invalid.
    const char* Attribute(const char* name) const;
    // True when the attribute exists and is non-empty, or exists and `allowEmpty` is set.
    bool HasAttribute(const char* name, bool allowEmpty = false) const;
    // The character data standing directly inside the element, or null for an invalid handle.
    const char* Text() const;

    // Value readers: each stores the converted value and returns true, or returns false and
    // leaves `value` untouched when the handle is invalid, the attribute is missing or the text
    // does not convert. Integers follow sscanf ("%i" takes 0x10 as 16 and 010 as 8); floats
    // follow ParseDecimal; booleans in attributes take yes/no, 1/0 and true/false.
    bool GetAttribute(const char* name, int& value) const;
    bool GetAttribute(const char* name, unsigned& value) const;
    bool GetAttribute(const char* name, short& value) const;
    bool GetAttribute(const char* name, unsigned short& value) const;
    bool GetAttribute(const char* name, float& value) const;
    bool GetAttribute(const char* name, bool& value) const;
    bool GetAttribute(const char* name, NarrowString& value) const;
    bool GetAttribute(const char* name, WideString& value) const;

    bool GetText(int& value) const;
    bool GetText(short& value) const;
    bool GetText(float& value) const;
    // Three comma-separated numbers, " %f , %f , %f "; all three must be there.
    bool GetText(float& x, float& y, float& z) const;
    // Exactly "true" or "false".
    bool GetText(bool& value) const;
    bool GetText(NarrowString& value) const;
    bool GetText(WideString& value) const;

    // The decimal rule of the float readers: leading white space, an optional sign, at least one
    // digit, optionally a point and more digits; anything after that is ignored. The value is
    // integer part + fraction digits / 10^count with the sign over the whole, rounded to float.
    static bool ParseDecimal(const char* text, float& value);

private:
    const char* filter = nullptr;
    XmlNode* current = nullptr;
};

} // namespace Kiln
