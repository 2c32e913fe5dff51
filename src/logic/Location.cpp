/*
 * Fills a Location from its <location> element. It records which map holds it and turns the image
 * name into a plot resource path.
 */
#include "logic/Location.h"

#include "logic/PlotPath.h"
#include "logic/XmlValue.h"

namespace Echowood::Logic {

void Location::Read(const Kiln::XmlElement& element, const ID& mapOwner) {
    owner = mapOwner;
    GetXmlValue(element, "name", name);
    GetXmlValue(element, "location_description", description);
    GetXmlValue(element, "id", id);
    // Reset before each read, so a missing is_visible gives false and missing coordinates give 0
    // rather than values left from before.
    visible = false;
    GetXmlValue(element, "is_visible", visible);
    Kiln::NarrowString imageName;
    // The false argument matches the header, which makes image the one optional child.
    GetXmlValue(element, "image", imageName, false);
    image = PlotResourcePath(imageName);
    const Kiln::XmlElement coordinates(element, "coordinates");
    x = 0;
    y = 0;
    GetXmlValue(coordinates, "x", x);
    GetXmlValue(coordinates, "y", y);
}

} // namespace Echowood::Logic
