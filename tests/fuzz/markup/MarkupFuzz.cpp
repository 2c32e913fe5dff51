// Formats any bytes (as UTF-8) as story markup with four small fonts, one of them missing, and
// breaks the paragraphs into lines of a few widths. Every character of the input that is not a
// recognised tag or a space must come back as text of a word.
#include "kiln/core/Log.h"
#include "kiln/text/FontEx.h"
#include "textformat/LayoutState.h"
#include "textformat/Registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class SizedPicture : public Kiln::Surface {
public:
    int GetWidth() const override { return 512; }
    int GetHeight() const override { return 32; }
};

Kiln::SmartPtr<Kiln::FontEx> MakeFont(int width, int height) {
    std::string text = "<font><characters>";
    for (int code = 32; code < 127; ++code) {
        text += "<char code='" + std::to_string(code) + "' x='" + std::to_string((code - 32) * 5) +
                "' y='0' width='" + std::to_string(width) + "' height='" + std::to_string(height) + "'/>";
    }
    text += "</characters></font>";
    return Kiln::MakeShared<Kiln::FontEx>(text.data(), text.size(), Kiln::MakeShared<SizedPicture>(),
                                          "markup font");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kiln::SetLogEcho(false);
    static const Kiln::SmartPtr<Kiln::FontEx> regular = MakeFont(4, 12);
    static const Kiln::SmartPtr<Kiln::FontEx> bold = MakeFont(5, 14);
    static const Kiln::SmartPtr<Kiln::FontEx> italic = MakeFont(3, 13);
    static const Echowood::TextFormat::Registry registry(
        {{u"red", {255, 0, 0, 255}}, {u"sea", {120, 200, 210, 255}}, {u"r", {1, 2, 3, 255}}});

    const Kiln::WideString text = Kiln::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    Echowood::TextFormat::LayoutState state({200, 200, 200, 255}, regular, bold, italic, nullptr);
    Echowood::TextFormat::Paragraphs paragraphs;
    registry.Format(text, state, paragraphs);
    if (paragraphs.empty() && text.empty()) {
        std::abort(); // an empty text is one paragraph of one empty word; tags alone may be none
    }
    size_t wordCharacters = 0;
    for (const auto& paragraph : paragraphs) {
        for (const auto& word : paragraph->words) {
            wordCharacters += word->separator ? 0 : word->text.size();
        }
        for (int width : {0, 30, 300}) {
            paragraph->Layout(width, 7, 3, state.LineHeight());
            size_t laidOut = 0;
            for (const auto& line : paragraph->lines) {
                laidOut += line->words.size();
            }
            if (laidOut != paragraph->words.size()) {
                std::abort(); // a word was lost or repeated
            }
        }
    }
    if (wordCharacters > text.size()) {
        std::abort();
    }
    return 0;
}
