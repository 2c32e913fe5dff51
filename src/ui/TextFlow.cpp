/*
 * Lays out marked-up text into paragraphs and pages and draws one page at a time. AddText formats
 * new text with the four fonts, appends the resulting paragraphs, lays out only those at the
 * area's width and then rebuilds every page. SetArea lays everything out again, but only when the
 * size changes. Paginate rebuilds the page list from scratch and clamps the current page. Render
 * walks the current page's paragraph range, stacking lines down from the area's top.
 */
#include "ui/TextFlow.h"

#include "textformat/LayoutState.h"
#include "textformat/Registry.h"
#include "textformat/TextFormatFile.h"
#include "ui/UiFonts.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

// Gives null when there is no font info or it fails to load, so a missing font still fills its
// slot in the layout state.
Kiln::SmartPtr<Kiln::FontEx> Loaded(FontInfo* font) {
    return font && font->LoadFont() ? font->font : nullptr;
}

} // namespace

TextFlow::TextFlow(const TextFormat::Registry& textMarkup,
                   const TextFormat::TextFormatFile& paragraphGeometry,
                   const std::array<FontInfo*, 4>& textFonts, const Kiln::Color& textColour)
    : markup(textMarkup), geometry(paragraphGeometry), fonts(textFonts), colour(textColour) {
    // Paginating here leaves one empty page in place before any text arrives, which Render and
    // PageCount rely on.
    Paginate();
}

int TextFlow::AddText(const Kiln::WideString& markupText) {
    TextFormat::LayoutState state(colour, Loaded(fonts[0]), Loaded(fonts[1]), Loaded(fonts[2]),
                                  Loaded(fonts[3]));
    // The line height taken here is also used when SetArea lays the older paragraphs out again.
    lineHeight = state.LineHeight();
    const size_t firstNew = paragraphs.size();
    // Parsed on its own: new text starts a paragraph rather than continuing the last one.
    TextFormat::Paragraphs added;
    markup.Format(markupText, state, added);
    paragraphs.insert(paragraphs.end(), added.begin(), added.end());
    // Earlier paragraphs keep their layout, since the width has not changed since they were laid
    // out.
    LayOut(firstNew);
    Paginate();
    // Example: with pages {0..2} and {3..5} and firstNew 4, this returns 1. If the text produced
    // no paragraph, firstNew is past every page's range and 0 is returned.
    for (size_t page = 0; page < pages.size(); ++page) {
        if (pages[page]->first <= firstNew && firstNew <= pages[page]->last) {
            return static_cast<int>(page);
        }
    }
    return 0;
}

void TextFlow::Clear() {
    paragraphs.clear();
    Paginate();
}

void TextFlow::SetArea(const Kiln::Rect& newArea) {
    // Only the size matters: a moved area just changes where Render starts drawing.
    const bool relayout = newArea.width != area.width || newArea.height != area.height;
    area = newArea;
    if (relayout) {
        LayOut(0);
        Paginate();
    }
}

void TextFlow::LayOut(size_t firstParagraph) {
    for (size_t i = firstParagraph; i < paragraphs.size(); ++i) {
        paragraphs[i]->Layout(area.width, geometry.leftIndent, geometry.bottomMargin, lineHeight);
    }
}

// Example: area height 100, bottom margin 10, three paragraphs of height 50 each (margin
// included). Paragraph 0 starts the page at 50. Paragraph 1 adds 40 (50 + 40 = 90 ≤ 100) and
// joins, bringing the height to 100. Paragraph 2 would need 140 and starts page two.
void TextFlow::Paginate() {
    pages.clear();
    Kiln::SmartPtr<TextPage> page = Kiln::MakeShared<TextPage>();
    bool empty = true;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const int own = paragraphs[i]->Height() - geometry.bottomMargin;
        // The !empty test places a paragraph taller than the area alone on a fresh page instead of
        // looping.
        if (!empty && page->height + own > area.height) {
            pages.push_back(page);
            page = Kiln::MakeShared<TextPage>();
            empty = true;
        }
        if (empty) {
            page->first = i;
            empty = false;
        }
        page->last = i;
        page->height += paragraphs[i]->Height();
    }
    if (empty) {
        // first > last marks the page as empty, so Render's loop draws nothing.
        page->first = 1;
        page->last = 0;
    }
    pages.push_back(page);
    // pages holds at least one page here, so the clamp range is never inverted.
    currentPage = std::clamp(currentPage, 0, PageCount() - 1);
}

void TextFlow::SetCurrentPage(int page) {
    currentPage = std::clamp(page, 0, PageCount() - 1);
}

bool TextFlow::NextPage() {
    if (currentPage + 1 >= PageCount()) {
        return false;
    }
    ++currentPage;
    return true;
}

bool TextFlow::PreviousPage() {
    if (currentPage <= 0) {
        return false;
    }
    --currentPage;
    return true;
}

void TextFlow::Render(Kiln::GfxContext& context) const {
    // Every setter and Paginate keep currentPage within the pages, and pages is never empty.
    const TextPage& page = *pages[static_cast<size_t>(currentPage)];
    int y = area.y;
    for (size_t i = page.first; i <= page.last && i < paragraphs.size(); ++i) {
        for (const Kiln::SmartPtr<TextFormat::Line>& line : paragraphs[i]->lines) {
            line->Draw(area.x, y, context);
            // Each line advances y by its own height plus its own bottom margin.
            y += line->height + line->bottomMargin;
        }
    }
}

} // namespace Echowood::UI
