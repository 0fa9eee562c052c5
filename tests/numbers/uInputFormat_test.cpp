/*
 * Feeds text to the readers of numbers, integers, durations, dates and times and compares the
 * values and the exact messages. The ifDisplay form follows the global DisplaySettings, which the
 * fixture resets around each test, while ifIO is a fixed file form. Without a collector the
 * numeric readers throw EConvertError for unreadable text or a value out of range; with one they
 * record messages and still return a value. Dates differ: in the file form a bad one is reported
 * and gives 0, in the display form it throws.
 */
#include "numbers/uInputFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Code units of 128 and above become '?', which is why the expected messages show '?' for a degree
// sign.
std::string Utf8(std::u16string_view Text) {
    std::string S;
    for (char16_t C : Text)
        S += C < 128 ? char(C) : '?';
    return S;
}

// Values of expressions with decimal fractions: within a few units of the last place of the
// extended type.
constexpr long double ValueTolerance = 1e-18L;

// Every test starts from the English regional settings and leaves them so.
class InputFormat : public ::testing::Test {
  protected:
    void SetUp() override { DisplaySettings = EnglishDisplaySettings(); }
    void TearDown() override { DisplaySettings = EnglishDisplaySettings(); }
};

// What the main window's boxes read: the display form within -1000..1000, no collector.
long double BoxValue(std::u16string_view Text, long double DefVal = 0) {
    return TextToReal(Text, ifDisplay, nullptr, -1000, DefVal, 1000);
}

std::string BoxError(std::u16string_view Text) {
    try {
        BoxValue(Text);
    } catch (const EConvertError& E) {
        return Utf8(E.Text());
    }
    // A reading that succeeds gives a text no message equals, so a comparison with an expected
    // error fails.
    return "no error";
}

TEST_F(InputFormat, WhatAUserMayTypeIntoANumberBox) {
    // A leading min or max stands for the bound, so "max(3; 7)" gives 1000, whereas "0+max(3; 7)"
    // calls the function and gives 7. A colon multiplies by 60: "14:25" is 14 * 60 + 25 = 865. In
    // "1,5" the comma is the English group separator and is dropped, leaving 15. With no collector
    // an unread rest, as in "14abc", raises no error.
    struct Case {
        std::u16string Text;
        long double Value;
        // 1024 is beyond the boxes' bound; those rows are read with room for it.
        long double MaxVal = 1000;
    } Cases[] = {
        {u"14.4167", 14.4167L},
        {u"14+25/60", 14 + 25 / 60.0L},
        {u"-14.5", -14.5},
        {u"1e2", 100},
        {u"1E2", 100},
        {u"50%", 0.5},
        {u"1:30", 90},
        {u"$1F", 31},
        {u"0x1F", 31},
        {u"2^10", 1024, 1024},
        {u"2**10", 1024, 1024},
        {u"5!", 120},
        {u"PI/4", 3.1415926535897932385L / 4},
        {u"sin(PI/2)", 1},
        {u"0+max(3; 7)", 7},
        {u"min", -1000},
        {u"MAX", 1000},
        {u"max(3; 7)", 1000},
        {u"14:25", 865},
        {u"14\u00B025'", 14},
        {u"14 25", 14},
        {u"14abc", 14},
        {u"", 0},
        {u"1,5", 15},
    };
    for (const Case& C : Cases) {
        long double Got = 0;
        EXPECT_NO_THROW(Got = TextToReal(C.Text, ifDisplay, nullptr, -1000, 0, C.MaxVal))
            << Utf8(C.Text);
        // The tolerance is relative, so the row with Value 0 must come out as exactly 0.
        EXPECT_LE(std::fabs(Got - C.Value), ValueTolerance * std::fabs(C.Value))
            << Utf8(C.Text) << ": " << double(Got);
    }
    EXPECT_EQ(BoxValue(u"", 7), 7); // the default
    // Columns start at 1 and the end is exclusive: the range fault sits at 5..5, just behind the
    // four digits, while 'abc' spans 1..4.
    EXPECT_EQ(BoxError(u"2000"), "[Error] (1, 5..5): Value 2000 out of range -1000..1000");
    EXPECT_EQ(BoxError(u"abc"), "[Error] (1, 1..4): Undeclared identifier 'abc'");
}

TEST_F(InputFormat, TheDisplayFormFollowsTheRegionalSeparators) {
    DisplaySettings.DecimalSeparator = u",";
    DisplaySettings.ThousandSeparator = u".";
    EXPECT_EQ(BoxValue(u"14,5"), 14.5);
    EXPECT_EQ(BoxValue(u"-1.000"), -1000);
    // The column counts the text as typed: seven characters put the fault at 8, although the
    // message shows the value without its group separator.
    EXPECT_EQ(BoxError(u"1.000,5"), "[Error] (1, 8..8): Value 1000,5 out of range -1000..1000");
    DisplaySettings.ThousandSeparator = u"\u00A0";
    EXPECT_EQ(BoxValue(u"14.5"), 14.5); // a full stop is a decimal separator as well
    // The file form ignores DisplaySettings: the comma is still dropped as a group separator,
    // though it is the decimal separator at this point.
    EXPECT_EQ(TextToReal(u"1,5", ifIO, nullptr, -1000, 0, 1000), 15);
}

TEST_F(InputFormat, ACollectorTakesTheMessagesInsteadOfAnError) {
    // One collector gathers the messages of all four readings in order. A value out of range is
    // moved to the nearer bound, and "max" adds no message.
    TParserMessages M;
    EXPECT_EQ(TextToReal(u"1000.5", ifDisplay, &M, -1000, 0, 1000), 1000);
    EXPECT_EQ(TextToReal(u"-1e9", ifDisplay, &M, -1000, 0, 1000), -1000);
    EXPECT_EQ(TextToReal(u"14abc", ifDisplay, &M, -1000, 0, 1000), 14);
    EXPECT_EQ(TextToReal(u"max", ifDisplay, &M, -1000, 0, 1000), 1000);
    EXPECT_EQ(Utf8(M.ToString()),
              "[Error] (1, 7..7): Value 1000.5 out of range -1000..1000\r\n"
              "[Error] (1, 5..5): Value -1000000000 out of range -1000..1000\r\n"
              "[Error] (1, 3..6): Line too long, unused chars");
    EXPECT_EQ(BoxError(u"1000.5"), "[Error] (1, 7..7): Value 1000.5 out of range -1000..1000");
    EXPECT_EQ(BoxError(u"1 +"), "[Error] (1, 4..4): Expression expected but '' found");
}

// A text that starts with a character no rule knows is named for that character; one that
// only ends with one keeps its value and the unread rest is reported.
TEST_F(InputFormat, AnUnknownLeadingCharacterIsNamed) {
    struct Case {
        std::u16string Text;
        long double Value;
        std::string Messages;
    } Cases[] = {
        {u"@5", 7, "[Error] (1, 1..2): Illegal character in input file: '@' ($40)"},
        {u"?", 7, "[Error] (1, 1..2): Illegal character in input file: '?' ($3F)"},
        {u"  \u00B014,5", 7, "[Error] (1, 3..4): Illegal character in input file: '?' ($B0)"},
        {u"14\u00B0", 14, "[Error] (1, 3..4): Line too long, unused chars"},
        {u"-@", 7,
         "[Error] (1, 2..3): Expression expected but '@' found\r\n"
         "[Error] (1, 2..3): Line too long, unused chars"},
    };
    for (const Case& C : Cases) {
        // A fresh collector per row keeps the messages of earlier rows out. The default 7 comes
        // back where no number could be read, and columns count leading blanks, so the degree sign
        // after two blanks is at 3..4.
        TParserMessages M;
        EXPECT_EQ(TextToReal(C.Text, ifIO, &M, -1000, 7, 1000), C.Value) << Utf8(C.Text);
        EXPECT_EQ(Utf8(M.ToString()), C.Messages) << Utf8(C.Text);
    }
}

// Floating-point exceptions are masked; a fault inside a function ends the reading with its
// name rather than leaving a NaN or an infinity behind, with or without a collector.
TEST_F(InputFormat, ArithmeticFaultsEndTheReading) {
    struct Case {
        std::u16string Text;
        std::string Fault;
    } Cases[] = {
        {u"ln(0)", "Floating point division by zero"},
        {u"sqrt(-1)", "Invalid floating point operation"},
        {u"exp(100000)", "Floating point overflow"},
        {u"(-2)^0.5", "Invalid floating point operation"},
        {u"gamma(0)", "Floating point division by zero"},
        {u"1 + ln(-1)", "Invalid floating point operation"},
    };
    for (const Case& C : Cases) {
        for (bool Collect : {false, true}) {
            TParserMessages M;
            try {
                // The bounds cover nearly the whole long double range, so a range error cannot
                // come in place of the fault.
                TextToReal(C.Text, ifIO, Collect ? &M : nullptr, -1.1e4932L, 0, 1.1e4932L);
                ADD_FAILURE() << Utf8(C.Text) << " read without an error";
            } catch (const EConvertError& E) {
                EXPECT_EQ(Utf8(E.Text()), C.Fault) << Utf8(C.Text);
                EXPECT_STREQ(E.what(), C.Fault.c_str());
            }
        }
    }
    // Infinities and zeros of the division rule are values, not faults.
    TParserMessages M;
    // Three readings leave a single message: the infinity of 1/0 lies above the bound 1 and is
    // brought down to it, while 0/0 and the underflow of exp(-100000) give 0 quietly.
    EXPECT_EQ(TextToReal(u"0/0", ifIO, &M, -1, 0, 1), 0);
    EXPECT_EQ(TextToReal(u"1/0", ifIO, &M, -1, 0, 1), 1);
    EXPECT_EQ(TextToReal(u"exp(-100000)", ifIO, &M, -1, 0, 1), 0);
    EXPECT_EQ(M.Count(), 1);
}

TEST_F(InputFormat, IntegerReadersScaleAndRound) {
    EXPECT_EQ(TextToInt(u"2.6", ifIO, 0, 0, 10, 1, nullptr), 3);
    // A half goes to the even neighbour, 2.5 to 2, whereas 2.6 above gives 3.
    EXPECT_EQ(TextToInt(u"2.5", ifIO, 0, 0, 10, 1, nullptr), 2);
    // The sixth argument is a scale, applied before rounding: 1.5 * 1000 = 1500.
    EXPECT_EQ(TextToInt(u"1.5", ifIO, 0, 0, 100000, 1000, nullptr), 1500);
    EXPECT_EQ(TextToInt(u"", ifIO, -5, 4, 5, 1, nullptr), 4);
    // The word max gives the bound as it is, without the scale; 2147483647 * 1000 would not fit.
    EXPECT_EQ(TextToInt(u"max", ifIO, -2147483647 - 1, 0, 2147483647, 1000, nullptr), 2147483647);
    EXPECT_EQ(TextToCardinal(u"min", ifIO, 4000000000u, 0, 4294967295u, 1, nullptr), 4000000000u);
    EXPECT_EQ(TextToCardinal(u"4294967295", ifIO, 0, 0, 4294967295u, 1, nullptr), 4294967295u);
    EXPECT_EQ(
        TextToInt64(u"2^62", ifIO, nullptr, 0, 0, std::numeric_limits<std::int64_t>::max(), 1),
        std::int64_t(1) << 62);
    EXPECT_EQ(TextToInt64(u"max", ifIO, nullptr, 0, 0, std::numeric_limits<std::int64_t>::max(), 7),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TextToByte(u"$7f", ifIO, 9, nullptr), 127);
    TParserMessages M;
    EXPECT_EQ(TextToByte(u"300", ifIO, 9, &M), 255);
    EXPECT_EQ(Utf8(M.ToString()), "[Error] (1, 4..4): Value 300 out of range 0..255");
    try {
        TextToInt(u"11", ifIO, 0, 0, 10, 1, nullptr);
        ADD_FAILURE();
    } catch (const EConvertError& E) {
        EXPECT_EQ(Utf8(E.Text()), "[Error] (1, 3..3): Value 11 out of range 0..10");
    }
}

TEST_F(InputFormat, Durations) {
    struct Case {
        std::u16string Text;
        std::uint32_t Ms;
    } Cases[] = {
        {u"1:30", 90000}, {u"1 :30", 90000},         {u"90", 90000},          {u"2.5", 2500},
        {u"", 0},         {u"1 :0 :0 :0", 86400000}, {u"1:0:0:0", 216000000}, // one number of
                                                                              // 216000 seconds
    };
    for (const Case& C : Cases)
        EXPECT_EQ(TextToMs(C.Text, 0, 7, 4294967295u, ifIO, nullptr), C.Ms) << Utf8(C.Text);
    // Empty text gives the first of the three numbers, not the second: 1000 here, and 0 rather
    // than 7 in the table.
    EXPECT_EQ(TextToMs(u"", 1000, 5000, 60000, ifIO, nullptr), 1000);
    TParserMessages M;
    EXPECT_EQ(TextToMs(u"5 x", 0, 0, 60000, ifIO, &M), 5000);
    // The bounds are in milliseconds: 61 seconds become 61000, which is past 60000.
    EXPECT_EQ(TextToMs(u"61", 0, 0, 60000, ifIO, &M), 60000);
    EXPECT_EQ(Utf8(M.ToString()), "[Error] (1, 3..4): Line too long, unused chars\r\n"
                                  "[Error] (1, 3..3): Value 61000 out of range 0..60000");
}

// Keeps each line with its level as "text @level", so one comparison covers both. The overload
// with a time drops the time and calls the other.
class TRecordingLogger : public TLogger {
  public:
    TRecordingLogger() : TLogger(mlDebug) {}
    void Add(const std::u16string& Line, TMessageLevel Level) override {
        Lines.push_back(Utf8(Line) + " @" + std::to_string(Level));
    }
    void Add(TDateTime, const std::u16string& Line, TMessageLevel Level) override {
        Add(Line, Level);
    }
    std::vector<std::string> Lines;
};

TEST_F(InputFormat, DatesInTheFileForm) {
    // 1 February 2011 is day 40575 after 30 December 1899.
    struct Case {
        std::u16string Text;
        TDateTime Date;
    } Cases[] = {
        {u"1.2.2011", 40575},
        {u"02/01/2011", 40575},
        {u"2011-02-01", 40575},
        {u"2011:2:1", 40575},
        {u"110201", 40575},
        {u"20110201", 40575},
        {u"991231", 36525},
        {u"2011-53-07", 40609},
        {u"1899-12-30", 0},
        {u"1-1-1", -693593},
        {u"", 0},
        {u"hello", 0},
        {u"2011 02 01", 0},
    };
    // "1.2.2011" has the day first, "02/01/2011" the month. 2011-53-07 is taken as 7 March, 34
    // days after 1 February: 40575 + 34 = 40609. Text in no known form gives 0, the same value as
    // 30 December 1899.
    for (const Case& C : Cases)
        EXPECT_EQ(TextToDate(C.Text, ifIO, nullptr), C.Date) << Utf8(C.Text);

    TRecordingLogger Logger;
    // An impossible day gives 0 as well, but is reported: to the logger if there is one, otherwise
    // through the presenter that Scope puts in place below.
    EXPECT_EQ(TextToDate(u"2011-02-30", ifIO, &Logger), 0);
    EXPECT_EQ(Logger.Lines, std::vector<std::string>{"Invalid date '2011-02-30'. @3"});

    TRecordingPresenter Presenter;
    TScopedPresenter Scope(Presenter);
    EXPECT_EQ(TextToDate(u"2011-02-29", ifIO, nullptr), 0);
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_EQ(Presenter.Messages[0].MsgType, mlError);
    EXPECT_EQ(ReplaceParams(Presenter.Messages[0].Text, Presenter.Messages[0].Param),
              u"Invalid date '2011-02-29'.");
}

TEST_F(InputFormat, TimesInTheFileForm) {
    struct Case {
        std::u16string Text;
        std::int32_t Ms;
    } Cases[] = {
        {u"12:30", 750000},
        {u"1:00:00", 3600000},
        {u"0.25", 250},
        {u"1:02:03.5", 3723500},
        {u"75", 75000},
        {u"", 0},
        {u"12.", 12000},
        {u"1,5", 1500},
        // The third colon keeps the hours' weight; the sum stops the reading once it is past
        // 100000000.
        {u"5:1:1:1:1", 5 * 36000000 + 2 * 3600000 + 60000 + 1000},
        {u"99:99:99:99", 9 * 36000000 + 9 * 3600000 + 99 * 60000 + 99000},
    };
    // Two parts are minutes and seconds: "12:30" is 750 s. The last row is read from the right: 99
    // s, 99 min and 99 h make 362439000 ms, already past the limit, so the leftmost 99 is not
    // added.
    for (const Case& C : Cases)
        EXPECT_EQ(TextToTimeMs(C.Text, ifIO), C.Ms) << Utf8(C.Text);
    EXPECT_EQ(TextToTime(u"12:00:00", ifIO), 0.5);
    EXPECT_EQ(TextToDateTime(u"2011-02-01 18:00:00\r\n", ifIO), 40575.75);
    EXPECT_EQ(TextToDateTime(u"2011-02-01", ifIO), 40575);
}

TEST_F(InputFormat, DatesAndTimesInTheDisplayForm) {
    // The English preset: "%m/%d/%y" and "%H:%M:%S".
    EXPECT_EQ(TextToDate(u"02/01/11", ifDisplay, nullptr), 40575);
    EXPECT_EQ(TextToTime(u"18:00:00", ifDisplay), 0.75);
    EXPECT_EQ(TextToTime(u"18:30", ifDisplay), 0.5 + 0.25 + 30 / 1440.0);
    EXPECT_EQ(TextToTimeMs(u"0:00:01", ifDisplay), 1000);
    EXPECT_EQ(TextToDateTime(u"02/01/11 18:00:00", ifDisplay), 40575.75);
    EXPECT_EQ(TextToDateTime(u"02/01/11", ifDisplay), 40575);
    // The file form gives 0 for text it cannot read as a date; the display form throws, also for a
    // rest such as " x".
    for (const char16_t* Bad : {u"02/30/11", u"yesterday", u"02/01/11 x"}) {
        EXPECT_THROW(TextToDate(Bad, ifDisplay, nullptr), EConvertError) << Utf8(Bad);
        EXPECT_THROW(TextToDateTime(Bad, ifDisplay), EConvertError) << Utf8(Bad);
    }
    EXPECT_THROW(TextToTime(u"25:00:00", ifDisplay), EConvertError);
}

} // namespace
