#pragma once

#include "kiln/core/String.h"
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

// The bool reader with its report; false when the child is missing or its text is neither
// "true" nor "false".
bool GetXmlBool(const Kiln::XmlElement& parent, const char* name);

} // namespace Echowood::Logic
