#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/ID.h"

namespace Echowood::Logic {

// Story files keep every value in the text of a child element. Each reader looks up the first
// child of `parent` named `name` and converts its text. When the child (or the parent) is
// missing it logs its "value missing" message at level Error if `report` is set, and returns
// false; strings and identifiers are then set empty, the other types left untouched.
//
// For bool, float and int the result only says whether the child exists: a text that does not
// convert returns true, reports nothing and leaves `value` untouched, so callers pre-set
// defaults.
bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, Kiln::WideString& value,
                 bool report = true);
bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, Kiln::NarrowString& value,
                 bool report = true);
bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, ID& value, bool report = true);
// Only "true" and "false" convert.
bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, bool& value, bool report = true);
bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, float& value, bool report = true);
// sscanf "%i": 0x10 reads as 16 and 010 as 8.
bool GetXmlValue(const Kiln::XmlElement& parent, const char* name, int& value, bool report = true);

// The story or interface document at the virtual `path`, or null. A file that opens but is not
// well-formed is reported once, "XML ERROR Not well-formed: " + path + " line N: " + the parser's
// reason, and `malformed` is set, so that the caller need not read the missing document value by
// value. A file that does not open is left for the caller to report as it always has. Every
// reader of the game's XML comes through here, so that this is the one place writing that line.
Kiln::SmartPtr<Kiln::Xml> LoadXmlDocument(const Kiln::NarrowString& path, bool& malformed);
Kiln::SmartPtr<Kiln::Xml> LoadXmlDocument(const Kiln::NarrowString& path);
// The same for a document already read from `path` into `text` (a reader that caps the size).
Kiln::SmartPtr<Kiln::Xml> ParseXmlDocument(const Kiln::NarrowString& path, const Kiln::NarrowString& text);

// The bool reader with its report; false when the child is missing or its text is neither
// "true" nor "false".
bool GetXmlBool(const Kiln::XmlElement& parent, const char* name);

} // namespace Echowood::Logic
