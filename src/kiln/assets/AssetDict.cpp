/*
 * Caches images by their full path string. GetImage looks the path up, loads on a miss with the
 * options parsed from the path, then records a weak entry and, if asked, a strong one; Listing
 * reports the state of each entry.
 */
#include "kiln/assets/AssetDict.h"

#include "kiln/core/WeakPtr.h"
#include "kiln/image/Image.h"

namespace Kiln {

namespace {

// Whether the asset an entry refers to is still alive, whatever its kind.
bool IsAlive(const Any& entry) {
    if (const auto* image = entry.Get<WeakPtr<Surface>>()) {
        return image->Get() != nullptr;
    }
    // Entries of any other kind are reported as freed.
    return false;
}

} // namespace

AssetDict::~AssetDict() = default;

AssetDict::ImageOptions AssetDict::ParseImagePath(const NarrowString& path) {
    ImageOptions options;
    size_t at = path.rfind('@');
    // With no '@', substr(0, npos) keeps the whole path.
    options.file = path.substr(0, at);
    if (at == NarrowString::npos) {
        return options;
    }
    NarrowString words = path.substr(at + 1);
    size_t start = 0;
    // Example: "ui/bg.png@565,ck" gives the words "565,ck", read as "565" then "ck"; an empty word
    // after a trailing comma matches nothing.
    while (start <= words.size()) {
        size_t comma = words.find(',', start);
        NarrowString word =
            words.substr(start, comma == NarrowString::npos ? NarrowString::npos : comma - start);
        options.rgb565 |= word == "565";
        options.linear |= word == "linear";
        options.colorKey |= word == "ck";
        if (comma == NarrowString::npos) {
            break;
        }
        start = comma + 1;
    }
    return options;
}

SmartPtr<Surface> AssetDict::GetImage(const NarrowString& path, bool hold) {
    SmartPtr<Surface> image = Find<Surface>(path);
    if (!image) {
        ImageOptions options = ParseImagePath(path);
        ImageRequest request;
        request.format = options.rgb565 ? PIXEL_RGB565 : kNaturalFormat;
        request.colorKey = options.colorKey;
        image = Image::Load(options.file, request);
        if (image && options.linear) {
            image->SetFilter(1);
        }
    }
    // Called even for a failed load, replacing any dead weak entry with one to the new image or to
    // null.
    Remember(path, image, hold);
    return image;
}

std::vector<NarrowString> AssetDict::Listing() const {
    std::vector<NarrowString> lines;
    for (const auto& [path, entry] : all) {
        if (held.count(path) != 0) {
            lines.push_back("C " + path);
        } else if (IsAlive(entry)) {
            lines.push_back("* " + path);
        } else {
            lines.push_back("  " + path);
        }
    }
    return lines;
}

} // namespace Kiln
