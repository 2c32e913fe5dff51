#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/GfxContext.h"
#include "kiln/graphics/Surface.h"
#include "kiln/image/ImageLoader.h"

#include <cstddef>
#include <cstdint>

namespace Kiln {

// Making surfaces from files and from pictures compiled into the program.
namespace Image {

// The picture at the virtual `path` in pixel `format` (kNaturalFormat for the file's own), or
// null when the file cannot be opened, no loader knows it, or it is damaged. The loaders are
// asked in the order PNG, JPEG, animation, CRLE, C565.
SmartPtr<Surface> Load(const NarrowString& path, int format);
SmartPtr<Surface> Load(const NarrowString& path, const ImageRequest& request);
// The same from bytes in memory; `name` is what the log calls them.
SmartPtr<Surface> Load(const uint8_t* data, size_t size, const ImageRequest& request,
                       const NarrowString& name);

// The picture at `path` from the image cache when there is one (not held), else loaded in its
// natural format. Animation frames and font pictures come this way.
SmartPtr<Surface> Get(const NarrowString& path);

// A surface of `kind` (format RGB) from the strings of an X PixMap picture; `count` is the
// number of strings. Null, with a log line, when they do not make a picture.
SmartPtr<Surface> FromXpm(const char* const* lines, int count, int kind = kImageKind);

// A surface of kind 2 holding what a decoder collected; null without a graphics device.
SmartPtr<Surface> FromPixels(int width, int height, int format, const Palette& palette, const void* pixels);

} // namespace Image

} // namespace Kiln
