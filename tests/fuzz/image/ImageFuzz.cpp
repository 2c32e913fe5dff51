// Reads any bytes as the picture loaders do before anything reaches OpenGL: a CRLE picture
// (header, runs and pixel data all from the input) or an animation description. A CRLE picture
// that decodes must survive writing and reading again unchanged, except that the colour of a
// pixel without alpha is not kept.
#include "kiln/image/codec/AnimationDescription.h"
#include "kiln/image/codec/CrleDecoder.h"
#include "kiln/image/codec/CrleEncoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Kiln;
    if (AnimationDescription::HasSignature(data, size)) {
        AnimationDescription description;
        if (AnimationDescription::Parse(reinterpret_cast<const char*>(data), size, description) &&
            description.frames.size() > AnimationDescription::kMaxFrames) {
            __builtin_trap();
        }
        return 0;
    }
    PictureBuffer picture;
    NarrowString error;
    if (!Crle::Decode(data, size, picture, error)) {
        return 0;
    }
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 4) {
        __builtin_trap();
    }
    std::vector<uint8_t> again = Crle::Encode(picture.pixels.data(), picture.width, picture.height);
    PictureBuffer reread;
    if (!Crle::Decode(again.data(), again.size(), reread, error) ||
        reread.pixels.size() != picture.pixels.size()) {
        __builtin_trap();
    }
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        bool invisible = picture.pixels[i + 3] == 0;
        for (size_t channel = 0; channel < 4; ++channel) {
            uint8_t expected = invisible ? 0 : picture.pixels[i + channel];
            if (reread.pixels[i + channel] != expected) {
                __builtin_trap(); // decoded pixels are exactly representable
            }
        }
    }
    return 0;
}
