/*
 * Keeps the log's paragraphs with their heights and groups them into pages that fit the text area,
 * showing one page at a time. With paging, a scroll bar and arrows take a strip along the bottom
 * for horizontal paging, or along the right for vertical paging. Heights come from the typesetter
 * when one is set, otherwise from the Measure function, otherwise from a rough estimate. Every
 * change that can alter heights or the text area ends with Paginate and then UpdateIndicators, so
 * pages, current page and arrows stay consistent.
 */
#include "ui/play/PaneLog.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "ui/MarkupLayout.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

// Indexes kArrowPictures, arrows and arrowsShown alike.
enum Arrow { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };

const Kiln::NarrowString kArrowPictures[4] = {
    RES_ROOT + "res/images/arrows/arrow_left.png",
    RES_ROOT + "res/images/arrows/arrow_right.png",
    RES_ROOT + "res/images/arrows/arrow_up.png",
    RES_ROOT + "res/images/arrows/arrow_down.png",
};

// The estimate used until the typesetter measures: the log font's line height and an average
// character width of the story text.
constexpr int kEstimatedLineHeight = 24;
constexpr int kEstimatedCharWidth = 11;

// A width of 300 and an indent of 25 give 275 / 11 = 25 characters per line, so 60 characters take
// 3 lines, or 72 px. Empty markup counts as one character and gets one line.
int EstimateHeight(const Kiln::WideString& markup, int width, int leftIndent) {
    const int charsPerLine = std::max(1, (width - leftIndent) / kEstimatedCharWidth);
    const int characters = std::max(1, static_cast<int>(markup.size()));
    return (characters + charsPerLine - 1) / charsPerLine * kEstimatedLineHeight;
}

} // namespace

PaneLog::PaneLog(Paging pagingDirection, bool follow, int indent, int margin)
    : paging(pagingDirection), followNewText(follow), leftIndent(indent), bottomMargin(margin) {
    // Without paging there is no bar and no arrow pictures, and UpdateIndicators leaves every
    // arrow hidden.
    if (paging != Paging::None) {
        scroll = std::make_unique<PaneScroll>(paging == Paging::Horizontal);
        for (int arrow = 0; arrow < 4; ++arrow) {
            arrows[static_cast<size_t>(arrow)].Load(kArrowPictures[arrow]);
        }
    }
    // Run here so that there is a page for Render before any text arrives.
    Paginate();
}

PaneLog::~PaneLog() = default;

void PaneLog::SetMeasure(Measure newMeasure) {
    measure = std::move(newMeasure);
    // Heights may change with the measure, so every paragraph is measured again before
    // repaginating.
    for (Paragraph& paragraph : paragraphs) {
        LayOut(paragraph);
    }
    Paginate();
    UpdateIndicators();
}

void PaneLog::SetTypesetter(const MarkupLayout* layout) {
    typesetter = layout;
    // Hands the current measure back in, so that every paragraph is laid out again with the new
    // typesetter.
    SetMeasure(std::move(measure));
}

void PaneLog::LayOut(Paragraph& paragraph) const {
    // A typesetter takes precedence over the measure. Without one, nothing is laid out to draw,
    // but heights are still kept for paging.
    if (typesetter) {
        paragraph.laidOut = typesetter->Lay(paragraph.markup, textArea.width);
        paragraph.height = MarkupLayout::Height(paragraph.laidOut);
    } else {
        paragraph.laidOut.clear();
        paragraph.height = MeasureParagraph(paragraph.markup);
    }
}

int PaneLog::MeasureParagraph(const Kiln::WideString& markup) const {
    return measure ? measure(markup, textArea.width, leftIndent)
                   : EstimateHeight(markup, textArea.width, leftIndent);
}

// Without following, each addition returns the log to its first page. With following, it goes to
// the page that holds the new paragraph.
void PaneLog::AddText(const Kiln::WideString& markupText) {
    firstNewParagraph = static_cast<int>(paragraphs.size());
    // The height is a placeholder that LayOut fills.
    paragraphs.push_back({markupText, 0, {}});
    LayOut(paragraphs.back());
    Paginate();
    currentPage = 0;
    if (followNewText) {
        for (int page = 0; page < PageCount(); ++page) {
            const LogPage& candidate = pages[static_cast<size_t>(page)];
            if (candidate.first <= firstNewParagraph && firstNewParagraph <= candidate.last) {
                currentPage = page;
            }
        }
    }
    UpdateIndicators();
}

void PaneLog::Clear() {
    paragraphs.clear();
    firstNewParagraph = 0;
    currentPage = 0;
    Paginate();
    UpdateIndicators();
}

// A page breaks before a paragraph only once it holds one and that paragraph would pass the area's
// height. So a paragraph taller than the area gets a page to itself. With a height of 100, a
// margin of 10 and paragraphs of 40, the totals run 50 then 100, and 100 + 40 > 100 puts the third
// on a new page.
void PaneLog::Paginate() {
    pages.clear();
    LogPage page{0, -1, 0};
    for (int index = 0; index < static_cast<int>(paragraphs.size()); ++index) {
        const int height = paragraphs[static_cast<size_t>(index)].height;
        if (page.last >= page.first && page.height + height > textArea.height) {
            pages.push_back(page);
            page = {index, index - 1, 0};
        }
        page.last = index;
        page.height += height + bottomMargin;
    }
    // There is always at least one page, so Render can index currentPage.
    pages.push_back(page); // the last page, or the one empty page of an empty log
    // Keeps the current page inside the new page count.
    currentPage = std::min(currentPage, PageCount() - 1);
}

void PaneLog::NextPage() {
    if (currentPage < PageCount() - 1) {
        ++currentPage;
        UpdateIndicators();
    }
}

void PaneLog::PreviousPage() {
    if (currentPage > 0) {
        --currentPage;
        UpdateIndicators();
    }
}

// Only the keys of the paging axis turn pages. With no paging, every key is ignored.
void PaneLog::OnKeyDown(int key) {
    if (paging == Paging::Horizontal) {
        if (key == Kiln::KEY_RIGHT) {
            NextPage();
        } else if (key == Kiln::KEY_LEFT) {
            PreviousPage();
        }
    } else if (paging == Paging::Vertical) {
        if (key == Kiln::KEY_DOWN) {
            NextPage();
        } else if (key == Kiln::KEY_UP) {
            PreviousPage();
        }
    }
}

void PaneLog::UpdateIndicators() {
    // Hidden first, so an empty log or a single page shows no arrow.
    arrowsShown.fill(false);
    if (!scroll) {
        return;
    }
    if (paragraphs.empty()) {
        scroll->SetPosition(0, 0);
        return;
    }
    scroll->SetPosition(currentPage, PageCount());
    if (PageCount() < 2) {
        return;
    }
    const bool horizontal = paging == Paging::Horizontal;
    arrowsShown[horizontal ? kLeft : kUp] = currentPage > 0;
    arrowsShown[horizontal ? kRight : kDown] = currentPage < PageCount() - 1;
}

void PaneLog::SetArea(const Kiln::Rect& newArea) {
    // Must be read before Place overwrites the area.
    const bool widthChanged = newArea.width != area.width;
    Place(newArea);
    textArea = area;
    if (scroll) {
        // The strip's thickness starts from the bar's height on either axis, then grows to the
        // tallest arrow (horizontal) or the widest one (vertical).
        int strip = scroll->Bar().Height();
        for (const UiPicture& arrow : arrows) {
            strip = std::max(strip, paging == Paging::Horizontal ? arrow.Height() : arrow.Width());
        }
        if (paging == Paging::Horizontal) {
            textArea.height = std::max(0, area.height - strip);
            scroll->SetArea({area.x, area.y + textArea.height, area.width, strip});
            arrows[kLeft].SetArea({area.x, area.y + textArea.height, arrows[kLeft].Width(), strip});
            arrows[kRight].SetArea({area.x + area.width - arrows[kRight].Width(), area.y + textArea.height,
                                    arrows[kRight].Width(), strip});
        } else {
            textArea.width = std::max(0, area.width - strip);
            scroll->SetArea({area.x + textArea.width, area.y, strip, area.height});
            arrows[kUp].SetArea({area.x + textArea.width, area.y, strip, arrows[kUp].Height()});
            arrows[kDown].SetArea({area.x + textArea.width, area.y + area.height - arrows[kDown].Height(),
                                   strip, arrows[kDown].Height()});
        }
    }
    // Only the width changes line breaks, so a height change just repaginates.
    if (widthChanged) {
        for (Paragraph& paragraph : paragraphs) {
            LayOut(paragraph);
        }
    }
    Paginate();
    UpdateIndicators();
}

void PaneLog::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    // The current page is always valid after Paginate, and an empty log's page has last below
    // first, so nothing is drawn.
    const LogPage& page = pages[static_cast<size_t>(currentPage)];
    int y = textArea.y;
    for (int index = page.first; index <= page.last; ++index) {
        const Paragraph& paragraph = paragraphs[static_cast<size_t>(index)];
        MarkupLayout::Draw(paragraph.laidOut, context, textArea.x, y);
        // Without a typesetter, nothing is drawn, but y still advances by each paragraph's height.
        y += paragraph.height + bottomMargin;
    }
    if (scroll) {
        scroll->Render(context);
    }
    for (size_t arrow = 0; arrow < arrows.size(); ++arrow) {
        if (arrowsShown[arrow]) {
            arrows[arrow].Render(context);
        }
    }
}

} // namespace Echowood::UI
