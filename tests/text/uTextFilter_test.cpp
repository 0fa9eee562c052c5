#include "text/uTextFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TAcceptCase {
    const char16_t* Pattern;
    const char16_t* Text;
    bool IntelligentMode;
    bool Expected;
};

class TextFilterAccept : public ::testing::TestWithParam<TAcceptCase> {};

TEST_P(TextFilterAccept, MatchesAsTheRulesSay) {
    const TAcceptCase& C = GetParam();
    TTextFilter Filter;
    Filter.SetPattern(C.Pattern);
    Filter.SetIntelligentMode(C.IntelligentMode);
    EXPECT_EQ(Filter.Accept(C.Text), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TextFilterAccept,
    ::testing::Values(
        // Diacritic marks and case ignored, found inside the text.
        TAcceptCase{u"zlut", u"\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148", true, true},
        // Prefix only without intelligent mode.
        TAcceptCase{u"k\u016F\u0148", u"k\u016F\u0148 a pes", false, true},
        TAcceptCase{u"k\u016F\u0148", u"\u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148", false, false},
        // An empty pattern accepts nothing without intelligent mode.
        TAcceptCase{u"", u"anything", false, false},
        // One character: only the first character of the text counts.
        TAcceptCase{u"t", u"this is my pen", true, true},
        TAcceptCase{u"i", u"this is my pen", true, false}, TAcceptCase{u"x", u"", true, false},
        // Word by word, and inside the text.
        TAcceptCase{u"t i m p", u"this is my pen", true, true},
        TAcceptCase{u"is my", u"this is my pen", true, true},
        TAcceptCase{u"t i x", u"this is my pen", true, false},
        TAcceptCase{u"a b", u"ant bee", true, true}, TAcceptCase{u"a b", u"xa b", true, true},
        // The second text word is missing, so it is empty and "b" cannot begin it.
        TAcceptCase{u"a b", u"alpha", true, false},
        // Two blanks: an empty pattern word matches any text word.
        TAcceptCase{u"a  b", u"alpha gamma beta", true, true},
        // Words are split at single blanks only: a tab is part of a word.
        TAcceptCase{u"a b", u"a\tb c", true, false}));

TEST(TextFilter, OptionsChangeTheComparison) {
    TTextFilter Filter;
    Filter.SetPattern(u"Zlut");
    Filter.SetIgnoreDiacriticMarks(false);
    EXPECT_FALSE(Filter.Accept(u"\u017Dlu\u0165ou\u010Dk\u00FD"));
    EXPECT_TRUE(Filter.Accept(u"Zlutoucky"));
    Filter.SetIgnoreCaseSensitive(false);
    EXPECT_FALSE(Filter.Accept(u"zlutoucky"));
    EXPECT_TRUE(Filter.Accept(u"Zlutoucky"));
    // A character the 8-bit code page lacks becomes "?" once marks are ignored.
    Filter.SetIgnoreDiacriticMarks(true);
    EXPECT_EQ(Filter.Normalize(u"\u4E2Dx"), u"?x");
}

TEST(TextFilter, UpdatesOnlyOnRealChanges) {
    TTextFilter Filter;
    int Updates = 0;
    Filter.OnUpdate = [&Updates](TTextFilter&) { ++Updates; };
    Filter.SetIgnoreCaseSensitive(true); // the default already
    Filter.SetIntelligentMode(true);
    Filter.SetPattern(u"");
    EXPECT_EQ(Updates, 0);
    Filter.SetPattern(u"ab");
    Filter.SetPattern(u"ab");
    Filter.SetPattern(u"AB"); // compared exactly, so a new pattern
    Filter.SetWholeWords(true);
    EXPECT_EQ(Updates, 3);
    EXPECT_FALSE(Filter.IsEmpty());
    Filter.Clear();
    EXPECT_EQ(Updates, 4);
    EXPECT_TRUE(Filter.IsEmpty());
    EXPECT_TRUE(Filter.IgnoreCaseSensitive());
    EXPECT_TRUE(Filter.IgnoreDiacriticMarks());
    EXPECT_FALSE(Filter.WholeWords());
    EXPECT_TRUE(Filter.IntelligentMode());
}

TEST(TextFilter, PatternChangeIsSeenByTheNextAccept) {
    TTextFilter Filter;
    Filter.SetPattern(u"ab");
    EXPECT_TRUE(Filter.Accept(u"abc"));
    Filter.SetPattern(u"bd");
    EXPECT_FALSE(Filter.Accept(u"abc"));
    Filter.SetIntelligentMode(false);
    EXPECT_TRUE(Filter.Accept(u"bdx"));
}

} // namespace
