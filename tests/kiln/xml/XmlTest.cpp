/*
 * Tests the XML parser and the XmlElement handle. Xml::Parse turns text into a document with a
 * Root node, and XmlElement wraps a node to walk its children, optionally filtered by name, and to
 * read text and attributes into typed values. The cases fix how text is joined and decoded, what a
 * refused document reports, and each typed reader's rules, including that a failed read leaves its
 * target unchanged. AppendNumber's helpers are checked at the end.
 */
#include "kiln/xml/Xml.h"
#include "kiln/xml/AppendNumber.h"
#include "kiln/xml/XmlElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Kiln::Xml;
using Kiln::XmlElement;
using Kiln::XmlError;

namespace {

// Parses the text; if no document comes back, the test fails with the text shown.
Kiln::SmartPtr<Xml> MustParse(const std::string& text) {
    Kiln::SmartPtr<Xml> xml = Xml::Parse(text);
    EXPECT_TRUE(xml) << text;
    return xml;
}

// Collects the Name of each element from the given one onward, following Next.
std::vector<std::string> Names(XmlElement element) {
    std::vector<std::string> names;
    for (; element.IsValid(); element.Next()) {
        names.push_back(element.Name());
    }
    return names;
}

// Text gives only the character data directly inside the element, "xyz", not text inside children.
// XmlElement(a, "b") starts at the first child named b and Next skips the c, while a null name
// visits every child.
TEST(XmlTest, TextIsOnlyTheDirectCharacterDataAndNamedIterationSkipsOthers) {
    auto xml = MustParse("<a><b>1</b>xyz<c>no</c><b>2</b></a>");
    XmlElement a(xml->Root());
    EXPECT_STREQ(a.Text(), "xyz");

    std::vector<std::string> texts;
    for (XmlElement b(a, "b"); b.IsValid(); b.Next()) {
        texts.push_back(b.Text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Names(XmlElement(a, nullptr)), (std::vector<std::string>{"b", "c", "b"}));
    EXPECT_FALSE(XmlElement(a, "B").IsValid()) << "names compare case-sensitively";
}

// Text joins the direct pieces on both sides of the child i without trimming. It decodes
// references, CDATA and the declared entity, and turns "\r\n" into "\n". In the attribute, the tab
// and the newline each become a space.
TEST(XmlTest, TextIsConcatenatedUntrimmedAndDecoded) {
    auto xml =
        MustParse("<?xml version=\"1.0\"?>\n"
                  "<!DOCTYPE r [<!ENTITY who \"Anna &amp; Ben\">]>\n"
                  "<r a=\"x\ty\n z\" e=\"\">  one <i/> two&lt;&#65;&#x42;<![CDATA[<&>]]>\r\n&who;</r>");
    XmlElement r(xml->Root());
    // The pieces are "  one ", " two", "<", A and B from the numeric references, "<&>" from CDATA,
    // "\n", and the entity's "Anna & Ben".
    EXPECT_STREQ(r.Text(), "  one  two<AB<&>\nAnna & Ben");
    EXPECT_STREQ(r.Attribute("a"), "x y  z");
    EXPECT_STREQ(XmlElement(r, "i").Text(), "");
    EXPECT_EQ(r.Attribute("missing"), nullptr);
    EXPECT_TRUE(r.HasAttribute("a"));
    // Without a second argument, HasAttribute treats an empty value as absent; passing true counts
    // it as present.
    EXPECT_FALSE(r.HasAttribute("e"));
    EXPECT_TRUE(r.HasAttribute("e", true));
    EXPECT_FALSE(r.HasAttribute("missing", true));
}

// A declared single-byte encoding is converted, so Text hands back UTF-8: the one input byte
// becomes two.
TEST(XmlTest, DeclaredEncodingsAreHandedOutAsUtf8) {
    auto xml = MustParse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xe9</r>");
    EXPECT_STREQ(XmlElement(xml->Root()).Text(), "caf\xc3\xa9");
}

// Node()->parent links lead up to the root. Next past the last child makes the handle invalid, and
// further Next calls keep it invalid.
TEST(XmlTest, ParentLinksAndNextWithoutFilter) {
    auto xml = MustParse("<r><x/><y><z/></y></r>");
    XmlElement z(XmlElement(XmlElement(xml->Root()), "y"), "z");
    ASSERT_TRUE(z.IsValid());
    EXPECT_EQ(z.Node()->parent->parent, xml->Root());
    XmlElement x(xml->Root());
    // A null name starts at the first child of any name, x, so the following Next moves to y.
    x = XmlElement(x, nullptr);
    x.Next();
    EXPECT_STREQ(x.Name(), "y");
    x.Next();
    EXPECT_FALSE(x.IsValid());
    x.Next();
    EXPECT_FALSE(x.IsValid());
}

// When there is no root, every handle made from it is invalid and its getters return null. The
// typed readers return false without touching their targets.
TEST(XmlTest, EmptyTextGivesDocumentWithoutRootAndInvalidHandles) {
    auto xml = Xml::Parse("");
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->Root(), nullptr);
    XmlElement root(xml->Root());
    XmlElement child(root, "any");
    EXPECT_FALSE(root.IsValid());
    EXPECT_FALSE(child.IsValid());
    EXPECT_EQ(child.Text(), nullptr);
    EXPECT_EQ(child.Attribute("a"), nullptr);
    EXPECT_EQ(child.Name(), nullptr);
    int value = 7;
    std::string text = "kept";
    EXPECT_FALSE(child.GetText(value));
    EXPECT_FALSE(child.GetText(text));
    EXPECT_FALSE(child.GetAttribute("a", value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(text, "kept");
}

// Each damaged text must give either no document or one whose root text is empty. The last two
// cases are an entity naming an outside file and two entities that refer to each other.
TEST(XmlTest, DamagedDocumentsGiveNoDocument) {
    const char* cases[] = {
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "   ",
        "text only",
        "<a x=\"1\" x=\"2\"/>",
        "<a>&undefined;</a>",
        "<a>\xff\xfe</a>",
        "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><a>&a;</a>",
    };
    for (const char* text : cases) {
        auto xml = Xml::Parse(text);
        if (xml) {
            // An external entity may be skipped instead of refused, but never read.
            EXPECT_STREQ(XmlElement(xml->Root()).Text(), "") << text;
        }
    }
    EXPECT_FALSE(Xml::Parse("<a>"));
    EXPECT_FALSE(Xml::Parse("<a/><b/>"));
    // These three must be refused outright. The last holds a NUL byte, which is why its string is
    // built with an explicit length of 8.
    EXPECT_FALSE(Xml::Parse(std::string("<a>\0</a>", 8)));
}

TEST(XmlTest, NestingDeeperThanTheLimitIsRefused) {
    auto Nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "<n>";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</n>";
        }
        return text;
    };
    // Nesting exactly kMaxDepth deep parses, one level more is refused, and a far deeper text is
    // refused too.
    EXPECT_TRUE(Xml::Parse(Nested(Xml::kMaxDepth)));
    EXPECT_FALSE(Xml::Parse(Nested(Xml::kMaxDepth + 1)));
    EXPECT_FALSE(Xml::Parse(Nested(100000)));
    XmlError error;
    EXPECT_FALSE(Xml::Parse("<a>\n" + Nested(Xml::kMaxDepth), &error));
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(error.reason, "elements nested too deeply");
}

TEST(XmlTest, ARefusedDocumentSaysWhereAndWhy) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    } cases[] = {
        {"<a>\n<b>\n</a>", 3, "mismatched tag"},
        {"<a>\n  <b/>\n", 3, "no element found"},
        {"\x01\x02garbage", 1, "not well-formed (invalid token)"},
        {"<a/>\n<b/>", 2, "junk after document element"},
    };
    for (const Case& c : cases) {
        XmlError error;
        EXPECT_FALSE(Xml::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.reason, c.reason) << c.text;
    }
    XmlError missing;
    EXPECT_FALSE(Xml::Load("nowhere/at/all.xml", &missing));
    EXPECT_EQ(missing.line, 0);
    EXPECT_EQ(missing.reason, "the file does not exist");
}

// Integer readers accept a 0x prefix for hexadecimal and a leading 0 for octal, so "010" is 8.
// They skip leading spaces, take a sign, and stop at the first character that does not fit, so
// "12abc" gives 12. Text with no digits fails and leaves the value at -99.
TEST(XmlTest, IntegerReadersFollowScanf) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"16", true, 16},  {"0x10", true, 16},  {"010", true, 8},     {"-5", true, -5},
        {" 42", true, 42}, {"12abc", true, 12}, {"+3", true, 3},      {"abc", false, 0},
        {"", false, 0},    {"0x", true, 0},     {"-0x1F", true, -31},
    };
    for (const Case& c : cases) {
        auto xml = MustParse(std::string("<r v=\"") + c.text + "\">" + c.text + "</r>");
        XmlElement r(xml->Root());
        int fromText = -99;
        int fromAttribute = -99;
        EXPECT_EQ(r.GetText(fromText), c.ok) << c.text;
        EXPECT_EQ(r.GetAttribute("v", fromAttribute), c.ok) << c.text;
        EXPECT_EQ(fromText, c.ok ? c.value : -99) << c.text;
        EXPECT_EQ(fromAttribute, c.ok ? c.value : -99) << c.text;
    }
}

// The unsigned reader takes 4000000000, which is beyond int. The short text reader is decimal
// only, so "0x7fff" reads as 0 and succeeds. The failed read of "x" keeps the earlier -12.
TEST(XmlTest, NarrowIntegerReaders) {
    auto xml = MustParse("<r u=\"4000000000\" s=\"-12\" us=\"65535\" bad=\"x\">0x7fff</r>");
    XmlElement r(xml->Root());
    unsigned u = 0;
    short s = 0;
    unsigned short us = 0;
    short text = 0;
    EXPECT_TRUE(r.GetAttribute("u", u));
    EXPECT_EQ(u, 4000000000u);
    EXPECT_TRUE(r.GetAttribute("s", s));
    EXPECT_EQ(s, -12);
    EXPECT_TRUE(r.GetAttribute("us", us));
    EXPECT_EQ(us, 65535);
    EXPECT_FALSE(r.GetAttribute("bad", s));
    EXPECT_EQ(s, -12);
    text = 5;
    EXPECT_TRUE(r.GetText(text));
    EXPECT_EQ(text, 0) << "%hd reads decimal only: 0, then it stops at the x";
    auto decimal = MustParse("<r>-300</r>");
    EXPECT_TRUE(XmlElement(decimal->Root()).GetText(text));
    EXPECT_EQ(text, -300);
}

// Floats follow their own decimal rule: a digit must come before the point, so "1." works and ".5"
// fails. No space may follow the sign, trailing text is ignored, and there is no exponent, so
// "1e3" stops at 1.
TEST(XmlTest, FloatReadersUseTheDecimalRule) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"1.5", true, 1.5f},
        {"-0.25", true, -0.25f},
        {"2", true, 2.0f},
        {"1.05", true, 1.05f},
        {"  3.75", true, 3.75f},
        {"+7", true, 7.0f},
        {"4.5kg", true, 4.5f},
        {"1.", true, 1.0f},
        {"-0", true, 0.0f},
        {"0.1", true, 0.1f},
        {"123456.789", true, 123456.789f},
        {"1e3", true, 1.0f},
        {"", false, 0},
        {"-", false, 0},
        {".5", false, 0},
        {"abc", false, 0},
        {"- 1", false, 0},
    };
    for (const Case& c : cases) {
        auto xml = MustParse(std::string("<r v=\"") + c.text + "\">" + c.text + "</r>");
        XmlElement r(xml->Root());
        float fromText = -99.0f;
        float fromAttribute = -99.0f;
        EXPECT_EQ(r.GetText(fromText), c.ok) << c.text;
        EXPECT_EQ(r.GetAttribute("v", fromAttribute), c.ok) << c.text;
        EXPECT_EQ(fromText, c.ok ? c.value : -99.0f) << c.text;
        EXPECT_EQ(fromAttribute, c.ok ? c.value : -99.0f) << c.text;
    }
    float value = 0;
    // A fraction of 400 nines comes out as 2 within float precision. 400 nines before the point
    // overflow to negative infinity and still succeed.
    EXPECT_TRUE(XmlElement::ParseDecimal(("1." + std::string(400, '9')).c_str(), value));
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_TRUE(XmlElement::ParseDecimal(("-" + std::string(400, '9')).c_str(), value));
    EXPECT_TRUE(std::isinf(value) && value < 0);
}

// The three-value reader needs three comma-separated numbers, with spaces allowed around them.
// When it fails, none of x, y and z changes, so "1,2" does not set even x and y. Unlike the single
// reader, it takes an exponent: "3e1" is 30.
TEST(XmlTest, TripleFloatNeedsAllThree) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"1,2,3", true}, {" 1.5 , -2 , 3e1 ", true}, {"1,2", false}, {"1 2 3", false}, {"", false}};
    for (const Case& c : cases) {
        auto xml = MustParse(std::string("<r>") + c.text + "</r>");
        float x = 9, y = 9, z = 9;
        EXPECT_EQ(XmlElement(xml->Root()).GetText(x, y, z), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NE(x, 9);
        } else {
            EXPECT_EQ(x, 9);
            EXPECT_EQ(y, 9);
            EXPECT_EQ(z, 9);
        }
    }
    auto xml = MustParse("<r> 1.5 , -2 , 3e1 </r>");
    float x = 0, y = 0, z = 0;
    XmlElement(xml->Root()).GetText(x, y, z);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, 30.0f);
}

// Attributes accept yes/no, 1/0 and true/false, while text accepts only true and false. Both
// compare exactly, so other letter case and a leading space fail. Each case runs once starting
// from false and once from true, to show that a failed read leaves the value as it was.
TEST(XmlTest, BoolReaders) {
    struct Case {
        const char* text;
        bool attributeOk;
        bool textOk;
        bool value;
    } cases[] = {
        {"yes", true, false, true},    {"no", true, false, false},   {"1", true, false, true},
        {"0", true, false, false},     {"true", true, true, true},   {"false", true, true, false},
        {"True", false, false, false}, {"YES", false, false, false}, {" true", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        auto xml = MustParse(std::string("<r v=\"") + c.text + "\">" + c.text + "</r>");
        XmlElement r(xml->Root());
        for (bool start : {false, true}) {
            bool fromAttribute = start;
            bool fromText = start;
            EXPECT_EQ(r.GetAttribute("v", fromAttribute), c.attributeOk) << c.text;
            EXPECT_EQ(r.GetText(fromText), c.textOk) << c.text;
            EXPECT_EQ(fromAttribute, c.attributeOk ? c.value : start) << c.text;
            EXPECT_EQ(fromText, c.textOk ? c.value : start) << c.text;
        }
    }
}

// String readers decode entities and keep spaces, and the wide form converts the UTF-8 into 16-bit
// characters. An empty attribute or element reads as an empty string with success; a missing
// attribute fails.
TEST(XmlTest, StringReaders) {
    auto xml = MustParse("<r v=\"caf\xc3\xa9\" e=\"\"><empty/><t>  a&amp;b \xe2\x82\xac</t></r>");
    XmlElement r(xml->Root());
    std::string narrow = "old";
    Kiln::WideString wide = u"old";
    EXPECT_TRUE(r.GetAttribute("v", narrow));
    EXPECT_EQ(narrow, "caf\xc3\xa9");
    EXPECT_TRUE(r.GetAttribute("v", wide));
    EXPECT_EQ(wide, u"caf\u00e9");
    EXPECT_TRUE(r.GetAttribute("e", narrow));
    EXPECT_EQ(narrow, "");
    EXPECT_FALSE(r.GetAttribute("missing", narrow));
    EXPECT_TRUE(XmlElement(r, "empty").GetText(narrow));
    EXPECT_EQ(narrow, "");
    EXPECT_TRUE(XmlElement(r, "t").GetText(narrow));
    EXPECT_EQ(narrow, "  a&b \xe2\x82\xac");
    EXPECT_TRUE(XmlElement(r, "t").GetText(wide));
    EXPECT_EQ(wide, u"  a&b \u20ac");
}

TEST(XmlTest, AppendNumbers) {
    std::string text = "n=";
    Kiln::AppendInt(text, -42);
    text += ' ';
    Kiln::AppendUnsigned(text, 4000000000u);
    text += ' ';
    Kiln::AppendFloat(text, 1.5f);
    EXPECT_EQ(text, "n=-42 4000000000 1.500000");
    std::string large;
    // AppendFloat prints six decimals, as "1.500000" shows, so -3.0e38f needs a sign, 39 integer
    // digits and ".000000": 1 + 39 + 7 = 47.
    Kiln::AppendFloat(large, -3.0e38f);
    EXPECT_EQ(large.size(), 47u);
    EXPECT_EQ(large.substr(large.size() - 7), ".000000");
}

} // namespace
