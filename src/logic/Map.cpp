/*
 * Reads a map from its element. It resolves the picture to a plot resource path, checks that the
 * file exists and fills the ID-ordered location table from location_list, tagging each location
 * with this map's owner. FindLocation looks a location up by id, and VisibleLocations builds from
 * that table the list the map screens draw.
 */
#include "logic/Map.h"

#include "Dirs.h"
#include "logic/PlotPath.h"
#include "logic/XmlValue.h"

namespace Echowood::Logic {

void Map::Read(const Kiln::XmlElement& element, const ID& mapOwner) {
    owner = mapOwner;
    Kiln::NarrowString imageName;
    GetXmlValue(element, "image", imageName);
    image = PlotResourcePath(imageName);
    if (!image.empty()) {
        Dirs::CheckFile(image);
    }
    const Kiln::XmlElement list(element, "location_list");
    for (Kiln::XmlElement item(list, "location"); item.IsValid(); item.Next()) {
        Location location;
        location.Read(item, owner);
        locations.emplace(location.id, location);
    }
}

Location* Map::FindLocation(const ID& locationId) {
    auto found = locations.find(locationId);
    return found == locations.end() ? nullptr : &found->second;
}

const Location* Map::FindLocation(const ID& locationId) const {
    auto found = locations.find(locationId);
    return found == locations.end() ? nullptr : &found->second;
}

void Map::VisibleLocations(const LocationSet& revealed, std::vector<const Location*>& output) const {
    for (const auto& [locationId, location] : locations) {
        // Revealed places are matched under this map's owner, so an id revealed on another map
        // does not show here.
        if (location.visible || revealed.count(LocationRef{owner, locationId}) != 0) {
            output.push_back(&location);
        }
    }
}

} // namespace Echowood::Logic
