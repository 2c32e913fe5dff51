#pragma once

#include "kiln/core/Any.h"
#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/core/WeakPtr.h"
#include "kiln/graphics/Surface.h"
#include "kiln/image/ImageCache.h"

#include <map>
#include <vector>

namespace Kiln {

// Pictures (and fonts) loaded once and shared, by virtual path. Every asset is remembered
// weakly, so one that nobody uses any more is freed and loaded again on the next request;
// assets asked for with `hold` stay alive until the dictionary goes. One dictionary exists: the
// application makes it at start-up, and while it lives animations and fonts take their
// pictures from it (it is the current ImageCache).
//
// A picture's path may end in load options: an at sign and comma-separated words.
//   565      load as RGB 5-6-5 instead of the file's own format
//   linear   filter linearly when drawn scaled
//   ck       magenta (255, 0, 255) pixels become transparent (the picture becomes RGBA)
// Other words are ignored. The whole string is the key, so the same file with other options is
// another asset.
//
// Main thread only.
class AssetDict : public RefCounter, public ImageCache {
public:
    AssetDict() = default;
    ~AssetDict() override;

    // The picture at `path` (with its options), shared; null when it cannot be loaded, in which
    // case the next request tries again.
    SmartPtr<Surface> GetImage(const NarrowString& path, bool hold) override;

    // One line per remembered asset in path order: "C " and the path for a held asset, "* " for
    // one still alive, two spaces for one that has been freed.
    std::vector<NarrowString> Listing() const;

    // Splits "file@opt,opt" into the file and its options.
    struct ImageOptions {
        NarrowString file;
        bool rgb565 = false;
        bool linear = false;
        bool colorKey = false;
    };
    static ImageOptions ParseImagePath(const NarrowString& path);

protected:
    // The live asset of `T` remembered under `path`, or null (a dead entry is dropped).
    template <class T>
    SmartPtr<T> Find(const NarrowString& path);
    // Remembers `asset` (which may be null) under `path`, and holds it when asked to.
    template <class T>
    void Remember(const NarrowString& path, const SmartPtr<T>& asset, bool hold);

private:
    std::map<NarrowString, Any> all;  // path → WeakPtr to the asset
    std::map<NarrowString, Any> held; // path → SmartPtr to the asset
};

template <class T>
SmartPtr<T> AssetDict::Find(const NarrowString& path) {
    auto found = all.find(path);
    if (found == all.end()) {
        return nullptr;
    }
    if (const WeakPtr<T>* weak = found->second.Get<WeakPtr<T>>(); weak && weak->Get()) {
        return SmartPtr<T>(weak->Get());
    }
    all.erase(found);
    return nullptr;
}

template <class T>
void AssetDict::Remember(const NarrowString& path, const SmartPtr<T>& asset, bool hold) {
    all[path] = WeakPtr<T>(asset);
    if (!hold) {
        return;
    }
    // A held entry of a failed load holds nothing; the first load that succeeds takes its place.
    auto found = held.find(path);
    const SmartPtr<T>* holding = found == held.end() ? nullptr : found->second.Get<SmartPtr<T>>();
    if (found == held.end() || (holding && !*holding)) {
        held[path] = asset;
    }
}

} // namespace Kiln
