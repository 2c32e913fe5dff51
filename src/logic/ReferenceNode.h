#pragma once

#include "kiln/xml/XmlElement.h"
#include "logic/GraphElement.h"
#include "logic/ID.h"

namespace Echowood::Logic {

// A jump to a step elsewhere in the story.
class ReferenceNode : public GraphElement {
public:
    // All four values are reported.
    void Read(const Kiln::XmlElement& element);

    ID sceneNode;
    ID plotNode;
    ID interactionNode;
};

} // namespace Echowood::Logic
