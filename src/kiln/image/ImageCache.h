#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"

namespace Kiln {

class Surface;

// The shared store of pictures that animations and fonts take their pictures from. The asset
// dictionary is one and makes itself the current store while it lives; without one, pictures
// are loaded afresh each time.
class ImageCache {
public:
    // The store that exists, or null.
    static ImageCache* Current();

    // The picture at `path`, shared; `hold` keeps it alive for the rest of the run. Null when it
    // cannot be loaded.
    virtual SmartPtr<Surface> GetImage(const NarrowString& path, bool hold) = 0;

protected:
    ImageCache();
    virtual ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;
};

} // namespace Kiln
