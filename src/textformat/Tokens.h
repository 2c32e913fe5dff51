#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/Geometry.h"
#include "textformat/Paragraph.h"

#include <map>
#include <vector>

namespace Echowood::TextFormat {

struct LayoutState;
using Paragraphs = std::vector<Kiln::SmartPtr<Paragraph>>;

// One piece of a formatted text: a style switch, a paragraph mark, or a word to add.
class IToken : public Kiln::RefCounter {
public:
    ~IToken() override = default;
    virtual void Apply(LayoutState& state, Paragraphs& paragraphs) const = 0;
};

// Makes the tokens of one kind of tag.
class IFactoryToken {
public:
    virtual ~IFactoryToken() = default;
    // The token for `text` (a whole tag), or null when the text is not valid for this factory.
    virtual Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const = 0;
    // Whether `c` is the first character of this factory's tag.
    virtual bool StartsWith(char16_t c) const = 0;
};

// A colour that texts may name as "[c=name]".
struct NamedColour {
    Kiln::WideString name;
    Kiln::Color colour;
};

// The factories of fixed tags: "[b]", "[/b]", "[i]", "[/i]", "[/c]", "[p]", "[pre]", "[br]", " ".
class FactoryBold : public IFactoryToken {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
    bool StartsWith(char16_t c) const override { return c == u'['; }
};
class FactoryUnBold : public FactoryBold {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
};
class FactoryItalic : public FactoryBold {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
};
class FactoryUnItalic : public FactoryBold {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
};
class FactoryUnColor : public FactoryBold {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
};
class FactoryParagraph : public FactoryBold {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
};
class FactoryIndent : public FactoryBold {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
};
class FactoryBreakLine : public FactoryBold {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
};
class FactorySpace : public IFactoryToken {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
    bool StartsWith(char16_t c) const override { return c == u' '; }
};

// "[c=name]" for every colour of its list.
class FactoryColor : public FactoryBold {
public:
    explicit FactoryColor(std::vector<NamedColour> colourList);
    // Null unless `text` is "[c=" + a listed name + "]".
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
    const std::vector<NamedColour>& Colours() const { return colours; }

private:
    std::vector<NamedColour> colours;
};

// The default for any other text: a word.
class FactoryWord : public IFactoryToken {
public:
    Kiln::SmartPtr<IToken> CreateToken(const Kiln::WideString& text) const override;
    bool StartsWith(char16_t /*c*/) const override { return false; }
};

// The tokens.
class TokenBold : public IToken {
public:
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
};
class TokenUnBold : public IToken {
public:
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
};
class TokenItalic : public IToken {
public:
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
};
class TokenUnItalic : public IToken {
public:
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
};
class TokenColor : public IToken {
public:
    explicit TokenColor(const Kiln::Color& value) : colour(value) {}
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;

private:
    Kiln::Color colour;
};
class TokenUnColor : public IToken {
public:
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
};
class TokenParagraph : public IToken {
public:
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
};
class TokenIndent : public IToken {
public:
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
};
class TokenBreakLine : public IToken {
public:
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
};
class TokenSpace : public IToken {
public:
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
};
class TokenWord : public IToken {
public:
    explicit TokenWord(const Kiln::WideString& wordText) : text(wordText) {}
    void Apply(LayoutState& state, Paragraphs& paragraphs) const override;
    const Kiln::WideString& Text() const { return text; } // as written

private:
    Kiln::WideString text;
};

} // namespace Echowood::TextFormat
