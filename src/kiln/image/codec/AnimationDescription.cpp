/*
 * Recognises animation descriptions by their XML declaration. It reads the root's loop and script
 * attributes, then its frame children, into an AnimationDescription.
 */
#include "kiln/image/codec/AnimationDescription.h"

#include "kiln/xml/XmlElement.h"

#include <cstring>

namespace Kiln {

bool AnimationDescription::HasSignature(const uint8_t* data, size_t size) {
    static const char kSignature[] = "<?xml version=\"1.0\"";
    constexpr size_t kLength = sizeof(kSignature) - 1;
    return size >= kLength && std::memcmp(data, kSignature, kLength) == 0;
}

bool AnimationDescription::Parse(const char* text, size_t size, AnimationDescription& out) {
    SmartPtr<Xml> document = Xml::Parse(text, size);
    if (!document || !document->Root()) {
        return false;
    }
    XmlElement root(document->Root());
    // Reset only after the XML has parsed, so a failed parse leaves out as it was.
    out = AnimationDescription{};
    root.GetAttribute("loop", out.loop);
    root.GetAttribute("script", out.script);
    for (XmlElement frame(root, "frame"); frame.IsValid() && out.frames.size() < kMaxFrames; frame.Next()) {
        Frame read;
        if (!frame.GetAttribute("image", read.image) || read.image.empty()) {
            continue;
        }
        int milliseconds = 0;
        frame.GetAttribute("time", milliseconds);
        // The int16 cut keeps the product inside int32. For example, 40 ms gives 40 × 65536 / 1000
        // = 2621, while 40000 ms first becomes -25536 and gives -1673527.
        read.duration = int32_t{static_cast<int16_t>(milliseconds)} * 65536 / 1000;
        frame.GetAttribute("x", read.x);
        frame.GetAttribute("y", read.y);
        out.frames.push_back(read);
    }
    return true;
}

} // namespace Kiln
