#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/ID.h"
#include "logic/Location.h"

#include <map>
#include <vector>

namespace Echowood::Logic {

// The global map or a scene's map.
class Map {
public:
    // Reads a map element: its image (reported when missing; a named picture that does not
    // exist is reported with its path) and the location children of its location_list. A
    // repeated location id keeps the first location.
    void Read(const Kiln::XmlElement& element, const ID& mapOwner);

    Location* FindLocation(const ID& locationId);
    const Location* FindLocation(const ID& locationId) const;
    // Appends, in ID order, every location that is visible or is in `revealed`.
    void VisibleLocations(const LocationSet& revealed, std::vector<const Location*>& output) const;

    ID owner;
    Kiln::NarrowString image; // virtual path of the map picture
    std::map<ID, Location> locations;
};

} // namespace Echowood::Logic
