/*
 * Keeps a log's markup entries, turns them into paragraphs and the paragraphs into pages, and
 * draws the current page with its paging strip. Each change runs the same chain: LayOut or
 * LayOutAll rebuilds paragraphs from entries, Paginate rebuilds pages from paragraph heights, and
 * UpdateIndicators moves the scroll knob and shows or hides arrows from the page count. Skipping a
 * step leaves pages or arrows stale. SetArea lays out the strip first, because the strip shrinks
 * the text area that layout and paging use.
 */
#include "ui/PaneLog.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "ui/MarkupLayout.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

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

// Counts lines of whole characters and rounds up, then multiplies by the line height. For width
// 300 and indent 14, (286) / 11 gives 26 characters per line, so 60 characters make 3 lines, 72
// pixels. Both counts are at least 1, so an empty entry or a too-narrow area still takes one line.
int EstimateHeight(const Kiln::WideString& markup, int width, int leftIndent) {
    const int charsPerLine = std::max(1, (width - leftIndent) / kEstimatedCharWidth);
    const int characters = std::max(1, static_cast<int>(markup.size()));
    return (characters + charsPerLine - 1) / charsPerLine * kEstimatedLineHeight;
}

} // namespace

PaneLog::PaneLog(Paging pagingDirection, bool follow, int indent, int margin)
    : paging(pagingDirection), followNewText(follow), leftIndent(indent), bottomMargin(margin) {
    // Only a paging log gets a scroll indicator and arrows; a None log leaves scroll null, which
    // UpdateIndicators, SetArea and Render check. Only the two arrows of the log's direction are
    // loaded.
    if (paging != Paging::None) {
        scroll = std::make_unique<PaneScroll>(paging == Paging::Horizontal);
        const bool horizontal = paging == Paging::Horizontal;
        for (Arrow arrow :
             horizontal ? std::array<Arrow, 2>{kLeft, kRight} : std::array<Arrow, 2>{kUp, kDown}) {
            arrows[static_cast<size_t>(arrow)].Load(kArrowPictures[arrow]);
        }
    }
    // Paginate makes one empty page even with no paragraphs, so pages always has an entry and
    // Render can index currentPage.
    Paginate();
}

PaneLog::~PaneLog() = default;

void PaneLog::SetMeasure(Measure newMeasure) {
    measure = std::move(newMeasure);
    LayOutAll();
    Paginate();
    UpdateIndicators();
}

void PaneLog::SetTypesetter(const MarkupLayout* layout) {
    typesetter = layout;
    LayOutAll();
    Paginate();
    UpdateIndicators();
}

void PaneLog::LayOutAll() {
    // Starts from no paragraphs because LayOut appends to them.
    paragraphs.clear();
    for (int entry = 0; entry < static_cast<int>(entries.size()); ++entry) {
        LayOut(entry);
    }
}

void PaneLog::LayOut(int entry) {
    const Kiln::WideString& markup = entries[static_cast<size_t>(entry)];
    // Without a typesetter each entry becomes one paragraph with a height but no lines, so paging
    // works while Render draws no text for it.
    if (!typesetter) {
        const int height = measure ? measure(markup, textArea.width, leftIndent)
                                   : EstimateHeight(markup, textArea.width, leftIndent);
        paragraphs.push_back({entry, height, {}});
        return;
    }
    // The typesetter may give several paragraphs for one entry; each is cut to fit the text area.
    for (const Kiln::SmartPtr<TextFormat::Paragraph>& laidOut : typesetter->Lay(markup, textArea.width)) {
        AppendCut(entry, *laidOut);
    }
}

void PaneLog::AppendCut(int entry, const TextFormat::Paragraph& laidOut) {
    Paragraph part{entry, 0, {}};
    int margin = 0; // after the part's last line so far: only a paragraph's last line has one
    for (const Kiln::SmartPtr<TextFormat::Line>& line : laidOut.lines) {
        // A new part starts only when the current part already has a line, so a single line taller
        // than the area still gets a part of its own. For area 100 and lines of 40 with margin 10,
        // the heights go 40, then 90, then 140, which overflows and starts a new part.
        if (!part.lines.empty() && part.height + margin + line->height > textArea.height) {
            paragraphs.push_back(std::move(part));
            part = {entry, 0, {}};
            margin = 0;
        }
        part.height += margin + line->height;
        margin = line->bottomMargin;
        part.lines.push_back(line);
    }
    paragraphs.push_back(std::move(part));
}

void PaneLog::AddText(const Kiln::WideString& markupText) {
    // Taken before layout, so it is the index of the entry's first paragraph, or the end of the
    // list if the entry makes none.
    firstNewParagraph = static_cast<int>(paragraphs.size());
    entries.push_back(markupText);
    LayOut(static_cast<int>(entries.size()) - 1);
    Paginate();
    // Without followNewText each addition turns back to the first page.
    currentPage = 0;
    if (followNewText) {
        // Text that made no paragraph begins where the log ends.
        currentPage = PageCount() - 1;
        // Pages hold disjoint paragraph ranges, so at most one page matches. The empty page of an
        // empty log (first 0, last -1) never matches.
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
    entries.clear();
    paragraphs.clear();
    firstNewParagraph = 0;
    // Reset before Paginate so its clamp sees 0. UpdateIndicators then hides the bar and the
    // arrows.
    currentPage = 0;
    Paginate();
    UpdateIndicators();
}

void PaneLog::Paginate() {
    pages.clear();
    LogPage page{0, -1, 0};
    for (int index = 0; index < static_cast<int>(paragraphs.size()); ++index) {
        const int height = paragraphs[static_cast<size_t>(index)].height;
        // A page closes only when it already holds a paragraph and the next would overflow, so a
        // paragraph taller than the area gets a page to itself. For area 200, margin 10 and
        // paragraphs of 90, the height goes 100, 200, then 200 + 90 overflows: two paragraphs per
        // page.
        if (page.last >= page.first && page.height + height > textArea.height) {
            pages.push_back(page);
            // last = index - 1 leaves the new page empty until the line below sets last to index.
            page = {index, index - 1, 0};
        }
        page.last = index;
        page.height += height + bottomMargin;
    }
    pages.push_back(page); // the last page, or the one empty page of an empty log
    // Keeps currentPage valid when there are fewer pages, for example after a resize that fits
    // more text on each page.
    currentPage = std::min(currentPage, PageCount() - 1);
}

void PaneLog::NextPage() {
    // Turning past either end does nothing, not even a refresh.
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

void PaneLog::OnKeyDown(int key) {
    // Keys of the other direction, and all keys of a None log, are ignored.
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

int PaneLog::ArrowAt(int x, int y) const {
    for (int arrow = kLeft; arrow <= kDown; ++arrow) {
        // Hidden arrows are skipped, so a touch on a hidden arrow's place finds nothing. The first
        // match in the order left, right, up, down wins.
        if (arrowsShown[static_cast<size_t>(arrow)] &&
            Contains(arrows[static_cast<size_t>(arrow)].Area(), x, y)) {
            return arrow;
        }
    }
    return -1;
}

void PaneLog::UpdateIndicators() {
    arrowsShown.fill(false);
    if (!scroll) {
        return;
    }
    // A count of 0 hides the scroll bar of an empty log.
    if (paragraphs.empty()) {
        scroll->SetPosition(0, 0);
        return;
    }
    scroll->SetPosition(currentPage, PageCount());
    if (PageCount() < 2) {
        return;
    }
    const bool horizontal = paging == Paging::Horizontal;
    // The back arrow shows except on the first page and the forward arrow except on the last, so
    // page 1 of 3 shows both.
    arrowsShown[horizontal ? kLeft : kUp] = currentPage > 0;
    arrowsShown[horizontal ? kRight : kDown] = currentPage < PageCount() - 1;
}

void PaneLog::SetArea(const Kiln::Rect& newArea) {
    const Kiln::Rect oldText = textArea;
    Place(newArea);
    textArea = area;
    // The strip goes first because it shrinks textArea from the full area, and the layout below
    // uses the shrunk size.
    if (scroll) {
        LayOutStrip();
    }
    // A new width breaks the lines anew, a new height cuts tall paragraphs anew.
    if (textArea.width != oldText.width || textArea.height != oldText.height) {
        LayOutAll();
    }
    Paginate();
    UpdateIndicators();
}

void PaneLog::LayOutStrip() {
    const UiPicture& bar = scroll->Bar();
    if (paging == Paging::Horizontal) {
        UiPicture& left = arrows[kLeft];
        UiPicture& right = arrows[kRight];
        // The strip is as tall as the tallest of the bar and the two arrows. The text keeps the
        // rest of the height, never below 0.
        const int strip = std::max({bar.Height(), left.Height(), right.Height()});
        textArea.height = std::max(0, area.height - strip);
        const int top = area.y + textArea.height;
        left.SetArea({area.x, top, left.Width(), strip});
        right.SetArea({area.x + area.width - right.Width(), top, right.Width(), strip});
        // room is the width between the arrows, and inset centres the bar in it. For area 320,
        // arrows of 20 and a bar of 200: room is 280, inset 40, and the scroll area is 200 wide at
        // x + 60.
        const int room = std::max(0, area.width - left.Width() - right.Width());
        const int inset = std::max(0, (room - bar.Width()) / 2);
        scroll->SetArea({area.x + left.Width() + inset, top, room - 2 * inset, strip});
    } else {
        // Mirrors the horizontal case: a strip at the right edge, the up arrow at its top, the
        // down arrow at its bottom, and the bar centred between them.
        UiPicture& up = arrows[kUp];
        UiPicture& down = arrows[kDown];
        const int strip = std::max({bar.Width(), up.Width(), down.Width()});
        textArea.width = std::max(0, area.width - strip);
        const int left = area.x + textArea.width;
        up.SetArea({left, area.y, strip, up.Height()});
        down.SetArea({left, area.y + area.height - down.Height(), strip, down.Height()});
        const int room = std::max(0, area.height - up.Height() - down.Height());
        const int inset = std::max(0, (room - bar.Height()) / 2);
        scroll->SetArea({left, area.y + up.Height() + inset, strip, room - 2 * inset});
    }
}

void PaneLog::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    // Paginate always leaves at least one page and clamps currentPage, so this index is in range.
    const LogPage& page = pages[static_cast<size_t>(currentPage)];
    int y = textArea.y;
    for (int index = page.first; index <= page.last; ++index) {
        const Paragraph& paragraph = paragraphs[static_cast<size_t>(index)];
        int lineY = y;
        for (const Kiln::SmartPtr<TextFormat::Line>& line : paragraph.lines) {
            line->Draw(textArea.x, lineY, context);
            // Within a paragraph each line steps down by its own height and margin. A measured
            // paragraph has no lines and draws nothing, but still moves y down.
            lineY += line->height + line->bottomMargin;
        }
        // Paragraphs step by height plus bottomMargin, the same sum Paginate used, so a page drawn
        // here fits the text area.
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
