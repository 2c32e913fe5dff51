/*
 * Fills an identifier-to-text map from the interface XML by walking the nested screen_list,
 * screen, label_list and label elements, then answers lookups from that map. Load empties the map
 * first, so calling it again replaces the table rather than merging into it.
 */
#include "game/LabelTable.h"

#include "Dirs.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/XmlValue.h"

namespace Echowood {

void LabelTable::Load() {
    labels.clear();
    Kiln::SmartPtr<Kiln::Xml> document = Kiln::Xml::Load(RES_ROOT + "res/xml/ui_sound_list.xml");
    // The map was cleared above, so a missing document or one without a root leaves the table
    // empty.
    if (!document || !document->Root()) {
        return;
    }
    // <ui_sound_list><screen_list><screen><label_list><label><id/><text/></label>...
    for (Kiln::XmlElement screens(document->Root(), "screen_list"); screens.IsValid(); screens.Next()) {
        for (Kiln::XmlElement screen(screens, "screen"); screen.IsValid(); screen.Next()) {
            for (Kiln::XmlElement list(screen, "label_list"); list.IsValid(); list.Next()) {
                for (Kiln::XmlElement label(list, "label"); label.IsValid(); label.Next()) {
                    Kiln::WideString text;
                    Logic::ID id;
                    const bool hasText = Logic::GetXmlValue(label, "text", text);
                    const bool hasId = Logic::GetXmlValue(label, "id", id);
                    if (hasText && hasId) {
                        // emplace never overwrites, so of two labels sharing an id the one met
                        // first in document order wins.
                        labels.emplace(id, text); // the first text of an id stays
                    }
                }
            }
        }
    }
}

const Kiln::WideString* LabelTable::Find(const Logic::ID& id) const {
    const auto found = labels.find(id);
    // The pointer refers into the map and stays valid only until the next Load clears it.
    return found == labels.end() ? nullptr : &found->second;
}

} // namespace Echowood
