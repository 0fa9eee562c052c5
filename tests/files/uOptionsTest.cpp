/*
 * Checks how a table of options is read from and written to an ini section, with one option of
 * each supported kind. The fixture builds the table afresh for each test, and its Read helper
 * turns ini text into parameter values that stand at the same index as their options. Reading and
 * writing go through the same RWOptionValues call, told apart by its flag.
 */
#include "files/uOptions.h"

#include "TestFolders.h"
#include "files/uConfigFile.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Names are matched to the table rows by position, so both must keep the same order and length.
constexpr std::array<std::u16string_view, 6> Names = {u"goShow", u"goDays", u"goRatio",
                                                      u"goSide", u"goText", u"goColour"};

std::vector<TOption> Table() {
    // After the kind come the default, the lowest and the highest value. A combo's default is an
    // index into its tab-separated items, so 1 means Right; a string takes its default from the
    // last field.
    std::vector<TOption> T = {{u"", vsCheck, 1, 0, 0, u""},
                              {u"", vsSpin, 14, 0, 365, u""},
                              {u"", vsFloat, 2, 0, 10, u""},
                              {u"", vsCombo, 1, 0, 2, u"Left\tRight\tBoth"},
                              {u"", vsString, 0, 0, 0, u"hello"},
                              {u"", vsColor, 0x123456, 0, 0, u""}};
    SetOptionNames(Names, T);
    return T;
}

class Options : public ::testing::Test {
  protected:
    TTestFolders Folders;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope{Presenter};
    std::vector<TOption> T = Table();

    // Prepends the section header, so callers pass only key lines.
    std::vector<TParam> Read(const std::string& Ini) {
        WriteBytes(Folders.Path + "/o.ini", "[Global Options]\n" + Ini);
        TConfigFile Config(Folders.Name("o.ini"));
        std::vector<TParam> P(T.size());
        RWOptionValues(T, P, false, u"Global Options", Config);
        return P;
    }
};

TEST_F(Options, NamesDropThePrefixAndColoursTakeEveryValue) {
    EXPECT_EQ(T[0].Name, u"Show");
    EXPECT_EQ(T[5].Name, u"Colour");
    // The table gives 0 for both bounds of the colour; SetOptionNames widens them to the whole
    // integer range.
    EXPECT_EQ(T[5].Minimum, INT32_MIN);
    EXPECT_EQ(T[5].Maximum, INT32_MAX);
}

// Missing keys give the defaults, a check keeps its lowest bit, numbers are held to the
// range and a combo reads its item's text or else a number.
TEST_F(Options, ReadingFollowsEachKindsRule) {
    std::vector<TParam> P = Read("");
    std::vector<TParam> D(T.size());
    SetDefaultParams(T, D);
    for (std::size_t I = 0; I < T.size(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_TRUE(IsDefaultParam(T[I], P[I]));
        EXPECT_TRUE(IsDefaultParam(T[I], D[I]));
    }
    // Only the lowest bit counts: -1 has it set and gives 1, while 2 has it clear and gives 0.
    struct {
        const char* Show;
        int Want;
    } Checks[] = {{"1", 1}, {"-1", 1}, {"2", 0}, {"0", 0}};
    for (const auto& C : Checks)
        EXPECT_EQ(Read(std::string("Show=") + C.Show + "\n")[0].Num, C.Want) << C.Show;
    EXPECT_EQ(Read("Days=400\n")[1].Num, 365);
    EXPECT_EQ(Read("Days=-3\n")[1].Num, 0);
    EXPECT_DOUBLE_EQ(Read("Ratio=12.5\n")[2].Float, 12.5); // a real is not held to the range
    EXPECT_EQ(Read("Side=Both\n")[3].Num, 2);
    // No item is called "0", so the text is taken as the index.
    EXPECT_EQ(Read("Side=0\n")[3].Num, 0);
    // An empty value is a value: the default "hello" applies only when the key is missing.
    EXPECT_EQ(Read("Text=\n")[4].Str, u"");
}

// What is written reads back the same, a combo as its item's text.
TEST_F(Options, WritingReadsBack) {
    std::vector<TParam> P(T.size());
    SetDefaultParams(T, P);
    // Every value differs from its default, so one that was lost on the way would come back as the
    // default and fail the comparison.
    P[0].Num = 0;
    P[1].Num = 200;
    P[2].Float = 0.25;
    P[3].Num = 2;
    P[4].Str = u"a=b; c";
    P[5].Num = -5;
    {
        TConfigFile Config(Folders.Name("w.ini"));
        RWOptionValues(T, P, true, u"Global Options", Config);
        EXPECT_EQ(Config.ReadString(u"Global Options", u"Side", u""), u"Both");
        // Must happen before the second TConfigFile is opened, which reads the file from disk.
        Config.SaveToFile();
    }
    TConfigFile Again(Folders.Name("w.ini"));
    std::vector<TParam> Q(T.size());
    RWOptionValues(T, Q, false, u"Global Options", Again);
    EXPECT_EQ(Q, P);
    EXPECT_FALSE(IsDefaultParam(T[1], Q[1]));
}

TEST_F(Options, AKindBeyondColourIsRefused) {
    std::vector<TOption> Bad = {{u"X", vsUnknown, 0, 0, 0, u""}};
    std::vector<TParam> P(1);
    TConfigFile Config(Folders.Name("b.ini"));
    EXPECT_THROW(RWOptionValues(Bad, P, false, u"S", Config), EInvalidOption);
    EXPECT_THROW(IsDefaultParam(Bad[0], P[0]), EInvalidOption);
    EXPECT_THROW(SetDefaultParam(Bad[0], P[0]), EInvalidOption);
}

} // namespace
