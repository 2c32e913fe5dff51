#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "logic/PlayViews.h"
#include "textformat/Paragraph.h"
#include "ui/Pane.h"
#include "ui/PaneScroll.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Echowood::UI {

class MarkupLayout;

// The paragraphs `first` to `last` (inclusive) of a log shown together, `height` pixels.
struct LogPage {
    int first = 0;
    int last = -1; // below `first` for the empty page of an empty log
    int height = 0;
};

// A paged text view: the story log on the play screen, an object's description on the item
// screen. Text is added as entries of markup; each entry is laid out into paragraphs, and the
// paragraphs are cut into pages that fit the text area. The player turns pages with the paging
// keys (silently, also at either end). With more than one page a scroll bar shows where the page
// lies, and arrows show which way more text is.
//
// Layout: a horizontal log keeps a strip along its bottom for the bar and the left and right
// arrows, a vertical one a strip along its right edge for the bar and the up and down arrows.
// The strip is as wide as the widest of the bar and those arrows; the arrows sit at its two
// ends and the bar is centred in the room between them. The text takes the rest of the area.
//
// How tall a paragraph is comes from the typesetter (SetTypesetter), which also draws it; one
// taller than the text area continues on the next page from the first line that does not fit, so
// that no text is drawn past the pane. Without
// one each entry is a single paragraph measured by SetMeasure's function, or estimated by lines
// of an average character width: enough to page plain text where nothing is drawn.
//
// Main thread only.
class PaneLog : public Pane, public Logic::LogView {
public:
    enum class Paging : int { Horizontal = 0, Vertical = 1, None = 2 };
    enum Arrow : int { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };

    // The height in pixels of `markup` laid out in `width` pixels after `leftIndent`.
    using Measure = std::function<int(const Kiln::WideString& markup, int width, int leftIndent)>;

    // A laid-out paragraph, or the part of one that fills a page: a paragraph taller than the
    // text area is cut between its lines into parts that each fit.
    struct Paragraph {
        int entry = 0;                                       // the AddText it came from
        int height = 0;                                      // without the margin after it
        std::vector<Kiln::SmartPtr<TextFormat::Line>> lines; // what Render draws; none when measured
    };

    // Paragraphs stand `leftIndent` pixels in (the later lines of an indented one) and
    // `bottomMargin` pixels apart: the story's paragraph geometry (text_format.xml).
    PaneLog(Paging paging, bool followNewText, int leftIndent, int bottomMargin);
    ~PaneLog() override;

    // Measures each entry as one paragraph, when there is no typesetter; every entry is measured
    // again.
    void SetMeasure(Measure newMeasure);
    // Lays every entry out with `layout` (which outlives the pane), measures its paragraphs by
    // that layout and draws them; null goes back to the measure.
    void SetTypesetter(const MarkupLayout* layout);

    // Appends `markupText` as a new entry, pages again and, following new text, turns to the
    // page where it begins (else to the first page).
    void AddText(const Kiln::WideString& markupText) override;
    void Clear() override;

    // The paging keys (left/right for a horizontal log, up/down for a vertical one).
    void OnKeyDown(int key) override;
    void SetArea(const Kiln::Rect& newArea) override;
    void Render(Kiln::GfxContext& context) override;

    void NextPage();
    void PreviousPage();
    // The shown arrow at (x, y): kLeft to kDown, or -1 for none.
    int ArrowAt(int x, int y) const;

    const std::vector<Kiln::WideString>& Entries() const { return entries; }
    const std::vector<Paragraph>& Paragraphs() const { return paragraphs; }
    const std::vector<LogPage>& Pages() const { return pages; }
    int CurrentPage() const { return currentPage; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    const Kiln::Rect& TextArea() const { return textArea; }
    const PaneScroll* Scroll() const { return scroll.get(); }
    // Arrows in the order left, right, up, down: whether each is shown.
    const std::array<bool, 4>& ArrowsShown() const { return arrowsShown; }
    const UiPicture& ArrowPicture(Arrow arrow) const { return arrows[static_cast<size_t>(arrow)]; }

private:
    void Paginate();
    void UpdateIndicators();
    // Lays every entry out again in the text area's width.
    void LayOutAll();
    // Appends the paragraphs of entry `entry`.
    void LayOut(int entry);
    // Appends `laidOut` in parts that fit the text area's height.
    void AppendCut(int entry, const TextFormat::Paragraph& laidOut);
    void LayOutStrip();

    Paging paging;
    bool followNewText;
    int leftIndent;
    int bottomMargin;
    Measure measure;
    const MarkupLayout* typesetter = nullptr;
    std::vector<Kiln::WideString> entries; // the markup as added, laid out again on a new width
    std::vector<Paragraph> paragraphs;
    std::vector<LogPage> pages;
    int currentPage = 0;
    int firstNewParagraph = 0;
    Kiln::Rect textArea;
    std::unique_ptr<PaneScroll> scroll; // null without paging
    std::array<UiPicture, 4> arrows;    // left, right, up, down
    std::array<bool, 4> arrowsShown{};
};

} // namespace Echowood::UI
