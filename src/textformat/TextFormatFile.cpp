/*
 * Reads one XML file into the paragraph indent, the bottom margin and the named colours. A missing
 * document or root gives the zero defaults. Each colour element is read as three ints,
 * range-checked and only then narrowed to an opaque colour; entries that fail are logged and
 * skipped.
 */
#include "textformat/TextFormatFile.h"

#include "Log.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/XmlValue.h"

namespace Echowood::TextFormat {

TextFormatFile TextFormatFile::Read(const Kiln::NarrowString& path) {
    TextFormatFile file;
    Kiln::SmartPtr<Kiln::Xml> document = Logic::LoadXmlDocument(path);
    if (!document || !document->Root()) {
        return file;
    }
    const Kiln::XmlElement root(document->Root());
    int indent = 0;
    int margin = 0;
    if (Logic::GetXmlValue(root, "left_indent", indent) &&
        Logic::GetXmlValue(root, "bottom_margin", margin)) {
        file.leftIndent = indent;
        file.bottomMargin = margin;
    } else {
        file.leftIndent = kDefaultIndent;
        file.bottomMargin = kDefaultBottomMargin;
    }
    for (Kiln::XmlElement item(Kiln::XmlElement(root, "color_list"), "color"); item.IsValid(); item.Next()) {
        NamedColour entry;
        // Components start at 0, so a component the element lacks stays 0.
        int components[3] = {0, 0, 0};
        Logic::GetXmlValue(item, "name", entry.name);
        Logic::GetXmlValue(item, "r", components[0]);
        Logic::GetXmlValue(item, "g", components[1]);
        Logic::GetXmlValue(item, "b", components[2]);
        // The check is done while the values are still int, because the cast below would wrap 300
        // to 44 rather than fail.
        bool inRange = true;
        for (int component : components) {
            inRange = inRange && component >= 0 && component <= 255;
        }
        if (entry.name.empty() || !inRange) {
            Log(LogLevel::Error,
                "CLIENT CONFIGURATION ERROR Text colour left out (no name or a value outside "
                "0..255): " +
                    Kiln::WideToUtf8(entry.name) + " in " + path);
            continue;
        }
        // Alpha is always 255, since the file has no alpha value.
        entry.colour = {static_cast<unsigned char>(components[0]), static_cast<unsigned char>(components[1]),
                        static_cast<unsigned char>(components[2]), 255};
        file.colours.push_back(entry);
    }
    return file;
}

} // namespace Echowood::TextFormat
