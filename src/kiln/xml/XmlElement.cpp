/*
 * Reads a parsed Xml tree through XmlElement, a cursor over the children of a parent element.
 * Construction moves to the first child whose name matches an optional filter, Next moves to the
 * following matching sibling, and a null current node marks the end. The accessors look up an
 * attribute or the element's text and convert it. The output is left untouched whenever the
 * element, the attribute or the conversion fails.
 */
#include "kiln/xml/XmlElement.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Kiln {

namespace {

bool NameMatches(const XmlNode* node, const char* name) {
    // A null name matches any element; otherwise names must match exactly, case included.
    return !name || node->name == name;
}

// Digits beyond this many in the fraction cannot change a float; ignoring them keeps the
// divisor finite.
constexpr int kMaxFractionDigits = 30;

} // namespace

// A cursor made from an empty parent finds nothing; with a null name it starts at the first child
// of any name.
XmlElement::XmlElement(const XmlElement& parent, const char* name) : filter(name) {
    if (!parent.current) {
        return;
    }
    XmlNode* child = parent.current->firstChild;
    while (child && !NameMatches(child, name)) {
        child = child->nextSibling;
    }
    current = child;
}

const char* XmlElement::Name() const {
    return current ? current->name.c_str() : nullptr;
}

void XmlElement::Next() {
    if (!current) {
        return;
    }
    XmlNode* sibling = current->nextSibling;
    // Next keeps applying the filter given at construction.
    while (sibling && !NameMatches(sibling, filter)) {
        sibling = sibling->nextSibling;
    }
    current = sibling;
}

const char* XmlElement::Attribute(const char* name) const {
    if (!current || !name) {
        return nullptr;
    }
    // Linear search that returns the first attribute with this name.
    for (const auto& attribute : current->attributes) {
        if (attribute.first == name) {
            return attribute.second.c_str();
        }
    }
    return nullptr;
}

bool XmlElement::HasAttribute(const char* name, bool allowEmpty) const {
    const char* value = Attribute(name);
    // allowEmpty decides whether value="" counts as present.
    return value && (allowEmpty || value[0] != '\0');
}

const char* XmlElement::Text() const {
    // An element without character data gives an empty string; null means there is no element.
    return current ? current->text.c_str() : nullptr;
}

bool XmlElement::ParseDecimal(const char* text, float& value) {
    if (!text) {
        return false;
    }
    const char* p = text;
    // Leading whitespace is skipped. Anything after the number is ignored, including an exponent:
    // "1e3" reads as 1.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // At least one digit must come before any point: ".5" fails, while "5." gives 5.
    if (*p < '0' || *p > '9') {
        return false;
    }
    double integer = 0.0;
    while (*p >= '0' && *p <= '9') {
        integer = integer * 10.0 + (*p - '0');
        ++p;
    }
    double fraction = 0.0;
    double divisor = 1.0;
    if (*p == '.') {
        ++p;
        for (int count = 0; *p >= '0' && *p <= '9'; ++p, ++count) {
            // Digits past the 30th are consumed but not added, so divisor stops at 1e30.
            if (count < kMaxFractionDigits) {
                fraction = fraction * 10.0 + (*p - '0');
                divisor *= 10.0;
            }
        }
    }
    // For example, "-2.25" gives integer 2, fraction 25 and divisor 100, so the result is -2.25.
    double result = integer + fraction / divisor;
    if (negative) {
        result = -result;
    }
    // Converting a finite double beyond the float range is undefined; saturate to infinity.
    if (result > FLT_MAX) {
        value = INFINITY;
    } else if (result < -FLT_MAX) {
        value = -INFINITY;
    } else {
        value = static_cast<float>(result);
    }
    return true;
}

namespace {

// Assigns only when sscanf read exactly one value. sscanf skips leading whitespace and ignores any
// trailing text.
template <class T>
bool ScanOne(const char* text, const char* format, T& value) {
    if (!text) {
        return false;
    }
    T scanned{};
    if (std::sscanf(text, format, &scanned) != 1) {
        return false;
    }
    value = scanned;
    return true;
}

bool ReadWordBool(const char* text, bool& value) {
    if (!text) {
        return false;
    }
    // Matches are exact and case-sensitive, with no trimming: "Yes" and " yes" both fail.
    static const struct {
        const char* word;
        bool value;
    } kWords[] = {{"yes", true}, {"no", false}, {"1", true}, {"0", false}, {"true", true}, {"false", false}};
    for (const auto& entry : kWords) {
        if (std::strcmp(text, entry.word) == 0) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

} // namespace

bool XmlElement::GetAttribute(const char* name, int& value) const {
    // "%i" also reads hexadecimal such as 0x1F and treats a leading 0 as octal, so "010" gives 8.
    return ScanOne(Attribute(name), "%i", value);
}

bool XmlElement::GetAttribute(const char* name, unsigned& value) const {
    return ScanOne(Attribute(name), "%u", value);
}

bool XmlElement::GetAttribute(const char* name, short& value) const {
    return ScanOne(Attribute(name), "%hd", value);
}

bool XmlElement::GetAttribute(const char* name, unsigned short& value) const {
    return ScanOne(Attribute(name), "%hu", value);
}

bool XmlElement::GetAttribute(const char* name, float& value) const {
    return ParseDecimal(Attribute(name), value);
}

// Attributes accept yes/no, 1/0 and true/false, while GetText(bool) accepts only true and false.
bool XmlElement::GetAttribute(const char* name, bool& value) const {
    return ReadWordBool(Attribute(name), value);
}

bool XmlElement::GetAttribute(const char* name, NarrowString& value) const {
    const char* text = Attribute(name);
    if (!text) {
        return false;
    }
    value = text;
    return true;
}

bool XmlElement::GetAttribute(const char* name, WideString& value) const {
    const char* text = Attribute(name);
    if (!text) {
        return false;
    }
    value = Utf8ToWide(text);
    return true;
}

bool XmlElement::GetText(int& value) const {
    return ScanOne(Text(), "%i", value);
}

bool XmlElement::GetText(short& value) const {
    return ScanOne(Text(), "%hd", value);
}

bool XmlElement::GetText(float& value) const {
    return ParseDecimal(Text(), value);
}

bool XmlElement::GetText(float& x, float& y, float& z) const {
    const char* text = Text();
    if (!text) {
        return false;
    }
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    // Three comma-separated numbers with optional spaces around each, for example "1, 2.5 ,-3".
    // "%f" also accepts exponents.
    if (std::sscanf(text, " %f , %f , %f ", &a, &b, &c) != 3) {
        return false;
    }
    x = a;
    y = b;
    z = c;
    return true;
}

bool XmlElement::GetText(bool& value) const {
    const char* text = Text();
    if (!text) {
        return false;
    }
    // Compared exactly against the untrimmed text, so " true " fails, unlike the numeric
    // overloads, where sscanf skips leading whitespace.
    if (std::strcmp(text, "true") == 0) {
        value = true;
        return true;
    }
    if (std::strcmp(text, "false") == 0) {
        value = false;
        return true;
    }
    return false;
}

bool XmlElement::GetText(NarrowString& value) const {
    // Returns the stored text untrimmed; it fails only when there is no element.
    if (!current) {
        return false;
    }
    value = current->text;
    return true;
}

bool XmlElement::GetText(WideString& value) const {
    if (!current) {
        return false;
    }
    value = Utf8ToWide(current->text);
    return true;
}

} // namespace Kiln
