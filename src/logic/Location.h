#pragma once

#include "kiln/core/String.h"
#include "kiln/xml/XmlElement.h"
#include "logic/ID.h"

#include <set>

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

} // namespace Echowood::Logic
