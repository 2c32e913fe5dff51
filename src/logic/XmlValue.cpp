/*
 * Loads and parses the game's XML and reads single values out of it. The two loaders wrap
 * Kiln::Xml::Load and Kiln::Xml::Parse so that a malformed document is logged in one shape. The
 * GetXmlValue overloads each look up a named child element and convert its text into a string, ID,
 * bool, float or int. The ID reader is built on the wide-string reader, and GetXmlBool wraps the
 * bool reader with reporting turned on. Every "value missing" line goes through Report, which logs
 * only when the caller asks.
 */
#include "logic/XmlValue.h"

#include "Log.h"

#include <string>

namespace Echowood::Logic {

namespace {

// The name is appended after the message, and a null name appends nothing.
void Report(bool report, const char* message, const char* name) {
    if (report) {
        Log(LogLevel::Error, Kiln::NarrowString(message) + (name ? name : ""));
    }
}

void ReportMalformed(const Kiln::NarrowString& path, const Kiln::XmlError& error) {
    Log(LogLevel::Error,
        "XML ERROR Not well-formed: " + path + " line " + std::to_string(error.line) + ": " + error.reason);
}

} // namespace

Kiln::SmartPtr<Kiln::Xml> LoadXmlDocument(const Kiln::NarrowString& path, bool& malformed) {
    Kiln::XmlError error;
    Kiln::SmartPtr<Kiln::Xml> document = Kiln::Xml::Load(path, &error);
    // Line 0: the file did not open at all.
    malformed = !document && error.line > 0;
    if (malformed) {
        ReportMalformed(path, error);
    }
    return document;
}

Kiln::SmartPtr<Kiln::Xml> ParseXmlDocument(const Kiln::NarrowString& path, const Kiln::NarrowString& text) {
    Kiln::XmlError error;
    Kiln::SmartPtr<Kiln::Xml> document = Kiln::Xml::Parse(text, &error);
    // There is no file open that can fail here, so every null result is reported as not
    // well-formed, whatever line the error gives.
    if (!document) {
        ReportMalformed(path, error);
    }
    return document;
}

Kiln::SmartPtr<Kiln::Xml> LoadXmlDocument(const Kiln::NarrowString& path) {
    bool malformed = false;
    // The flag is dropped, but a malformed file is still logged by the overload called.
    return LoadXmlDocument(path, malformed);
}

bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, Kiln::WideString& value, bool report) {
    Kiln::XmlElement child(parent, name);
    if (!child.IsValid()) {
        Report(report, "XML ERROR String value missing: ", name);
        value.clear();
        return false;
    }
    child.GetText(value);
    return true;
}

bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, Kiln::NarrowString& value, bool report) {
    Kiln::XmlElement child(parent, name);
    if (!child.IsValid()) {
        Report(report, "XML ERROR String value missing: ", name);
        value.clear();
        return false;
    }
    child.GetText(value);
    return true;
}

bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, ID& value, bool report) {
    Kiln::WideString text;
    // When the child is missing, the wide-string reader has already logged its own line (if report
    // is set), so a missing id logs two lines: "String value missing" and then "id value missing".
    if (!GetXmlValue(parent, name, text, report)) {
        Report(report, "XML id value missing: ", name);
        value = ID::Empty();
        return false;
    }
    // Only the identifier's text is assigned; its other members keep their values.
    value.text = std::move(text);
    return true;
}

bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, bool& value, bool report) {
    Kiln::XmlElement child(parent, name);
    if (!child.IsValid()) {
        Report(report, "XML Bool value missing: ", name);
        return false;
    }
    child.GetText(value);
    return true;
}

bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, float& value, bool report) {
    Kiln::XmlElement child(parent, name);
    if (!child.IsValid()) {
        Report(report, "XML Float value missing - ", name);
        return false;
    }
    child.GetText(value);
    return true;
}

bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, int& value, bool report) {
    Kiln::XmlElement child(parent, name);
    if (!child.IsValid()) {
        Report(report, "XML ERROR Int value missing - ", name);
        return false;
    }
    child.GetText(value);
    return true;
}

bool GetXmlBool(const Kiln::XmlElement& parent, const char* name) {
    bool value = false;
    // Starting at false gives the documented result, because the reader leaves `value` untouched
    // both when the child is missing and when its text does not convert.
    GetXmlValue(parent, name, value, true);
    return value;
}

} // namespace Echowood::Logic
