#include "ListenerText.h"

#include "Dirs.h"
#include "kiln/vfs/Vfs.h"
#include "textformat/Registry.h"
#include "textformat/TextFormatFile.h"
#include "textformat/Tokens.h"

std::string ListenerText(const std::string& text, const Echowood::TextFormat::Registry& markup) {
    using namespace Echowood::TextFormat;
    std::string result;
    bool space = false; // a space is owed before the next word on this line
    auto word = [&](const std::string& piece) {
        // A word may hold line ends of the source text: they are spaces to a listener.
        for (const char c : piece) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                space = !result.empty() && result.back() != '\n';
                continue;
            }
            if (space) {
                result += ' ';
                space = false;
            }
            result += c;
        }
    };
    for (const Kiln::SmartPtr<IToken>& token : markup.Tokenize(Kiln::Utf8ToWide(text))) {
        const IToken* item = token.Get();
        if (const auto* written = dynamic_cast<const TokenWord*>(item)) {
            word(Kiln::WideToUtf8(written->Text()));
        } else if (dynamic_cast<const TokenSpace*>(item)) {
            space = !result.empty() && result.back() != '\n';
        } else if (dynamic_cast<const TokenParagraph*>(item) || dynamic_cast<const TokenBreakLine*>(item)) {
            if (!result.empty() && result.back() != '\n') {
                result += '\n';
            }
            space = false;
        }
    }
    while (!result.empty() && result.back() == '\n') {
        result.pop_back();
    }
    return result;
}

ListenerMarkup::ListenerMarkup()
    : registry(std::make_unique<Echowood::TextFormat::Registry>(
          std::vector<Echowood::TextFormat::NamedColour>())) {}

ListenerMarkup::~ListenerMarkup() = default;

void ListenerMarkup::Load() {
    const Kiln::NarrowString path = Echowood::RES_ROOT + "res/xml/text_format.xml";
    // A story walked without its interface has no such file: no colours, and nothing to log.
    if (Kiln::Vfs::Open(path)) {
        registry = std::make_unique<Echowood::TextFormat::Registry>(
            Echowood::TextFormat::TextFormatFile::Read(path).colours);
    }
}

std::string ListenerMarkup::Heard(const std::string& text) const {
    return ListenerText(text, *registry);
}
