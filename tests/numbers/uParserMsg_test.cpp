/*
 * Checks how parser messages are numbered, formatted, limited and shown. Some tests fill a
 * TParserMessages by hand with Add; others attach it to a TExprParser through its Messages
 * pointer, and AddMes then takes the position from the token read last, so the ReadInput calls
 * before it decide where the message lands. Lines and columns go in counted from zero and come out
 * counted from one, with the digit groups of the English DisplaySettings.
 */
#include "numbers/uExprParser.h"
#include "numbers/uOutputFormat.h"
#include "numbers/uParserMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each code unit is narrowed to one char, so a text with U+20AC would come out mangled; the table
// test with that character compares u16string values instead.
std::string Utf8(const std::u16string& Text) {
    return std::string(Text.begin(), Text.end()); // the texts here are plain ASCII
}

// DisplaySettings outlives a single test. Setting it before and after each one keeps expectations
// such as "1,234" valid and hands later tests a known state.
class ParserMessages : public ::testing::Test {
  protected:
    void SetUp() override { DisplaySettings = EnglishDisplaySettings(); }
    void TearDown() override { DisplaySettings = EnglishDisplaySettings(); }
};

TEST_F(ParserMessages, LinesCountFromOneAndGroupLargeNumbers) {
    TParserMessages M;
    EXPECT_EQ(M.ToString(), u"");
    M.Add(0, 0, 4, 4, u"Value 2000 out of range -1000..1000", mlError);
    M.Add(0, 1233, 0, 2, u"Compilation terminated; too many errors", mlFatalError);
    EXPECT_EQ(M.ToString(),
              u"[Error] (1, 5..5): Value 2000 out of range -1000..1000\r\n"
              u"[Fatal Error] (1,234, 1..3): Compilation terminated; too many errors");
    std::vector<std::u16string> Lines{u"old"};
    // ToStrings replaces the content of the vector instead of appending: "old" is gone and two
    // lines remain.
    M.ToStrings(Lines);
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[1], u"[Fatal Error] (1,234, 1..3): Compilation terminated; too many errors");
}

TEST_F(ParserMessages, TableTextsGetTheirParameters) {
    struct Case {
        TParserMesId Id;
        std::vector<std::u16string_view> Params;
        std::u16string Text;
    } Cases[] = {
        {meUndeclaredIdentifier, {u"abc"}, u"Undeclared identifier 'abc'"},
        {meExpectedButFound, {u")", u""}, u"')' expected but '' found"},
        // One pass: a parameter's own "%2" is not replaced again.
        {meCaseMishmash, {u"%2", u"x"}, u"Identifier '%2' case mishmash 'x'"},
        // Without parameters the places stay visible.
        {meOpenComment, {}, u"Unexpected end of file in comment started on line %1"},
        {meIdentifierRedeclared, {u"a"}, u"Identifier redeclared: 'a"},
        {meOverloadMissing,
         {u"f"},
         u"Previous declaration of 'f' was not marked width then 'overload' directive'"},
        {meIllegalCharacter, {u"?"}, u"Illegal character in input file: '?' ($3F)"},
        {meIllegalCharacter, {u"\u20AC"}, u"Illegal character in input file: '\u20AC' ($2,0AC)"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(ParserMessageText(C.Id, C.Params), C.Text) << int(C.Id);
        // The code of an illegal character is written in hexadecimal, U+20AC as $2,0AC with groups
        // of three digits. Base 10 has to be in force again afterwards, or later numbers would
        // come out wrong.
        EXPECT_EQ(NumericBase(), 10);
    }
    // The message ids index this table, so its length and the position of its entries have to stay
    // in step with them.
    EXPECT_EQ(ParserMessageTable.size(), 51u);
    EXPECT_EQ(ParserMessageTable[meTerminatedByUser], u"Compile terminated by user");
}

TEST_F(ParserMessages, ShowAndClearShowsOneErrorWithTheWholeList) {
    TRecordingPresenter Presenter;
    TScopedPresenter Scope(Presenter);
    TParserMessages M;
    M.ShowAndClear(u"places.csv");
    EXPECT_TRUE(Presenter.Messages.empty());
    M.Add(0, 2, 0, 3, u"A", mlError);
    M.ShowAndClear(u"places.csv");
    // B arrives after the first call has emptied the list. If A were still there, the second
    // message would carry both lines.
    M.Add(0, 0, 0, 0, u"B", mlWarning);
    M.ShowAndClear(u"");
    ASSERT_EQ(Presenter.Messages.size(), 2u);
    EXPECT_EQ(Presenter.Messages[0].MsgType, mlError);
    EXPECT_EQ(Presenter.Messages[0].Text, u"Parsing file %1");
    EXPECT_EQ(Presenter.Messages[0].Param,
              std::vector<std::u16string>{u"places.csv\n[Error] (3, 1..4): A"});
    EXPECT_EQ(Presenter.Messages[1].Text, u"Parsing\n%1");
    EXPECT_EQ(Presenter.Messages[1].Param, std::vector<std::u16string>{u"[Warning] (1, 1..1): B"});
    EXPECT_EQ(M.Count(), 0);
}

TEST_F(ParserMessages, AddMesPlacesTheMessageAtTheCurrentToken) {
    TParserMessages M;
    {
        TExprParser P(u"");
        P.Messages = &M;
        P.AddMes(meEmptyCommand);
        P.ReadInput();
    }
    {
        // The pair \r\n counts as one line break, so abc is on the second line. It fills columns 3
        // to 5, and the printed range 3..6 ends one past its last character.
        std::u16string Text = u"1\r\n  abc def";
        TExprParser P(Text);
        P.Messages = &M;
        P.ReadInput();
        P.ReadInput();
        P.AddMes(meUndeclaredIdentifier, {P.Id});
        while (P.InputType != itEOI)
            P.ReadInput();
    }
    EXPECT_EQ(Utf8(M.ToString()), "[Error] (1, 1..1): Empty command\r\n"
                                  "[Error] (2, 3..6): Undeclared identifier 'abc'");
}

TEST_F(ParserMessages, ALimitKeepsTheFirstEntriesAndCountsTheRest) {
    // A limit of 0 keeps everything. With limit 3 and 3002 messages, three are kept and the last
    // line counts the other 2,999.
    struct Case {
        int Limit;
        int Added;
        int Kept;
        std::string Last; // the last line of ToString
    } Cases[] = {
        {0, 150, 150, "[Error] (150, 1..1): m"},
        {100, 100, 100, "[Error] (100, 1..1): m"},
        {100, 101, 100, "and 1 more"},
        {3, 3002, 3, "and 2,999 more"},
    };
    for (const Case& C : Cases) {
        TParserMessages M;
        M.SetLimit(C.Limit);
        for (int I = 0; I < C.Added; ++I) {
            M.SetFirstLine(std::uint32_t(I));
            M.Add(0, 0, 0, 0, u"m", mlError);
        }
        EXPECT_EQ(M.Count(), C.Kept) << C.Added;
        const std::string Text = Utf8(M.ToString());
        // Without a line feed rfind gives npos, and npos + 1 wraps to 0, so a text of one line is
        // taken whole.
        EXPECT_EQ(Text.substr(Text.rfind('\n') + 1), C.Last) << C.Added;
        std::vector<std::u16string> Lines;
        M.ToStrings(Lines);
        EXPECT_EQ(Utf8(Lines.back()), C.Last);
        M.Clear();
        EXPECT_EQ(M.Omitted(), 0);
        EXPECT_EQ(M.ToString(), u"");
    }
}

TEST_F(ParserMessages, TheFirstLineShiftsTheLinesOfTheText) {
    TParserMessages M;
    M.SetFirstLine(41);
    {
        TExprParser P(u"1\nabc");
        P.Messages = &M;
        P.ReadInput();
        P.ReadInput();
        P.AddMes(meUndeclaredIdentifier, {P.Id});
        while (P.InputType != itEOI)
            P.ReadInput();
    }
    EXPECT_EQ(Utf8(M.ToString()), "[Error] (43, 1..4): Undeclared identifier 'abc'");
}

TEST_F(ParserMessages, TheHundredthMessageEndsWithOneFatalEntry) {
    TParserMessages M;
    {
        std::u16string Text = u"x";
        TExprParser P(Text);
        P.Messages = &M;
        P.ReadInput();
        for (int I = 0; I < 99; ++I)
            P.AddMes(meEmptyCommand);
        EXPECT_FALSE(P.Terminated());
        EXPECT_EQ(M.Count(), 99);
        P.AddMes(meEmptyCommand);
        EXPECT_TRUE(P.Terminated());
        P.AddMes(meEmptyCommand);
        P.AddMes(meEmptyCommand);
        P.ReadInput();
    }
    // 100 messages, one fatal entry behind them at index 100, then the two added after
    // termination. Those two are kept as plain errors and bring no second fatal entry.
    ASSERT_EQ(M.Count(), 103);
    EXPECT_EQ(M.Messages()[100].MsgType, mlFatalError);
    EXPECT_EQ(M.Messages()[100].Text, u"Compilation terminated; too many errors");
    EXPECT_EQ(M.Messages()[100].X0, 0u);
    EXPECT_EQ(M.Messages()[100].X1, 1u);
    EXPECT_EQ(M.Messages()[101].MsgType, mlError);
    EXPECT_EQ(M.Messages()[102].MsgType, mlError);
}

TEST_F(ParserMessages, WithoutCollectorNothingIsKept) {
    std::u16string Text = u"abc";
    // Messages is left unset here, so AddMes has to cope without a list to write to.
    TExprParser P(Text);
    P.AddMes(meUndeclaredIdentifier, {u"abc"});
    EXPECT_FALSE(P.Terminated());
}

} // namespace
