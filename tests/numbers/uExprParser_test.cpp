/*
 * Checks the expression parser from the bottom up: first the tokens that ReadInput yields, then
 * the values and node trees of whole expressions, then the bounded reads and the helpers that walk
 * a text. Most tests are tables of input, expected result and expected message text. The usual
 * pattern creates a message collector, runs a parser inside an inner block and compares the
 * collected text after that block, so that messages given up to the parser's destruction count
 * too. An empty expected text therefore demands a silent parse.
 */
#include "numbers/uExprParser.h"
#include "numbers/uNamespace.h"
#include "numbers/uOutputFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each UTF-16 unit from 128 up becomes '?', so texts that differ only in such characters compare
// equal here; the token kind has to tell them apart.
std::string Utf8(std::u16string_view Text) {
    std::string S;
    for (char16_t C : Text)
        S += C < 128 ? char(C) : '?';
    return S;
}

// Values read from decimal digits: within a few units of the last place of the extended
// type, infinities exactly.
constexpr long double NumberTolerance = 1e-18L;

::testing::AssertionResult Near(long double Got, long double Want,
                                long double Tolerance = NumberTolerance) {
    // The equality test lets equal infinities pass, whose difference is NaN. A wanted 0 is matched
    // by 0 alone, since the tolerance is relative.
    if (Got == Want || std::fabs(Got - Want) <= Tolerance * std::fabs(Want))
        return ::testing::AssertionSuccess();
    // The values are narrowed to double for the message, so a miss of a few units in the last
    // extended place can print as two equal numbers.
    return ::testing::AssertionFailure() << "got " << double(Got) << ", want " << double(Want);
}

// Value stays 0 for tokens that are not numbers, and ExpectTokens compares it for them as well:
// the parser must not carry the last number over into the next token.
struct TToken {
    TInput Kind;
    std::u16string Id;
    long double Value = 0;
};

struct TTokenCase {
    std::u16string Text;
    std::vector<TToken> Tokens; // up to and including itEOI
    std::function<void(TExprParser&)> Setup = nullptr;
    std::u16string Messages = u""; // the collector's text after the parser is gone
};

// Each case gets its own parser and collector, so no setting or message passes from one case to
// the next.
void ExpectTokens(const TTokenCase& C) {
    SCOPED_TRACE("text \"" + Utf8(C.Text) + "\"");
    TParserMessages M;
    {
        // The collector is declared outside this block because the parser holds a pointer to it
        // and must go first.
        TExprParser P(C.Text);
        P.Messages = &M;
        P.DecimalSep = u".";
        P.ThousandSep = u",";
        // Setup runs after the default separators so that a case can replace them, and before the
        // first ReadInput so that its settings apply from the first token on.
        if (C.Setup) C.Setup(P);
        for (const TToken& T : C.Tokens) {
            P.ReadInput();
            EXPECT_EQ(P.InputType, T.Kind) << "token " << Utf8(T.Id);
            EXPECT_EQ(Utf8(P.Id), Utf8(T.Id));
            EXPECT_TRUE(Near(P.InReal, T.Value)) << Utf8(T.Id);
        }
    }
    EXPECT_EQ(Utf8(M.ToString()), Utf8(C.Messages));
}

const TToken EOI{itEOI, u""};

// Fractions, percentages and times also arrive as itInteger; InReal holds the value. Parts joined
// by colons count in sixties: "1:30:00" is (1 * 60 + 30) * 60 = 5400, and "1.5:30" is 90 + 30 =
// 120. In "#12" the base is 2 and the digit 2 still counts: 1 * 2 + 2 = 4.
TEST(ExprParserTokens, Numbers) {
    // With "," as the group separator "1,5" is 15, while the blank in "1, 5" splits it into three
    // tokens. A second decimal point is dropped, so "1.2.3" is 1.23. An exponent without digits
    // stays in the Id but changes nothing. Too large an exponent gives 1e4932 and a message;
    // "2e4932", whose exponent still fits, keeps its mantissa 2 and gives another message.
    const TTokenCase Cases[] = {
        {u"", {EOI}},
        {u"  12  ", {{itInteger, u"12", 12}, EOI}},
        {u"$ff", {{itInteger, u"$ff", 255}, EOI}},
        {u"0x1F", {{itInteger, u"0x1F", 31}, EOI}},
        {u"0o17", {{itInteger, u"0o17", 15}, EOI}},
        {u"#101", {{itInteger, u"#101", 5}, EOI}},
        {u"#12", {{itInteger, u"#12", 4}, EOI}}, // any digit counts in any base
        {u"012", {{itInteger, u"012", 12}, EOI}},
        {u"1e3", {{itInteger, u"1e3", 1000}, EOI}},
        {u"1E-3", {{itInteger, u"1E-3", 0.001L}, EOI}},
        {u"2.5e", {{itInteger, u"2.5e", 2.5}, EOI}},
        {u"50%", {{itInteger, u"50%", 0.5}, EOI}},
        {u"1:30", {{itInteger, u"1:30", 90}, EOI}},
        {u"1:30:00", {{itInteger, u"1:30:00", 5400}, EOI}},
        {u"1.5:30", {{itInteger, u"1.5:30", 120}, EOI}},
        {u"14.4167", {{itInteger, u"14.4167", 14.4167L}, EOI}},
        {u"1.2.3", {{itInteger, u"1.2.3", 1.23L}, EOI}},
        {u"1,5", {{itInteger, u"1,5", 15}, EOI}},
        {u"1, 5", {{itInteger, u"1", 1}, {itComma, u","}, {itInteger, u"5", 5}, EOI}},
        {u"$-1F", {{itInteger, u"$-1F", -31}, EOI}},
        {u"1ex", {{itInteger, u"1e", 1}, {itIdent, u"x"}, EOI}},
        {u"12ab", {{itInteger, u"12", 12}, {itIdent, u"ab"}, EOI}},
        {u"1e5000",
         {{itInteger, u"1e5000", 1e4932L}, EOI},
         nullptr,
         u"[Error] (1, 7..7): Exponent out of range."},
        {u"2e4932",
         {{itInteger, u"2e4932", 2}, EOI},
         nullptr,
         u"[Error] (1, 7..7): Value out of range."},
        {u"9e4931", {{itInteger, u"9e4931", 9e4931L}, EOI}},
        // A group separator that is a full stop leaves "," as the only decimal separator.
        {u"1.234,5",
         {{itInteger, u"1.234,5", 1234.5L}, EOI},
         [](TExprParser& P) {
             P.DecimalSep = u",";
             P.ThousandSep = u".";
         }},
        {u"1 234,5",
         {{itInteger, u"1 234,5", 1234.5L}, EOI},
         [](TExprParser& P) {
             // As the group separator, the blank no longer ends the number: "1 234,5" is one token
             // of 1234.5.
             P.DecimalSep = u",";
             P.ThousandSep = u" ";
         }},
        {u"1.5",
         {{itInteger, u"1", 1}, {itPeriod, u"."}, {itInteger, u"5", 5}, EOI},
         [](TExprParser& P) {
             // With no decimal separator and FloatNumber off, the full stop is a token of its own
             // and "1.5" falls into three.
             P.DecimalSep = u"";
             P.FloatNumber = false;
         }},
    };
    for (const TTokenCase& C : Cases)
        ExpectTokens(C);
}

// Two-character symbols win over their first character: "**" and ":=" are single tokens, while the
// ":" in "d:e" stands alone. A character that fits no class comes out as itEmpty, one token each,
// and reading goes on behind it.
TEST(ExprParserTokens, SymbolsAndIdentifiers) {
    // The settings shift where tokens end. MaxIdentSize 3 splits "abcdef" into two identifiers
    // instead of cutting it. A ctLastLetter character still belongs to the identifier it ends,
    // hence "ab.". With '#' as ctIllegal, "#65" and "#$42" are character codes, 65 for A and
    // hexadecimal 42 = 66 for B. LetterCharTable takes "-", "." and "$" into identifiers, yet
    // "12x" still starts with a number.
    const TTokenCase Cases[] = {
        {u"a**b^c:=d:e",
         {{itIdent, u"a"},
          {itPower2, u"**"},
          {itIdent, u"b"},
          {itPower, u"^"},
          {itIdent, u"c"},
          {itAssign, u":="},
          {itIdent, u"d"},
          {itColon, u":"},
          {itIdent, u"e"},
          EOI}},
        {u"!\"%()[]{}<>=,;.+-*/\u00AC",
         {{itExclamation, u"!"},
          {itQuote, u"\""},
          {itPercent, u"%"},
          {itLeftParenthesis, u"("},
          {itRightParenthesis, u")"},
          {itLeftSquareBracket, u"["},
          {itRightSquareBracket, u"]"},
          {itLeftCurlyBracket, u"{"},
          {itRightCurlyBracket, u"}"},
          {itLess, u"<"},
          {itGreater, u">"},
          {itEqual, u"="},
          {itComma, u","},
          {itSemicolon, u";"},
          {itPeriod, u"."},
          {itPlus, u"+"},
          {itMinus, u"-"},
          {itMul, u"*"},
          {itDiv, u"/"},
          {itNotSign, u"\u00AC"},
          EOI}},
        {u"14\u00B0 ?\u4E2D",
         {{itInteger, u"14", 14},
          {itEmpty, u"\u00B0"},
          {itEmpty, u"?"},
          {itEmpty, u"\u4E2D"},
          EOI}},
        {u"_a1 b2", {{itIdent, u"_a1"}, {itIdent, u"b2"}, EOI}},
        {u"abcdef",
         {{itIdent, u"abc"}, {itIdent, u"def"}, EOI},
         [](TExprParser& P) { P.MaxIdentSize = 3; }},
        {u"ab.cd",
         {{itIdent, u"ab."}, {itIdent, u"cd"}, EOI},
         [](TExprParser& P) { P.CharTable[u'.'] = ctLastLetter; }},
        {u"#65#$42x",
         {{itChar, u"A"}, {itChar, u"B"}, {itIdent, u"x"}, EOI},
         [](TExprParser& P) { P.CharTable[u'#'] = ctIllegal; }},
        {u"a-b.c 12x\t$z",
         {{itIdent, u"a-b.c"}, {itInteger, u"12", 12}, {itIdent, u"x"}, {itIdent, u"$z"}, EOI},
         [](TExprParser& P) { P.LetterCharTable(); }},
        // A class table that sends a character to the number reader that no number starts
        // with still moves on.
        {u"&1",
         {{itInteger, u"&", 0}, {itInteger, u"1", 1}, EOI},
         [](TExprParser& P) { P.CharTable[u'&'] = ctNumberPrefix; }},
    };
    for (const TTokenCase& C : Cases)
        ExpectTokens(C);
}

// A doubled quote stands for one quote, and a string of one character is itChar, not itString. A
// string broken off by a line end is reported and dropped, so the next token is the 7; one broken
// off by the end of the text is still delivered. A quote inside a comment opens no string.
TEST(ExprParserTokens, StringsCommentsAndLineEnds) {
    auto Strings = [](TExprParser& P) { P.EnableString = true; };
    // Enables all three comment forms: braces, "(* *)" and "//" up to the line end. With
    // EnableReturn set as well, the line end behind a "//" comment still gives an itReturn.
    auto Marks = [](TExprParser& P) { P.EnableMarks = true; };
    const TTokenCase Cases[] = {
        {u"'it''s' 'a' ''", {{itString, u"it's"}, {itChar, u"a"}, {itString, u""}, EOI}, Strings},
        {u"'a{b}c'",
         {{itString, u"abc"}, EOI}, // marks are dropped from a string
         [](TExprParser& P) { P.EnableString = P.EnableMarks = true; }},
        {u"'ab\n7",
         {{itInteger, u"7", 7}, EOI},
         Strings,
         u"[Error] (1, 2..4): Unterminated string"},
        {u"'ab",
         {{itString, u"ab"}},
         Strings,
         u"[Error] (1, 2..4): Line too long, unused chars\r\n"
         u"[Error] (1, 2..4): Unexpected end of file in comment started on line %1"},
        {u"'ab'", {{itEmpty, u"'"}, {itIdent, u"ab"}, {itEmpty, u"'"}, EOI}},
        {u"1 {a} 2 (* b *) 3 // c\n4",
         {{itInteger, u"1", 1},
          {itInteger, u"2", 2},
          {itInteger, u"3", 3},
          {itInteger, u"4", 4},
          EOI},
         Marks},
        {u"{'} 5",
         {{itInteger, u"5", 5}, EOI},
         [](TExprParser& P) { P.EnableString = P.EnableMarks = true; }},
        {u"1 {open",
         {{itInteger, u"1", 1}, EOI},
         Marks,
         u"[Error] (1, 8..8): Unexpected end of file in comment started on line %1"},
        {u"1\r\n2\n\n3",
         {{itInteger, u"1", 1},
          {itReturn, u""},
          {itInteger, u"2", 2},
          {itReturn, u""},
          {itReturn, u""},
          {itInteger, u"3", 3},
          EOI},
         [](TExprParser& P) { P.EnableReturn = true; }},
        {u"1 // c\n2",
         {{itInteger, u"1", 1}, {itReturn, u""}, {itInteger, u"2", 2}, EOI},
         [](TExprParser& P) { P.EnableReturn = P.EnableMarks = true; }},
        {u"1  \t2 3",
         {{itInteger, u"1", 1},
          {itSpaceTab, u" "},
          {itInteger, u"2", 2},
          {itSpaceTab, u" "},
          {itInteger, u"3", 3},
          EOI},
         [](TExprParser& P) { P.EnableSpace = 2; }},
        // A second blank or line end in a row ends the token as itEmpty.
        {u"1 2  3\n\n4",
         {{itInteger, u"1", 1},
          {itInteger, u"2", 2},
          {itEmpty, u""},
          {itInteger, u"3", 3},
          {itEmpty, u""},
          {itInteger, u"4", 4},
          EOI},
         [](TExprParser& P) { P.EnableSpace = 1; }},
    };
    for (const TTokenCase& C : Cases)
        ExpectTokens(C);
}

TEST(ExprParserTokens, LinesAreCounted) {
    std::u16string Text = u"1\r\n2\r3\n\n4";
    TExprParser P(Text);
    std::vector<int> Lines;
    for (P.ReadInput(); P.InputType != itEOI; P.ReadInput())
        Lines.push_back(P.LineIndex());
    EXPECT_EQ(Lines, (std::vector<int>{0, 1, 2, 4}));
}

// The value of Text read by ReadFA with the widest bounds, and the collector's text.
struct TReading {
    long double Value;
    std::string Messages;
};

TReading Read(std::u16string_view Text) {
    TParserMessages M;
    long double Value;
    {
        TExprParser P(Text);
        P.Messages = &M;
        // These separators decide some grammar cases: "sum(1,2)" has the single argument 12, while
        // "sum(1, 2)" has two and gives 3.
        P.DecimalSep = u".";
        P.ThousandSep = u",";
        // TokenFloat fetches the first token itself, so no ReadInput comes before it.
        Value = P.TokenFloat();
    }
    return {Value, Utf8(M.ToString())};
}

// Power binds tighter than a leading minus, so "-2^2" is -4. Only one power or factorial follows
// an operand: "2^3^2" stops at 8 and reports the rest as unused. Any closing bracket fits any
// opening one. "and" and the not sign work on bits: 6 and 3 is 2, and the complement of 0 is -1.
TEST(ExprParserGrammar, ExpressionsAndTheirMessages) {
    // A sign cannot follow an operator directly. The missing operand is reported and the results
    // are those of a 0 in its place: "3*-2" gives 3 * 0 - 2 = -2. A text that begins with "max" is
    // read as the upper bound, 1.1e4932, which leaves the "(" unused; the "0+" in front makes it
    // the function.
    struct Case {
        std::u16string Text;
        long double Value;
        std::string Messages;
    } Cases[] = {
        {u"14+25/60", 14 + 25 / 60.0L, ""},
        {u"2*PI", 2 * 3.1415926535897932385L, ""},
        {u"-5", -5, ""},
        {u"-2^2", -4, ""},
        {u"2^(-1)", 0.5, ""},
        {u"2**10", 1024, ""},
        {u"5!", 120, ""},
        {u"(1+2]", 3, ""},
        {u"{1+2)*[3]", 9, ""},
        {u"1 < 2 + 3", 4, ""}, // one level, from the left: (1 < 2) + 3
        {u"3 = 3 - 1", 0, ""},
        {u"2 <= 2", 1, ""},
        {u"3 >= 4", 0, ""},
        {u"\u00AC0", -1, ""},
        {u"7 mod 2", 1, ""},
        {u"6 and 3", 2, ""},
        {u"2 max 5 * 2", 10, ""},
        {u"sum(1 2 3)", 6, ""},
        {u"1 + SUM(1;2;3)", 7, ""},
        {u"sum(1,2)", 12, ""},
        {u"sum(1, 2)", 3, ""},
        {u"sum(1, \u00B0 2)", 3, ""},
        {u"PI/4", 3.1415926535897932385L / 4, ""},
        {u"sin(PI/2)", 1, ""},
        {u"0+max(3; 7)", 7, ""},
        {u"1/0", INFINITY, "[Error] (1, 4..4): Value INF out of range -1.1E4932..1.1E4932"},
        {u"5!!", 120, "[Error] (1, 3..4): Line too long, unused chars"},
        {u"2^3^2", 8, "[Error] (1, 4..5): Line too long, unused chars"},
        {u"14 25", 14, "[Error] (1, 4..6): Line too long, unused chars"},
        {u"3*-2", -2, "[Error] (1, 3..4): Expression expected but '-' found"},
        {u"2+-3", -1, "[Error] (1, 3..4): Expression expected but '-' found"},
        {u"2^-1", 0, // 2^none is 2^0, then "-1" subtracts
         "[Error] (1, 3..4): Expression expected but '-' found"},
        {u"(1+2", 3, "[Error] (1, 5..5): ')' expected but '' found"},
        {u"()", 0, "[Error] (1, 2..3): Expression expected but '' found"},
        {u"1<>2", 0, "[Error] (1, 3..4): Expression expected but '>' found"},
        {u"abc", 0, "[Error] (1, 1..4): Undeclared identifier 'abc'"},
        {u"sin 1", 0,
         "[Error] (1, 5..6): Illegal number of parameters (0)\r\n"
         "[Error] (1, 5..6): Line too long, unused chars"},
        {u"max(3; 7", 1.1e4932L, "[Error] (1, 4..5): Line too long, unused chars"},
        {u"0+max(3; 7", 7, "[Error] (1, 11..11): '')', ',' or expression' expected but '' found"},
        {u"sum(1 * 2)", 2, ""},
        {u"sum(1 ) 2)", 1, "[Error] (1, 9..10): Line too long, unused chars"},
        {u"sum(*)", 0, "[Error] (1, 5..6): Expression expected but '*' found"},
        {u"1 +", 1, "[Error] (1, 4..4): Expression expected but '' found"},
    };
    // Message positions are columns counted from 1 with the end exclusive: in "14 25" the unused
    // 25 is at 4..6.
    for (const Case& C : Cases) {
        const TReading R = Read(C.Text);
        EXPECT_EQ(R.Messages, C.Messages) << Utf8(C.Text);
        // Infinities are held at the upper bound.
        EXPECT_TRUE(Near(R.Value, std::isinf(C.Value) ? 1.1e4932L : C.Value)) << Utf8(C.Text);
    }
}

// Operation holds at most 15 characters of a function's name, so the 16-character name loses its
// last letter. Brackets leave no node of their own: the factorial's argument is the comparison
// itself.
TEST(ExprParserGrammar, NodesNameTheirFunctions) {
    static const char16_t* const LongName = u"LongFunctionName"; // 16 characters
    // The function has to be registered before the text is parsed; the test does not remove it
    // afterwards.
    AddFunction(
        "Test", "LongFunctionName", [](const TVector& A) { return A; }, "");
    std::u16string Text = std::u16string(LongName) + u"(2) - (1 < 2)!";
    TExprParser P(Text);
    // Unlike TokenFloat, NodeE starts from the current token, so the first one must be read
    // beforehand.
    P.ReadInput();
    PNode Root = P.NodeE(nullptr);
    // ASSERT rather than EXPECT here and for the argument counts, because the lines below
    // dereference the node and index its arguments.
    ASSERT_NE(Root, nullptr);
    EXPECT_EQ(Root->Operation, "Minus");
    ASSERT_EQ(Root->Args.size(), 2u);
    EXPECT_EQ(Root->Args[0]->Operation, "LongFunctionNam");
    EXPECT_EQ(Root->Args[1]->Operation, "fact");
    ASSERT_EQ(Root->Args[1]->Args.size(), 1u);
    EXPECT_EQ(Root->Args[1]->Args[0]->Operation, "Less");
}

// Four ways to grow a deep tree: nested brackets, stacked prefix operators, a long chain of sums
// and nested calls. A chain counts because each "+" takes the whole sum so far as its left
// operand, so 5000 of them nest as deeply as 5000 brackets would.
TEST(ExprParserGrammar, RefusesTreesTooDeepToEvaluate) {
    const std::u16string Texts[] = {
        std::u16string(5000, u'(') + u"1" + std::u16string(5000, u')'),
        std::u16string(5000, u'\u00AC') + u"1",
        u"1" +
            [] {
                std::u16string S;
                for (int I = 0; I < 5000; ++I)
                    S += u"+1";
                return S;
            }(),
        [] {
            std::u16string S;
            for (int I = 0; I < 5000; ++I)
                S += u"sum(";
            return S + u"1";
        }(),
    };
    for (const std::u16string& Text : Texts) {
        const TReading R = Read(Text);
        EXPECT_EQ(R.Messages.rfind("[Error] (1, ", 0), 0u);
        // A search instead of a comparison, because other messages may stand beside this one.
        EXPECT_NE(R.Messages.find("Expression nested too deeply."), std::string::npos);
    }
    // Within the limit the sum is whole.
    std::u16string Sum = u"0";
    for (int I = 0; I < 900; ++I)
        Sum += u"+1";
    EXPECT_EQ(Read(Sum).Value, 900);
}

TEST(ExprParserReads, BoundedReads) {
    // Runs one read on a fresh parser and returns its value with the messages. The separators are
    // left as the parser sets them, unlike in Read.
    auto ReadWith = [](std::u16string_view Text, auto Reading) {
        TParserMessages M;
        long double Value;
        {
            TExprParser P(Text);
            P.Messages = &M;
            Value = Reading(P);
        }
        return std::make_pair(Value, Utf8(M.ToString()));
    };
    // The arguments are minimum, default and maximum. Halves round to the even neighbour, so 2.5
    // gives 2 and 3.5 gives 4; an empty text gives the default 3; and -11 is held at -10 with a
    // message.
    auto SG = [](TExprParser& P) { return P.ReadSG(-10, 3, 10); };
    EXPECT_EQ(ReadWith(u"2.5", SG).first, 2);
    EXPECT_EQ(ReadWith(u"3.5", SG).first, 4);
    EXPECT_EQ(ReadWith(u"", SG).first, 3);
    EXPECT_EQ(ReadWith(u"-11", SG),
              std::make_pair(-10.0L, std::string("[Error] (1, 4..4): Value "
                                                 "-11 out of range -10..10")));
    EXPECT_EQ(ReadWith(u"1e10", [](TExprParser& P) { return P.TokenInt(); }).first, 2147483647);
    // The parts count from the right as seconds, minutes, hours and days, and the result is in
    // milliseconds: "1:30" is 90 s = 90000. Of five parts the leftmost adds nothing. An empty text
    // gives 0, not the default 77.
    auto Ms = [](TExprParser& P) { return P.ReadMs(0, 77, 4294967295u); };
    EXPECT_EQ(ReadWith(u"", Ms).first, 0);
    EXPECT_EQ(ReadWith(u"1:30", Ms).first, 90000);
    EXPECT_EQ(ReadWith(u"1 :30", Ms).first, 90000);
    EXPECT_EQ(ReadWith(u"1 : 2 : 3 : 4 : 5", Ms).first,
              (2 * 86400 + 3 * 3600 + 4 * 60 + 5) * 1000.0L);
    // A negative sum is a large unsigned value.
    EXPECT_EQ(ReadWith(u"$-5", Ms).first, 4294962296.0L);
    // The wrap to unsigned comes before the range check: -5000 becomes 4294967296 - 5000 =
    // 4294962296, which is held at the maximum and not at 0.
    EXPECT_EQ(ReadWith(u"$-5", [](TExprParser& P) { return P.ReadMs(0, 0, 100000); }),
              std::make_pair(100000.0L, std::string("[Error] (1, 4..4): Value 4294962296 out "
                                                    "of range 0..100000")));
    EXPECT_EQ(ReadWith(u"1 : x", Ms),
              std::make_pair(1000.0L, std::string("[Error] (1, 5..6): Expression expected but '' "
                                                  "found\r\n[Error] (1, 5..6): Line too long, "
                                                  "unused chars")));
    EXPECT_EQ(ReadWith(u"90", [](TExprParser& P) { return P.ReadMs(0, 0, 60000); }).first, 60000);

    // ReadSGFast works on the characters without a ReadInput. It passes over blanks, the two minus
    // signs cancel out, and it stops at index 6, right behind "12".
    std::u16string Text = u" \t--12abc+3";
    TExprParser P(Text);
    EXPECT_EQ(P.ReadSGFast(-100, 0, 100), 12);
    EXPECT_EQ(P.SourcePos(), 6);
    EXPECT_EQ(P.ReadSGFast(-100, 0, 5), 0); // "abc" holds no digits
    // The failed read left the position at 6, so skipping 4 lands on the final "3", which is then
    // held at the maximum 2.
    P.Skip(4);
    EXPECT_EQ(P.ReadSGFast(-100, 0, 2), 2);
    EXPECT_EQ(P.SourcePos(), P.BufferSize());
}

// Numbers in messages are rounded to 15 significant digits. Up to 15 integer digits are written
// out, while 1e15 needs 16 and takes the exponent form; among the small values 0.00001 is still
// plain and 1.5E-6 is not.
TEST(ExprParserReads, RangeMessagesWriteFifteenDigits) {
    struct Case {
        std::u16string Text;
        long double Min, Max;
        std::string Message;
    } Cases[] = {
        {u"2000", -1000, 1000, "Value 2000 out of range -1000..1000"},
        {u"1000.5", -1000, 1000, "Value 1000.5 out of range -1000..1000"},
        {u"1e20", 0, 1e15L, "Value 1E20 out of range 0..1E15"},
        {u"1.5e-6", 0.00001L, 1, "Value 1.5E-6 out of range 0.00001..1"},
        {u"999999999999999", 0, 1, "Value 999999999999999 out of range 0..1"},
        {u"0.1234567890123456", 1, 2, "Value 0.123456789012346 out of range 1..2"},
        {u"-1e4932", -1.1e4932L, 1.1e4932L, ""},
        {u"1/0", -1.1e4932L, 1.1e4932L, "Value INF out of range -1.1E4932..1.1E4932"},
    };
    for (const Case& C : Cases) {
        TParserMessages M;
        {
            TExprParser P(C.Text);
            P.Messages = &M;
            P.ReadFA(C.Min, 0, C.Max);
        }
        // Text is the bare message without the severity and position that ToString puts in front.
        // The count is checked first because a value within its bounds leaves no message to index.
        const std::string Got = M.Count() ? Utf8(M.Messages()[0].Text) : "";
        EXPECT_EQ(Got, C.Message) << Utf8(C.Text);
    }
}

// Walks one text from start to end, so every call depends on where the previous one stopped. The
// token readers consume their token and leave the next one current; Compare, Skip and the ReadTo
// calls work on the characters behind it.
TEST(ExprParserReads, ReadingServices) {
    TParserMessages M;
    {
        std::u16string Text = u"key = 'v' ; 12 x\r\nrest of line\nnext:a|b\r\nc|END tail";
        TExprParser P(Text);
        P.Messages = &M;
        P.EnableString = true;
        P.EnableReturn = true;
        P.ReadInput();
        EXPECT_EQ(P.GetStr(), u"key");
        EXPECT_TRUE(P.ReadInputType(itEqual));
        // A string of one character is an itChar token, and ReadConstS accepts it as a string
        // constant.
        P.ReadConstS();
        P.ReadSemicolon();
        EXPECT_EQ(P.GetInt(), 12);
        EXPECT_EQ(P.GetInt(), 0); // "x" is no integer: message, then read on
        // NextLine expects the line end to be current, which holds because the failed GetInt moved
        // past the "x".
        P.NextLine();
        EXPECT_EQ(P.Id, u"rest");
        // SkipLine stops on the line end itself, yet LineIndex already counts the line that
        // follows, hence 2.
        P.SkipLine();
        EXPECT_EQ(P.InputType, itReturn);
        EXPECT_EQ(P.LineIndex(), 2);
        P.ReadInput();
        EXPECT_EQ(P.Id, u"next");
        EXPECT_TRUE(P.Compare(u":a"));
        EXPECT_FALSE(P.Compare(u"b"));
        P.Skip(2);
        P.ReadToChar(u'|');
        EXPECT_EQ(P.Id, u"b\r\nc");
        // The line end inside the text taken by ReadToChar is counted as well.
        EXPECT_EQ(P.LineIndex(), 3);
        P.ReadToString(u"END");
        EXPECT_EQ(P.Id, u"");
        P.SkipBlanks();
        // The search text does not occur, so the rest of the buffer becomes the Id and the end of
        // the text is reported.
        P.ReadToString(u"none");
        EXPECT_EQ(P.Id, u"tail");
        EXPECT_GT(P.BufferIndex(), P.BufferSize());
    }
    EXPECT_EQ(Utf8(M.ToString()), "[Error] (1, 16..17): 'Integer' expected but 'x' found\r\n"
                                  "[Error] (4, 8..12): Statement expected but end of file found\r\n"
                                  "[Error] (4, 8..12): Line too long, unused chars");

    std::u16string Text = u"a b\r\nc d";
    TExprParser P(Text);
    P.ReadInput();
    // Skips the "b" and makes the first token of the next line current, even though EnableReturn
    // was not set.
    P.ReadToNewLine();
    EXPECT_EQ(P.Id, u"c");
    EXPECT_EQ(P.LineIndex(), 1);
}

// Each expecting reader reports the mismatch and leaves "x" current, which is why the messages up
// to NextLine's carry the same position 1..2.
TEST(ExprParserReads, ServiceMessagesDoNotConsume) {
    TParserMessages M;
    {
        std::u16string Text = u"x";
        TExprParser P(Text);
        P.Messages = &M;
        P.ReadInput();
        P.ReadConstS();
        P.ReadSemicolon();
        P.ReadCommaSemicolon();
        P.ReadPeriod();
        P.ReadColon();
        EXPECT_FALSE(P.ReadInputType(itComma));
        // NextLine reports the missing line end but reads on all the same, so the end of the text
        // is current and GetIntE gives 0 with a message at 2..2.
        P.NextLine();
        EXPECT_EQ(P.InputType, itEOI);
        EXPECT_EQ(P.GetIntE(), 0);
    }
    EXPECT_EQ(Utf8(M.ToString()),
              "[Error] (1, 1..2): string constant expected but identifier '' found\r\n"
              "[Error] (1, 1..2): ';' expected but '' found\r\n"
              "[Error] (1, 1..2): ',' or ';' expected but identifier 'x' found\r\n"
              "[Error] (1, 1..2): '.' expected but 'x'\r\n"
              "[Error] (1, 1..2): ':' expected but 'x' found\r\n"
              "[Error] (1, 1..2): ',' expected but 'x' found\r\n"
              "[Error] (1, 1..2): 'end of line' expected but 'x' found\r\n"
              "[Error] (1, 2..2): 'Integer' expected but '' found");
}

} // namespace
