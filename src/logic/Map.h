#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/ID.h"

#include <map>
#include <set>
#include <vector>

namespace Echowood::Logic {

// One location on one map: the map's owner (a scene's id, or the empty identifier for the
// global map) and the location's id. Ordered by owner, then by location.
struct LocationRef {
    ID owner;
    ID location;

    bool operator==(const LocationRef& other) const {
        return owner == other.owner && location == other.location;
    }
    bool operator!=(const LocationRef& other) const { return !(*this == other); }
    bool operator<(const LocationRef& other) const {
        if (owner != other.owner) {
            return owner < other.owner;
        }
        return location < other.location;
    }
};

using LocationSet = std::set<LocationRef>;

// A place on a map that the map screens speak and draw.
class Location {
public:
    // Reads a <location> element: name, location_description, id and is_visible are reported
    // when missing, image is optional, and coordinates/x and coordinates/y are each reported and
    // 0 when missing.
    void Read(const Kiln::XmlElement& element, const ID& mapOwner);

    ID owner; // the map that holds it
    ID id;
    ID description;           // the dialog that describes the place
    Kiln::NarrowString name;  // as scripts name it
    Kiln::NarrowString image; // virtual path of a picture, or empty
    int x = 0;                // position on the map picture
    int y = 0;
    bool visible = false; // an invisible location shows once revealed
};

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
