#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/Geometry.h"
#include "textformat/Tokens.h"

#include <array>
#include <vector>

namespace Kiln {
class GfxContext;
}

namespace Echowood::TextFormat {
class Registry;
struct TextFormatFile;
} // namespace Echowood::TextFormat

namespace Echowood::UI {

struct FontInfo;

// Paragraphs [first, last] of a text flow shown together, and their height.
struct TextPage : public Kiln::RefCounter {
    size_t first = 0;
    size_t last = 0; // first > last: an empty page
    int height = 0;
};

// Marked-up text broken into paragraphs and lines of the flow's width and into pages of its
// height: the text of the story log and of the item descriptions. Text is parsed and laid out
// once when it is added (or when the width changes) and every frame draws the current page from
// that layout. A paragraph joins a page while the page's paragraphs, each with its bottom margin,
// and the new paragraph fit the height; a paragraph taller than the height has a page of its own.
//
// Main thread only.
class TextFlow {
public:
    // The markup and its paragraph geometry, the four fonts (regular, bold, italic, bold italic;
    // any may fail to load, which is reported each time text is added) and the text colour. All
    // outlive the flow.
    TextFlow(const TextFormat::Registry& markup, const TextFormat::TextFormatFile& geometry,
             const std::array<FontInfo*, 4>& fonts, const Kiln::Color& colour);

    // Parses and lays out `markupText` after the paragraphs already there and rebuilds the pages.
    // Returns the page that holds the first new paragraph.
    int AddText(const Kiln::WideString& markupText);
    void Clear();
    // The area the text fills; a new width lays the paragraphs out again.
    void SetArea(const Kiln::Rect& newArea);

    int PageCount() const { return static_cast<int>(pages.size()); }
    int CurrentPage() const { return currentPage; }
    // Kept within the pages.
    void SetCurrentPage(int page);
    bool NextPage();
    bool PreviousPage();

    // The current page's lines from the area's top left.
    void Render(Kiln::GfxContext& context) const;

    const TextFormat::Paragraphs& Paragraphs() const { return paragraphs; }
    const std::vector<Kiln::SmartPtr<TextPage>>& Pages() const { return pages; }

private:
    void LayOut(size_t firstParagraph);
    void Paginate();

    const TextFormat::Registry& markup;
    const TextFormat::TextFormatFile& geometry;
    std::array<FontInfo*, 4> fonts;
    Kiln::Color colour;
    Kiln::Rect area;
    int lineHeight = 0; // of the fonts when text was last added
    TextFormat::Paragraphs paragraphs;
    std::vector<Kiln::SmartPtr<TextPage>> pages;
    int currentPage = 0;
};

} // namespace Echowood::UI
