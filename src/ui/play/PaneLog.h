#pragma once

#include "kiln/core/String.h"
#include "logic/PlayViews.h"
#include "textformat/Tokens.h"
#include "ui/Pane.h"
#include "ui/PaneScroll.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Echowood::UI {

class MarkupLayout;

// The lines of a page: paragraphs `first` to `last` (inclusive) of the log, `height` pixels.
struct LogPage {
    int first = 0;
    int last = -1; // below `first` for the empty page of an empty log
    int height = 0;
};

// A paged text view: the story log on the play screen, an item's description elsewhere. Text is
// added as paragraphs of markup; the paragraphs are cut into pages that fit the text area, and
// the player turns pages with the arrow keys (silently, also at either end). A scroll indicator
// and arrows show where the page lies.
//
// The paragraphs are kept as their markup and their measured height. How tall a paragraph is
// comes from a measure (SetMeasure), which the typesetter provides; until one is given the log
// counts lines of an average character width, which pages the same way for plain text.
class PaneLog : public Pane, public Logic::LogView {
public:
    enum class Paging : int { Horizontal = 0, Vertical = 1, None = 2 };

    // The height in pixels of `markup` laid out in `width` pixels after `leftIndent`.
    using Measure = std::function<int(const Kiln::WideString& markup, int width, int leftIndent)>;

    struct Paragraph {
        Kiln::WideString markup;
        int height = 0;
        TextFormat::Paragraphs laidOut; // with a typesetter: what Render draws
    };

    // Paragraphs stand `leftIndent` pixels in (the later lines of an indented one) and
    // `bottomMargin` pixels apart: the story's paragraph geometry (text_format.xml).
    PaneLog(Paging paging, bool followNewText, int leftIndent, int bottomMargin);
    ~PaneLog() override;

    // The typesetter's measure; every paragraph is measured again.
    void SetMeasure(Measure newMeasure);
    // Lays every paragraph out with `layout` (which outlives the pane), measures it by that layout
    // and draws it; null goes back to the measure.
    void SetTypesetter(const MarkupLayout* layout);

    // Appends `markupText` as a new paragraph, pages again and, following new text, turns to the
    // page where it begins (else to the first page).
    void AddText(const Kiln::WideString& markupText) override;
    void Clear() override;

    // The paging keys (left/right for a horizontal log, up/down for a vertical one).
    void OnKeyDown(int key) override;
    void SetArea(const Kiln::Rect& newArea) override;
    void Render(Kiln::GfxContext& context) override;

    void NextPage();
    void PreviousPage();

    const std::vector<Paragraph>& Paragraphs() const { return paragraphs; }
    const std::vector<LogPage>& Pages() const { return pages; }
    int CurrentPage() const { return currentPage; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    const Kiln::Rect& TextArea() const { return textArea; }
    const PaneScroll* Scroll() const { return scroll.get(); }
    // Arrows in the order left, right, up, down: whether each is shown.
    const std::array<bool, 4>& ArrowsShown() const { return arrowsShown; }

private:
    void Paginate();
    void UpdateIndicators();
    int MeasureParagraph(const Kiln::WideString& markup) const;
    // Measures (and with a typesetter lays out) one paragraph in the text area.
    void LayOut(Paragraph& paragraph) const;

    Paging paging;
    bool followNewText;
    int leftIndent;
    int bottomMargin;
    Measure measure;
    const MarkupLayout* typesetter = nullptr;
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
