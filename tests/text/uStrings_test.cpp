/*
 * Checks the text helpers, mostly against tables of inputs and expected results; EXPECT lets a
 * loop go on after a wrong row, so one failure does not hide the next. Positions are 1-based: a
 * search returns 0 for not found, and the reading functions take Index by reference and leave it
 * where the next read starts. The reader tests chain several calls on one Index, so a wrong step
 * also spoils those after it. Where a helper changes its argument in place, the loop hands it a
 * copy, since the tables are const.
 */
#include "text/uStrings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(TCharSet, WideCharactersNeverMatchThroughTheirLowByte) {
    const TCharSet Set{u'x', u'\0'};
    EXPECT_TRUE(Set.Contains(u'x'));
    EXPECT_TRUE(Set.Contains(u'\0'));
    EXPECT_FALSE(Set.Contains(u'y'));
    EXPECT_FALSE(Set.Contains(u'\u0178')); // low byte 0x78 is "x"
    EXPECT_FALSE(Set.Contains(u'\u0100')); // low byte 0 is NUL
}

TEST(DigitValue, DigitsAndLettersOfBothCases) {
    // The ASCII rows with value 0, apart from "0" itself, are the direct neighbours of the three
    // valid ranges, such as "/" before "0" and ":" after "9", where a range one too wide would
    // show. They share their 0 with the digit "0", so the table alone cannot tell a caller whether
    // a character is a digit.
    const std::vector<std::pair<int, int>> Rows = {
        {'0', 0}, {'9', 9}, {'A', 10}, {'a', 10}, {'F', 15}, {'Z', 35}, {'z', 35},
        {'/', 0}, {':', 0}, {'@', 0},  {'[', 0},  {'`', 0},  {'{', 0},  {0xE9, 0},
    };
    for (const auto& [Code, Value] : Rows)
        EXPECT_EQ(DigitValue[Code], Value) << "code " << Code;
}

TEST(PosFrom, SearchesFromThePosition) {
    struct Row {
        std::u16string Sub, S;
        int From, Expected;
    };
    // The result counts from the start of S, not from From: "a" in "aba" from 2 is found at 3. A
    // From below 1 searches the whole text, one past the end finds nothing, and an empty Sub gives
    // 0 rather than a match at From.
    const std::vector<Row> Rows = {
        {u"bc", u"abc", 3, 0},   {u"bc", u"abc", 2, 2},  {u"", u"abc", 1, 0},
        {u"abcd", u"abc", 1, 0}, {u"a", u"aba", 2, 3},   {u"a", u"aba", 4, 0},
        {u"a", u"aba", 9, 0},    {u"c", u"abc", 0, 3},   {u"a", u"aba", -5, 1},
        {u"B", u"abc", 1, 0},    {u"abc", u"abc", 1, 1},
    };
    for (const auto& R : Rows)
        EXPECT_EQ(PosFrom(R.Sub, R.S, R.From), R.Expected) << R.From;
}

TEST(TwoForms, VariableChangesInPlaceOtherArgumentsGiveANewText) {
    std::u16string S = u"a-b-c";
    DelChars(S, u'-');
    EXPECT_EQ(S, u"abc");
    // Being const, Kept can only go to the form that returns a new text; the variable S above went
    // to the form that changes it in place.
    const std::u16string Kept = u"a-b-c";
    EXPECT_EQ(DelChars(Kept, u'-'), u"abc");
    EXPECT_EQ(Kept, u"a-b-c");

    std::u16string T = u" \tx\r\n";
    DelBESpace(T);
    EXPECT_EQ(T, u"x");
    EXPECT_EQ(DelBESpace(u"  y "), u"y");

    std::u16string R = u"%1+%1";
    ReplaceAll(R, u"%1", u"x");
    EXPECT_EQ(R, u"x+x");
    EXPECT_EQ(ReplaceAll(u"%1", u"%1", u"y"), u"y");

    std::u16string Dir = u"/tmp";
    AddBackslash(Dir);
    EXPECT_EQ(Dir, u"/tmp/");
    EXPECT_EQ(AddBackslash(u"a/b"), u"a/b/");
}

TEST(Quoting, QuoteTextCSVFieldAndRemoveQuotes) {
    // QuoteText only puts a quote at each end and leaves inner quotes single, so its result is not
    // a valid CSV field when the text has quotes; CSVField below doubles them.
    EXPECT_EQ(QuoteText(u"a\"b"), u"\"a\"b\"");
    EXPECT_EQ(QuoteText(u""), u"\"\"");

    // A comma, semicolon, tab or quote makes the field quoted, while a plain blank or an empty
    // text does not. The text "hi" with its own quotes ends up with three at each end: one
    // enclosing quote and the doubled inner one.
    const std::vector<std::pair<std::u16string, std::u16string>> Fields = {
        {u"Rome", u"Rome"},   {u"A, B", u"\"A, B\""}, {u"\"hi\"", u"\"\"\"hi\"\"\""},
        {u"a;b", u"\"a;b\""}, {u"a\tb", u"\"a\tb\""}, {u"a b", u"a b"},
        {u"", u""},
    };
    for (const auto& [S, Expected] : Fields)
        EXPECT_EQ(CSVField(S), Expected);

    // At most one quote goes from each end, and each end is handled without regard to the other. A
    // lone quote is used up by the first end, so the second must cope with a text that is already
    // empty; three quotes leave the middle one.
    const std::vector<std::pair<std::u16string, std::u16string>> Unquoted = {
        {u"\"", u""},       {u"abc\"", u"abc"}, {u"\"abc", u"abc"}, {u"\"abc\"", u"abc"},
        {u"\"\"\"", u"\""}, {u"", u""},         {u"a\"b", u"a\"b"}, {u"\"\"", u""},
    };
    for (auto [S, Expected] : Unquoted) {
        RemoveQuotes(S);
        EXPECT_EQ(S, Expected);
    }
}

TEST(Trimming, SetsAndSingleCharacters) {
    const TCharSet XY{u'x', u'y'};
    // The wide character has the low byte of "x" and stands right before the trailing "yx", so
    // trimming the end must stop at it. The "xy" inside the text shows that only the ends are
    // touched.
    std::u16string S = u"xyaxyb\u0178yx";
    DelBeginChars(S, XY);
    EXPECT_EQ(S, u"axyb\u0178yx");
    DelEndChars(S, XY);
    EXPECT_EQ(S, u"axyb\u0178");

    std::u16string All = u"xyyx";
    DelEndChars(All, XY);
    EXPECT_EQ(All, u"");

    std::u16string C = u";a;;";
    DelEndChar(C, u';');
    EXPECT_EQ(C, u";a");
}

TEST(Trimming, SpaceSetKeepsFormFeed) {
    struct Row {
        std::u16string S, Begin, End, Both;
    };
    // The s suffix keeps the embedded NULs: without it the text would be built from a pointer and
    // end at the first NUL, leaving the first row empty. NUL, tab, line feed, vertical tab,
    // carriage return and blank are trimmed; a form feed stops the trimming, even with blanks
    // around it.
    const std::vector<Row> Rows = {
        {u"\0\t\n\v\r abc\0\t\n\v\r "s, u"abc\0\t\n\v\r "s, u"\0\t\n\v\r abc"s, u"abc"},
        {u"\f abc \f", u"\f abc \f", u"\f abc \f", u"\f abc \f"},
        {u" \f ", u"\f ", u" \f", u"\f"},
        {u"   ", u"", u"", u""},
        {u"", u"", u"", u""},
    };
    for (const auto& R : Rows) {
        std::u16string Begin = R.S, End = R.S, Both = R.S;
        DelBeginSpace(Begin);
        DelEndSpace(End);
        DelBESpace(Both);
        EXPECT_EQ(Begin, R.Begin);
        EXPECT_EQ(End, R.End);
        EXPECT_EQ(Both, R.Both);
    }
}

TEST(DropFirstLast, CountsBeyondTheLengthGiveTheEmptyText) {
    struct Row {
        int N;
        std::u16string First, Last;
    };
    const std::vector<Row> Rows = {
        {0, u"abc", u"abc"}, {1, u"bc", u"ab"}, {2, u"c", u"a"}, {3, u"", u""}, {5, u"", u""},
    };
    for (const auto& R : Rows) {
        EXPECT_EQ(DropFirst(u"abc", R.N), R.First) << R.N;
        EXPECT_EQ(DropLast(u"abc", R.N), R.Last) << R.N;
    }
    EXPECT_EQ(DropLast(u"", 1), u"");
}

TEST(CharacterAccess, OutsideTheTextGivesCodeZero) {
    EXPECT_EQ(FirstChar(u""), u'\0');
    EXPECT_EQ(LastChar(u""), u'\0');
    EXPECT_EQ(FirstChar(u"ab"), u'a');
    EXPECT_EQ(LastChar(u"ab"), u'b');
    // Positions 1 to 3 are inside "abc"; 0, -1 and 4 give code zero instead of reading out of
    // bounds. A NUL stored in the text would look the same to the caller.
    const std::vector<std::pair<int, char16_t>> Rows = {
        {-1, u'\0'}, {0, u'\0'}, {1, u'a'}, {3, u'c'}, {4, u'\0'},
    };
    for (const auto& [I, Expected] : Rows)
        EXPECT_EQ(CharAt(u"abc", I), Expected) << I;
}

// Each step reads once from where the previous one left Index.
using TSteps = std::vector<std::pair<std::u16string, int>>;

TEST(ReadToSeparator, SplitsFieldsAndLeavesIndexAfterTheSeparator) {
    // A last field without a separator still moves Index as if one followed. After "b" in "a;;b",
    // of length 4, Index is 6, the length plus 2, whereas after "a" in "a;" it is 3, the length
    // plus 1, because an empty last field is still to come. A loop that runs while Index is at
    // most the length plus 1 therefore reads every field once. Reads beyond that give empty texts
    // and keep moving Index.
    const std::vector<std::pair<std::u16string, TSteps>> Rows = {
        {u"a;;b", {{u"a", 3}, {u"", 4}, {u"b", 6}, {u"", 7}}},
        {u"a;", {{u"a", 3}, {u"", 4}}},
        {u";", {{u"", 2}, {u"", 3}}},
        {u"", {{u"", 2}}},
        {u"a,b;c", {{u"a,b", 5}, {u"c", 7}}},
    };
    for (const auto& [S, Steps] : Rows) {
        int Index = 1;
        for (const auto& [Field, After] : Steps) {
            EXPECT_EQ(ReadToSeparator(S, Index, u';'), Field) << "in " << testing::PrintToString(S);
            EXPECT_EQ(Index, After) << "in " << testing::PrintToString(S);
        }
    }
}

TEST(ReadToLineEnd, EveryLineEndStyleEndsOneLine) {
    // Only "\r\n" counts as one line end; "\n\r" counts as two, which gives the empty line between
    // "c" and "d". Unlike ReadToSeparator, Index stops at the length plus 1 and stays there, as
    // the repeated 5 in the first row shows, so a loop must test Index against the length.
    const std::vector<std::pair<std::u16string, TSteps>> Rows = {
        {u"x\r\ny", {{u"x", 4}, {u"y", 5}, {u"", 5}}},
        {u"a\rb\nc\n\rd", {{u"a", 3}, {u"b", 5}, {u"c", 7}, {u"", 8}, {u"d", 9}}},
        {u"\r\n\n", {{u"", 3}, {u"", 4}}},
        {u"a\n\nb", {{u"a", 3}, {u"", 4}, {u"b", 5}}},
        {u"\r\r\n", {{u"", 2}, {u"", 4}}},
        {u"", {{u"", 1}}},
    };
    for (const auto& [S, Steps] : Rows) {
        int Index = 1;
        for (const auto& [Line, After] : Steps) {
            EXPECT_EQ(ReadToLineEnd(S, Index), Line) << "in " << testing::PrintToString(S);
            EXPECT_EQ(Index, After) << "in " << testing::PrintToString(S);
        }
    }
}

TEST(SkipBlanksAt, StopsAtTheFirstOtherCharacter) {
    struct Row {
        std::u16string S;
        int From, To;
    };
    // Blanks and tabs are skipped, a form feed is not. A text of blanks alone leaves Index one
    // past the end, 3 for two blanks, so the caller must check it before reading a character
    // there.
    const std::vector<Row> Rows = {
        {u" \t x", 1, 4}, {u"x", 1, 1}, {u"  ", 1, 3}, {u"\f", 1, 1}, {u"a  b", 2, 4}, {u"", 1, 1},
    };
    for (const auto& R : Rows) {
        int Index = R.From;
        SkipBlanksAt(R.S, Index);
        EXPECT_EQ(Index, R.To) << testing::PrintToString(R.S);
    }
}

TEST(ReadIntFast, SignsDigitsAndWrapAround) {
    struct Row {
        std::u16string S;
        int From;
        std::int32_t Value32;
        std::int64_t Value64;
        int To;
    };
    constexpr auto Min32 = std::numeric_limits<std::int32_t>::min();
    constexpr auto Min64 = std::numeric_limits<std::int64_t>::min();
    // Leading blanks are skipped, then any run of signs, where each minus flips the sign, then the
    // digits. A blank after a sign ends the number: "- 5" gives 0 with Index at 2. Index stays put
    // when nothing is skipped or read, so 0 with an unmoved Index means no number. Overflow wraps
    // while all digits are still consumed, so both widths end at the same Index: 9000000000 less
    // twice 4294967296 is 410065408, hence the negative 32-bit value in that row.
    const std::vector<Row> Rows = {
        {u" -+-12x", 1, 12, 12, 7},
        {u"--5", 1, 5, 5, 4},
        {u"abc", 1, 0, 0, 1},
        {u"", 3, 0, 0, 3},
        {u"\t 42 ", 1, 42, 42, 5},
        {u"-7", 1, -7, -7, 3},
        {u"12.5", 1, 12, 12, 3},
        {u"- 5", 1, 0, 0, 2},
        {u"x=  +8;", 3, 8, 8, 7},
        {u"   ", 1, 0, 0, 4},
        {u"\f5", 1, 0, 0, 1},
        {u"0x1F", 1, 0, 0, 2},
        {u"2147483648", 1, Min32, 2147483648LL, 11},
        {u"4294967297", 1, 1, 4294967297LL, 11},
        {u"-9000000000", 1, -410065408, -9000000000LL, 12},
        {u"9223372036854775808", 1, 0, Min64, 20},
        {u"18446744073709551617", 1, 1, 1, 21},
    };
    for (const auto& R : Rows) {
        int Index32 = R.From, Index64 = R.From;
        EXPECT_EQ(ReadIntFast(R.S, Index32), R.Value32) << testing::PrintToString(R.S);
        EXPECT_EQ(Index32, R.To) << testing::PrintToString(R.S);
        EXPECT_EQ(ReadInt64Fast(R.S, Index64), R.Value64) << testing::PrintToString(R.S);
        EXPECT_EQ(Index64, R.To) << testing::PrintToString(R.S);
    }
    // The forms without an Index start at the first character and ignore what follows the number.
    // Three minus signs among the five signs leave the value negative.
    EXPECT_EQ(ReadIntFast(u" 12;3"), 12);
    EXPECT_EQ(ReadInt64Fast(u"-+-+-3"), -3);
}

TEST(StartsWith, CaseSensitivePrefix) {
    EXPECT_TRUE(StartsWith(u"", u"abc"));
    EXPECT_TRUE(StartsWith(u"", u""));
    EXPECT_TRUE(StartsWith(u"ab", u"abc"));
    EXPECT_TRUE(StartsWith(u"abc", u"abc"));
    EXPECT_FALSE(StartsWith(u"abc", u"ab"));
    EXPECT_FALSE(StartsWith(u"a", u"Abc"));
    EXPECT_FALSE(StartsWith(u"bc", u"abc"));
}

TEST(CaseAndSpacing, FirstUpperAddSpaceRemoveAccelerators) {
    // Only ASCII letters change case: "é" stays small at the start and "À" is kept, while the
    // letters after the first character become small even when that character is a digit.
    const std::vector<std::pair<std::u16string, std::u16string>> Upper = {
        {u"hELLO", u"Hello"}, {u"éCOLE", u"école"}, {u"1ABC", u"1abc"},
        {u"ÀB", u"Àb"},       {u"x", u"X"},         {u"", u""},
    };
    for (const auto& [S, Expected] : Upper)
        EXPECT_EQ(FirstUpper(S), Expected);

    // A space goes in only where a small ASCII letter is directly followed by a capital. Runs of
    // capitals therefore stay together, as in "HTMLText", and neither a digit nor an accented
    // letter before the capital counts.
    const std::vector<std::pair<std::u16string, std::u16string>> Spaced = {
        {u"SortByName", u"Sort By Name"},
        {u"HTMLText", u"HTMLText"},
        {u"aB", u"a B"},
        {u"a B", u"a B"},
        {u"éB", u"éB"},
        {u"x1Y", u"x1Y"},
        {u"", u""},
    };
    for (const auto& [S, Expected] : Spaced)
        EXPECT_EQ(AddSpace(S), Expected);

    // Each "&" is dropped and the character after it is kept as it is, even another "&". With
    // three of them the first goes, the second is kept and the third, with nothing after it, goes
    // too.
    const std::vector<std::pair<std::u16string, std::u16string>> Captions = {
        {u"&File", u"File"}, {u"A&&B", u"A&B"},  {u"x&", u"x"}, {u"&&&", u"&"},
        {u"&&&&", u"&&"},    {u"a&b&c", u"abc"}, {u"", u""},
    };
    for (const auto& [S, Expected] : Captions)
        EXPECT_EQ(RemoveAccelerators(S), Expected);
}

TEST(ReplaceAll, InsertedTextIsNeverSearchedAgain) {
    struct Row {
        std::u16string S, Find, Repl, Expected;
    };
    // The search goes on behind the inserted text, otherwise replacing "a" with "aa" would never
    // end. Matches are taken from the left without overlap, so "aaa" with "aa" becomes "ba". An
    // empty Find leaves the text alone.
    const std::vector<Row> Rows = {
        {u"aaa", u"a", u"aa", u"aaaaaa"}, {u"abc", u"", u"x", u"abc"},
        {u"abab", u"ab", u"b", u"bb"},    {u"aaaa", u"aa", u"a", u"aa"},
        {u"aaa", u"aa", u"b", u"ba"},     {u"Abc", u"a", u"x", u"Abc"},
        {u"abc", u"abcd", u"x", u"abc"},  {u"a.b.", u".", u"", u"ab"},
        {u"", u"a", u"b", u""},
    };
    for (const auto& R : Rows)
        EXPECT_EQ(ReplaceAll(R.S, R.Find, R.Repl), R.Expected);
}

TEST(ReplaceMulti, OnePassWithoutBacktracking) {
    struct Row {
        std::u16string S;
        std::vector<std::u16string> Finds, Repls;
        std::u16string Expected;
    };
    // Finds and Repls belong together by index. Swapping "%1" and "%2" needs the single pass: two
    // calls of ReplaceAll would turn "%2%1" first into "%2%2" and then into "%1%1".
    const std::vector<Row> Rows = {
        {u"%1 and %2", {u"%1", u"%2"}, {u"A", u"B"}, u"A and B"},
        // Every counter starts afresh after a replacement, so the "%" just read for "%2" before
        // "%1" completed does not leave "%2" half matched.
        {u"%1%2", {u"%1", u"%2"}, {u"A", u"B"}, u"AB"},
        {u"%1", {u"%1", u"%2"}, {u"%2", u"x"}, u"%2"},
        {u"%2%1", {u"%1", u"%2"}, {u"%2", u"%1"}, u"%1%2"},
        // The character that breaks a partial match is not tried as a new start.
        {u"aab", {u"ab"}, {u"X"}, u"aab"},
        {u"%%1", {u"%1"}, {u"X"}, u"%%1"},
        // At one position the first pattern in the list that completes wins.
        {u"ab", {u"b", u"ab"}, {u"1", u"2"}, u"a1"},
        {u"ab", {u"ab", u"b"}, {u"2", u"1"}, u"2"},
        {u"xaay", {u"a"}, {u""}, u"xy"},
        {u"aab", {u"a"}, {u""}, u"b"},
        {u"a-a", {u"a"}, {u"bbb"}, u"bbb-bbb"},
        {u"", {u"a"}, {u"b"}, u""},
    };
    for (const auto& R : Rows) {
        std::u16string S = R.S;
        ReplaceMulti(S, R.Finds, R.Repls);
        EXPECT_EQ(S, R.Expected) << "from " << testing::PrintToString(R.S);
    }
}

TEST(PluralSuffix, OnlyOneAndMinusOneAreSingular) {
    // 4294967297 is 2 to the power of 32 plus 1; cut down to 32 bits it would be 1 and wrongly
    // singular.
    const std::vector<std::pair<std::int64_t, std::u16string>> Rows = {
        {1, u""}, {-1, u""}, {0, u"s"}, {2, u"s"}, {-2, u"s"}, {4294967297LL, u"s"},
    };
    for (const auto& [N, Expected] : Rows)
        EXPECT_EQ(PluralSuffix(N), Expected) << N;
}

TEST(AddBackslash, AppendsTheSeparatorOnlyWhenMissing) {
    // An empty path stays empty, since a lone "/" would turn it into the root folder. The
    // separator is "/", so a trailing backslash is an ordinary character and gets one added.
    const std::vector<std::pair<std::u16string, std::u16string>> Rows = {
        {u"", u""}, {u"/", u"/"}, {u"/a", u"/a/"}, {u"/a/", u"/a/"}, {u"a\\", u"a\\/"},
    };
    for (auto [S, Expected] : Rows) {
        AddBackslash(S);
        EXPECT_EQ(S, Expected);
    }
}

TEST(EnumToStrings, DropsThePrefixAndSpacesTheWords) {
    const std::vector<std::u16string> Spaced = {u"Confirmation", u"Fatal Error", u"None"};
    EXPECT_EQ(EnumToStrings({"mlConfirmation", "mlFatalError", "mlNone"}), Spaced);
    const std::vector<std::u16string> Joined = {u"Confirmation", u"FatalError", u"None"};
    EXPECT_EQ(EnumToStrings({"mlConfirmation", "mlFatalError", "mlNone"}, false), Joined);

    // "x" and "ab" have nothing left behind the prefix and give empty texts, yet they keep their
    // places, so the result can still be indexed like the array.
    constexpr std::array<std::string_view, 3> Names = {"goRunAfterStartUp", "x", "ab"};
    const std::vector<std::u16string> FromArray = {u"Run After Start Up", u"", u""};
    EXPECT_EQ(EnumToStrings(Names), FromArray);
}

TEST(MakeIdentifier, KeepsLettersAndDigitsAndStartsWithALetter) {
    // Characters other than ASCII letters, digits and the underscore are dropped first, and "N" is
    // put in front only if the rest is empty or starts with a digit. The row with U+0161 and
    // U+0130 has the low bytes of "a" and "0", which must not let them through.
    const std::vector<std::pair<std::u16string, std::u16string>> Rows = {
        {u"3 Mile-Road", u"N3MileRoad"},
        {u"", u"N"},
        {u"--", u"N"},
        {u"_x", u"_x"},
        {u"a1", u"a1"},
        {u"1", u"N1"},
        {u"Žluťák", u"luk"},
        {u"é", u"N"},
        {u"\u0161\u0130", u"N"},
        {u"New York", u"NewYork"},
    };
    for (const auto& [S, Expected] : Rows)
        EXPECT_EQ(MakeIdentifier(S), Expected);
}

TEST(StringHash, MatchesTheMultiplyBy31Hash) {
    // Reference values of the same recurrence as Java's String.hashCode, read as unsigned.
    const std::vector<std::pair<std::u16string, std::uint32_t>> Rows = {
        {u"", 0},
        {u"A", 65},
        {u"Aa", 2112},
        {u"BB", 2112},
        {u"hello", 99162322},
        {u"polygenelubricants", 0x80000000u},
        {u"\uFFFF", 0xFFFF},
    };
    for (const auto& [S, Expected] : Rows)
        EXPECT_EQ(StringHash(S), Expected) << testing::PrintToString(S);
}

} // namespace
