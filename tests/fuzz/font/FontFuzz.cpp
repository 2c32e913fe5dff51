// Reads any bytes as a font description over a 256 × 64 picture, then measures and lays out a
// text that uses every glyph, the replacement character and codes the font lacks. Every quad
// must lie inside the picture.
#include "kiln/core/Log.h"
#include "kiln/text/FontEx.h"
#include "kiln/text/RichString.h"
#include "kiln/text/ScreenText.h"
#include "kiln/text/Typesetter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class SizedPicture : public Kiln::Surface {
public:
    int GetWidth() const override { return 256; }
    int GetHeight() const override { return 64; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kiln::SetLogEcho(false);
    Kiln::SmartPtr<Kiln::FontEx> font = Kiln::MakeShared<Kiln::FontEx>(
        reinterpret_cast<const char*>(data), size, Kiln::MakeShared<SizedPicture>(), "fuzzed font");
    Kiln::WideString text = u"AV To\u00e9\uFFFD\u4E00\u4E01 \r\n\n x\tyz";
    for (uint16_t code = 0; code < 128; code += 7) {
        text.push_back(static_cast<char16_t>(code));
    }
    font->MeasureWidth(text);
    font->GetLineHeight();

    Kiln::SmartPtr<Kiln::Text::FontSet> fonts = Kiln::MakeShared<Kiln::Text::FontSet>();
    fonts->AddFont("fuzzed", font);
    Kiln::Text::Typesetter typesetter(fonts);
    Kiln::Text::Format format;
    format.SetLetterSpacing(size % 5);
    format.SetAlignment(static_cast<Kiln::Text::Alignment>(size % 3));
    format.SetWhiteSpace(static_cast<int32_t>(size % 4));
    for (int32_t width : {0, 7, 40, 200}) {
        for (const Kiln::GlyphQuad& quad : typesetter.Layout(Kiln::RichString(text, format), width, 0)) {
            if (quad.srcX < 0 || quad.srcY < 0 || quad.srcX + quad.srcWidth > 256 ||
                quad.srcY + quad.srcHeight > 64) {
                std::abort();
            }
        }
    }
    Kiln::ScreenText::MultiLine(font.Get(), text);
    return 0;
}
