/*
 * The most recently constructed cache becomes current. A cache being destroyed clears that only
 * while it is still the current one.
 */
#include "kiln/image/ImageCache.h"

namespace Kiln {

namespace {

ImageCache* currentCache = nullptr;

} // namespace

ImageCache::ImageCache() {
    currentCache = this;
}

ImageCache::~ImageCache() {
    if (currentCache == this) {
        currentCache = nullptr;
    }
}

ImageCache* ImageCache::Current() {
    return currentCache;
}

} // namespace Kiln
