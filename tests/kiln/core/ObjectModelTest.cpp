/*
 * Tests the object model: intrusive reference counts through SmartPtr, weak references that read
 * null once the object is deleted, the value-holding Any, and conversion between UTF-16 and UTF-8
 * strings. Tracked and Derived raise external counters in their destructors, so a test can see
 * when and how often an object is deleted after it is gone.
 */
#include "kiln/core/Any.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/core/WeakPtr.h"

#include <gtest/gtest.h>

namespace Kiln {
namespace {

// The destructor writes through a pointer owned by the test, because the object itself cannot be
// inspected after deletion.
struct Tracked : RefCounter, WeakRefCounter {
    explicit Tracked(int* deathCounter) : deaths(deathCounter) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

// Held through SmartPtr<Tracked>, so the derived counter shows that deletion runs the most-derived
// destructor.
struct Derived : Tracked {
    Derived(int* deathCounter, int* derivedCounter) : Tracked(deathCounter), derivedDeaths(derivedCounter) {}
    ~Derived() override { ++*derivedDeaths; }
    int* derivedDeaths;
};

TEST(SmartPtrTest, SelfAssignmentKeepsTheObject) {
    int deaths = 0;
    SmartPtr<Tracked> a(new Tracked(&deaths));
    SmartPtr<Tracked> b(a);
    EXPECT_EQ(a->RefCount(), 2);
    // Assigning the same pointer, a pointer to the same object, and the same object's raw pointer
    // must each leave the count at 2 and the object alive.
    a = a;
    a = b;
    a = a.Get();
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(deaths, 0);
}

TEST(SmartPtrTest, LastReleaseDeletesOnceThroughTheMostDerivedDestructor) {
    int deaths = 0, derivedDeaths = 0;
    {
        SmartPtr<Tracked> base(new Derived(&deaths, &derivedDeaths));
        SmartPtr<Tracked> copy = base;
        // After Reset, the copy still holds the object, so it dies only when the copy leaves the
        // scope.
        base.Reset();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(derivedDeaths, 1);
}

TEST(SmartPtrTest, CopiedObjectStartsUncounted) {
    int deaths = 0;
    SmartPtr<Tracked> original(new Tracked(&deaths));
    SmartPtr<Tracked> other = original;
    // Copy construction and assignment do not carry the count over: the stack copy stays at 0, and
    // the original keeps its two holders.
    Tracked copy(*original);
    EXPECT_EQ(copy.RefCount(), 0);
    copy = *original; // assignment leaves the count alone
    EXPECT_EQ(copy.RefCount(), 0);
    EXPECT_EQ(original->RefCount(), 2);
}

TEST(WeakPtrTest, ReadsNullAfterTheObjectIsGone) {
    int deaths = 0;
    SmartPtr<Tracked> strong(new Tracked(&deaths));
    WeakPtr<Tracked> weak(strong);
    WeakPtr<Tracked> second = weak;
    EXPECT_EQ(weak.Get(), strong.Get());
    // Releasing the only strong pointer deletes the object, and every weak pointer to it,
    // including copies, then reads null.
    strong.Reset();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
}

TEST(WeakPtrTest, NewRecordAfterAllWeakPointersAreGone) {
    int deaths = 0;
    SmartPtr<Tracked> strong(new Tracked(&deaths));
    WeakRefCounter::WeakReference* first = nullptr;
    {
        WeakPtr<Tracked> weak(strong);
        first = strong->GetWeakReference();
        EXPECT_EQ(first->RefCount(), 1);
    }
    // With no weak pointer left, a new WeakPtr gets a reference record whose count starts at 1
    // again.
    WeakPtr<Tracked> again(strong);
    EXPECT_EQ(again.Get(), strong.Get());
    EXPECT_EQ(strong->GetWeakReference()->RefCount(), 1);
}

TEST(AnyTest, CopiesAreIndependent) {
    Any empty;
    Any copyOfEmpty(empty);
    EXPECT_TRUE(copyOfEmpty.Empty());

    Any text(NarrowString("harbour"));
    // Copying an Any copies the value it holds, so appending to the copy leaves the original text
    // unchanged.
    Any copy(text);
    *copy.Get<NarrowString>() += " lamp";
    EXPECT_EQ(*text.Get<NarrowString>(), "harbour");
    EXPECT_EQ(*copy.Get<NarrowString>(), "harbour lamp");
    // Get for a type other than the held one returns null rather than a reinterpreted value.
    EXPECT_EQ(copy.Get<int>(), nullptr);

    copy = 7;
    EXPECT_EQ(*copy.Get<int>(), 7);
    // Assigning an empty Any empties the destination as well.
    copy = empty;
    EXPECT_TRUE(copy.Empty());
}

// A zero unit ends the input; any unit that cannot be encoded on its own, including either half of
// a surrogate pair, makes the whole result empty, even after valid text.
TEST(StringTest, WideToUtf8) {
    struct Case {
        WideString input;
        NarrowString expected;
    } cases[] = {
        {u"", ""},
        {u"Tarn", "Tarn"},
        {u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
        {WideString(u"ab\0cd", 5), "ab"},          // an embedded 0 ends the text
        {WideString(1, char16_t(0xD800)), ""},     // lone surrogate
        {WideString(u"a") + char16_t(0xDC00), ""}, // lone low surrogate after text
        {WideString(u"x") + char16_t(0xFFFE), ""},
        {u"\U0001F600", ""}, // pairs are not combined
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideToUtf8(c.input), c.expected);
    }
}

TEST(StringTest, EncodeUtf8StopsWhereASequenceDoesNotFit) {
    char buffer[4] = {};
    const char16_t units[] = {u'a', u'\u20ac', u'b'};
    // 'a' takes 1 byte and the euro sign needs 3, so with room for 3 bytes only 'a' is written and
    // 1 is returned; with room for 4 both fit, 'b' does not, and 4 is returned.
    EXPECT_EQ(EncodeUtf8(buffer, 3, units, 3), 1);
    EXPECT_EQ(EncodeUtf8(buffer, 4, units, 3), 4);
    EXPECT_EQ(NarrowString(buffer, 4), "a\xe2\x82\xac");
}

// Malformed input becomes U+FFFD replacement units instead of failing; a four-byte sequence
// becomes a surrogate pair.
TEST(StringTest, Utf8ToWide) {
    struct Case {
        NarrowString input;
        WideString expected;
    } cases[] = {
        {"", u""},
        {"glass", u"glass"},
        {"\xc3\xa9", u"\u00e9"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {NarrowString("a\0b", 3), WideString(u"a\0b", 3)},
        {"\x80", u"\uFFFD"},             // stray continuation byte
        {"a\xe2\x82", u"a\uFFFD"},       // truncated at the end
        {"\xe2\x82z", u"\uFFFDz"},       // truncated in the middle
        {"\xc0\xaf", u"\uFFFD\uFFFD"},   // overlong lead bytes cannot lead
        {"\xe0\x80\xaf", u"\uFFFD"},     // overlong three-byte form
        {"\xed\xa0\x80", u"\uFFFD"},     // encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD"}, // above U+10FFFF
        {"\xff", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.input), c.expected) << c.input;
        // Each output unit uses up at least one input byte, and a four-byte sequence gives only
        // two units, so the result is never longer than the input.
        EXPECT_LE(Utf8ToWide(c.input).size(), c.input.size());
    }
}

} // namespace
} // namespace Kiln
