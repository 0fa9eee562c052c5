/*
 * Checks the writers that turn numbers, byte counts, durations, dates and times into text. The
 * ofIO form is fixed, ofDisplay follows the regional DisplaySettings, and ofGrouped adds group
 * separators to the fixed form of a number. The writers take those settings, the numeric base and
 * the grouping switch from global state, so the fixture resets all three around each test. Cases
 * are mostly rows of calls with expected texts. The locale tests first read settings under a
 * briefly changed environment, then make them current and check what the writers produce.
 */
#include "numbers/uOutputFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The C library's newlocale keeps the search path it builds from LOCPATH, which only these
// tests set; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its fixed name, hence the C linkage, and leaves out
    // leaks whose allocation stack matches the pattern.
    return "leak:__argz_add_sep\n";
}
#endif

namespace {

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
// A value that cannot be written gives one of these texts instead of an exception.
const std::u16string OutOfRange = u"Out of 64-bit range";
const std::u16string Unknown = u"unknown";

// Every test starts from the English settings, base 10 and grouping on, and leaves them so.
class OutputFormat : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

  private:
    static void Reset() {
        DisplaySettings = EnglishDisplaySettings();
        SetNumericBase(10);
        UseThousandSeparator = true;
    }
};

// Builds a copy of the English settings changed by Apply, so a row states only what differs; the
// settings in force are not touched.
template <class Change> TDisplaySettings EnglishWith(Change Apply) {
    TDisplaySettings Settings = EnglishDisplaySettings();
    Apply(Settings);
    return Settings;
}

// Decimal comma, "." groups and time separator, a list separator with blanks.
TDisplaySettings CommaDecimals() {
    return EnglishWith([](TDisplaySettings& S) {
        S.DecimalSeparator = u",";
        S.ThousandSeparator = u".";
        S.TimeSeparator = u".";
        S.ListSeparator = u" | ";
    });
}

// A call written out for the failure message, and the text it gave.
struct TTextCase {
    const char* Call;
    std::u16string Text;
    std::u16string Expected;
};

// The texts are made while the list is built, so the settings they depend on must be in force
// before the call.
void ExpectTexts(std::initializer_list<TTextCase> Cases) {
    for (const TTextCase& Case : Cases)
        EXPECT_EQ(Case.Text, Case.Expected) << Case.Call;
}

// Value counts units of the last decimal place: 12346 with 2 decimals is 123.46. A negative
// Decimals sets the same scale but drops zeros at the end, and the separator when nothing follows
// it: with -2, 150 gives 1.5 and 100 gives 1.
struct TNumCase {
    std::int64_t Value;
    int Decimals;
    TOutputFormat Format;
    std::u16string Expected;
};

TEST_F(OutputFormat, NumToTextUnderEnglishSettings) {
    // Only the zeros at the end go: 105 with -2 decimals keeps its inner zero as 1.05.
    const TNumCase Cases[] = {
        {0, 0, ofIO, u"0"},
        {0, 0, ofGrouped, u"0"},
        {0, 0, ofDisplay, u"0"},
        {0, 2, ofIO, u"0.00"},
        {0, -2, ofIO, u"0"},
        {12346, 2, ofDisplay, u"123.46"},
        {5, 2, ofDisplay, u"0.05"},
        {-5, 2, ofDisplay, u"-0.05"},
        {5, 3, ofIO, u"0.005"},
        {123, 5, ofDisplay, u"0.00123"},
        {100, 2, ofDisplay, u"1.00"},
        {150, -2, ofIO, u"1.5"},
        {100, -2, ofIO, u"1"},
        {105, -2, ofIO, u"1.05"},
        {1050, -3, ofIO, u"1.05"},
        {-1234567, 2, ofDisplay, u"-12,345.67"},
        {1234567, 0, ofGrouped, u"1,234,567"},
        {1234567, 0, ofDisplay, u"1,234,567"},
        {1234567, 0, ofIO, u"1234567"},
        {-5, 0, ofIO, u"-5"},
        // ofGrouped groups the fraction too, in threes from the decimal separator, but only
        // once a digit of the fraction has been written.
        {1234567, 6, ofGrouped, u"1.234,567"},
        {12345678, -6, ofGrouped, u"12.345,678"},
        {12345000, -6, ofGrouped, u"12.345"},
        {1234567, 6, ofDisplay, u"1.234567"},
        // The largest value is refused as well as the smallest; their neighbours are printed.
        {Int64Max, 0, ofIO, OutOfRange},
        {Int64Min, 2, ofDisplay, OutOfRange},
        {Int64Max - 1, 0, ofGrouped, u"9,223,372,036,854,775,806"},
        {Int64Min + 1, 0, ofIO, u"-9223372036854775807"},
    };
    for (const TNumCase& Case : Cases)
        EXPECT_EQ(NumToText(Case.Value, Case.Decimals, Case.Format), Case.Expected)
            << Case.Value << " with " << Case.Decimals << " decimals, form " << int(Case.Format);
}

TEST_F(OutputFormat, NumToTextShortForms) {
    EXPECT_EQ(NumToText(std::int32_t{2147483647}, ofGrouped), u"2,147,483,647");
    // -2147483647 - 1 spells the smallest 32-bit value; it is written in full, unlike the 64-bit
    // extremes, which are refused.
    EXPECT_EQ(NumToText(std::int32_t{-2147483647 - 1}, ofIO), u"-2147483648");
    EXPECT_EQ(NumToText(-42, ofIO), u"-42");
}

struct TSettingsNumCase {
    TDisplaySettings Settings;
    std::int64_t Value;
    int Decimals;
    TOutputFormat Format;
    std::u16string Expected;
};

TEST_F(OutputFormat, NumToTextFollowsDisplaySettings) {
    // A LeadingZero of 2 leaves out the zero before the decimal separator: 5 with 2 decimals is
    // ".05". Zero with -2 decimals then has nothing left and gives an empty text, while zero
    // without decimals stays "0".
    const TDisplaySettings NoLeadingZero =
        EnglishWith([](TDisplaySettings& S) { S.LeadingZero = 2; });
    // Fraction digits are grouped from the decimal separator, so a size of 2 turns 123.456789 into
    // "123.45,67,89".
    const TDisplaySettings FractionPairs =
        EnglishWith([](TDisplaySettings& S) { S.FractionGroupSize = 2; });
    const TDisplaySettings NoGroups = EnglishWith([](TDisplaySettings& S) { S.GroupSize = 0; });
    // Layout 0 puts the number in brackets, 1 and 2 put the sign in front, 3 and 4 behind it, with
    // a blank between for 2 and 4. An unknown layout such as 9 acts like 1. The file and grouped
    // forms ignore the layout and write "-5".
    const auto Negative = [](int Layout) {
        return EnglishWith([Layout](TDisplaySettings& S) {
            S.NegativeFormat = Layout;
            S.NegativeSign = u"\u2212";
        });
    };
    // Separators of more than one character keep their order.
    const TDisplaySettings LongSeparators = EnglishWith([](TDisplaySettings& S) {
        S.DecimalSeparator = u"<.";
        S.ThousandSeparator = u"'_";
    });
    const TSettingsNumCase Cases[] = {
        {NoLeadingZero, 5, 2, ofDisplay, u".05"},
        {NoLeadingZero, 0, 2, ofDisplay, u".00"},
        {NoLeadingZero, 0, -2, ofDisplay, u""},
        {NoLeadingZero, 0, 0, ofDisplay, u"0"},
        {NoLeadingZero, -5, 2, ofDisplay, u"-.05"},
        {NoLeadingZero, 5, 2, ofIO, u"0.05"},
        {FractionPairs, 123456789, 6, ofDisplay, u"123.45,67,89"},
        {FractionPairs, 1234500, -6, ofDisplay, u"1.23,45"},
        {NoGroups, 1234567, 2, ofDisplay, u"12345.67"},
        {Negative(0), -5, 0, ofDisplay, u"(5)"},
        {Negative(1), -5, 0, ofDisplay, u"\u22125"},
        {Negative(2), -5, 0, ofDisplay, u"\u2212 5"},
        {Negative(3), -5, 0, ofDisplay, u"5\u2212"},
        {Negative(4), -5, 0, ofDisplay, u"5 \u2212"},
        {Negative(9), -5, 0, ofDisplay, u"\u22125"},
        {Negative(0), -5, 0, ofIO, u"-5"},
        {Negative(0), -5, 0, ofGrouped, u"-5"},
        {CommaDecimals(), -1234567, 2, ofDisplay, u"-12.345,67"},
        {CommaDecimals(), -1234567, 2, ofGrouped, u"-12,345.67"},
        {LongSeparators, 1234567, 2, ofDisplay, u"12'_345<.67"},
    };
    for (const TSettingsNumCase& Case : Cases) {
        // NumToText takes no settings argument, so each row's settings are made current first.
        DisplaySettings = Case.Settings;
        EXPECT_EQ(NumToText(Case.Value, Case.Decimals, Case.Format), Case.Expected)
            << Case.Value << " with " << Case.Decimals << " decimals, form " << int(Case.Format);
    }
}

TEST_F(OutputFormat, BaseAndGroupingSwitches) {
    // Decimals and groups count digits of the current base: 0x12345 with 2 decimals is "123.45".
    // In 255.75 the fraction .75 is 12 / 16, hence "FF.C".
    SetNumericBase(16);
    ExpectTexts({
        {"NumToText(255, 0, ofIO)", NumToText(255, 0, ofIO), u"FF"},
        {"NumToText(-255, 0, ofIO)", NumToText(-255, 0, ofIO), u"-FF"},
        {"NumToText(0x1234567, 0, ofGrouped)", NumToText(0x1234567, 0, ofGrouped), u"1,234,567"},
        {"NumToText(0x12345, 2, ofIO)", NumToText(0x12345, 2, ofIO), u"123.45"},
        {"RealToText(255.75, ofIO)", RealToText(255.75L, ofIO), u"FF.C"},
        {"MaskToText(\"0000\", 255)", MaskToText(u"0000", 255), u"00FF"},
    });
    SetNumericBase(2);
    // 2.75 is 2 + 1/2 + 1/4, in binary 10.11.
    ExpectTexts({
        {"NumToText(5, 0, ofIO)", NumToText(5, 0, ofIO), u"101"},
        {"RealToText(2.75, ofIO)", RealToText(2.75L, ofIO), u"10.11"},
    });
    SetNumericBase(10);
    // The switch turns off the groups of whole part and fraction in both forms; the decimal
    // separator stays.
    UseThousandSeparator = false;
    ExpectTexts({
        {"NumToText(1234567, 2, ofGrouped)", NumToText(1234567, 2, ofGrouped), u"12345.67"},
        {"NumToText(1234567, 6, ofGrouped)", NumToText(1234567, 6, ofGrouped), u"1.234567"},
        {"NumToText(1234567, 0, ofDisplay)", NumToText(1234567, 0, ofDisplay), u"1234567"},
        {"RealToText(1234.5, ofDisplay)", RealToText(1234.5L, ofDisplay), u"1234.5"},
    });
}

TEST_F(OutputFormat, NumberToBaseDigits) {
    // The base comes from the argument, not from the current setting of 10. The sign is left out,
    // -255 giving "FF", and digits above 9 are capital letters up to Z for 35.
    ExpectTexts({
        {"NumberToBase(10, 0)", NumberToBase(10, 0), u"0"},
        {"NumberToBase(10, -907)", NumberToBase(10, -907), u"907"},
        {"NumberToBase(16, -255)", NumberToBase(16, -255), u"FF"},
        {"NumberToBase(2, 5)", NumberToBase(2, 5), u"101"},
        {"NumberToBase(36, 35)", NumberToBase(36, 35), u"Z"},
        {"NumberToBase(36, Int64Max)", NumberToBase(36, Int64Max), u"1Y2P0IJ32E8E7"},
    });
}

struct TRealCase {
    long double Value;
    TOutputFormat Format;
    std::u16string Expected;
};

TEST_F(OutputFormat, RealToTextUnderEnglishSettings) {
    // The suffix L matters: without it 14.4167 is first rounded to a double, and the error of that
    // rounding shows in the text. Negative zero and negative fractions that count as nothing lose
    // their sign. Values past 2^63 - 1, about 9.22e18, are refused with the same text as infinity
    // and NaN.
    const TRealCase Cases[] = {
        {14.5L, ofIO, u"14.5"},
        // A double with no short exact form shows its whole error.
        {14.4167, ofIO, u"14.41670000000000051"},
        // The same decimal as an extended number is short.
        {1234.567L, ofDisplay, u"1,234.567"},
        {1234.567L, ofIO, u"1234.567"},
        {-5.5L, ofIO, u"-5.5"},
        {123456789.0L, ofDisplay, u"123,456,789"},
        {100.0L, ofIO, u"100"},
        {0.5L, ofDisplay, u"0.5"},
        {0.0L, ofIO, u"0"},
        {-0.0L, ofIO, u"0"},
        // A fraction below the starting bound of 5.6e-18 counts as nothing; one above it is
        // scaled until it is whole.
        {1e-20L, ofIO, u"0"},
        {-1e-20L, ofIO, u"0"},
        {5.5e-18L, ofIO, u"0"},
        {5.7e-18L, ofIO, u"0.000000000000000006"},
        {9.2e18L, ofIO, u"9200000000000000000"},
        // Past the scaling limit the value is rounded as it is, halves to even.
        {1000000000000000000.5L, ofIO, u"1000000000000000000"},
        {1000000000000000001.5L, ofIO, u"1000000000000000002"},
        {9.3e18L, ofIO, OutOfRange},
        {1e30L, ofDisplay, OutOfRange},
        {std::numeric_limits<long double>::infinity(), ofIO, OutOfRange},
        {std::numeric_limits<long double>::quiet_NaN(), ofIO, OutOfRange},
    };
    for (const TRealCase& Case : Cases)
        EXPECT_EQ(RealToText(Case.Value, Case.Format), Case.Expected)
            << static_cast<double>(Case.Value) << " form " << int(Case.Format);
}

TEST_F(OutputFormat, RealToTextTrimsAtTheFormsDecimalSeparator) {
    // The same 1.5 comes out with a comma in the display form and with a full stop in the file
    // form, so each must be trimmed at its own separator.
    DisplaySettings = CommaDecimals();
    ExpectTexts({
        {"RealToText(1234.567, ofDisplay)", RealToText(1234.567L, ofDisplay), u"1.234,567"},
        {"RealToText(-1.5, ofDisplay)", RealToText(-1.5L, ofDisplay), u"-1,5"},
        // "." is a group separator here: its zeros are digits, not a fraction to trim.
        {"RealToText(1000, ofDisplay)", RealToText(1000.0L, ofDisplay), u"1.000"},
        {"RealToText(1.5, ofIO)", RealToText(1.5L, ofIO), u"1.5"},
        // Just below one the digits run to the limit and round up to 1,000...; all of the
        // fraction goes, the separator with it.
        {"RealToText(1 - 2^-64, ofDisplay)", RealToText(std::nextafter(1.0L, 0.0L), ofDisplay),
         u"1"},
    });
}

TEST_F(OutputFormat, MaskToTextPlacesDigitsFromTheRight) {
    // The mask is filled from its right end and its point alone sets the scale: 1234 under
    // "##0.00" gives 12.34. Digits that find no place are lost, as the 1 of 123 under "00". A "+"
    // place shows either sign, a "-" place only a minus or a blank, and with neither the sign is
    // lost: -12 under "00.0" gives "01.2". A "," with no digit to its left becomes a blank, and
    // the "x" of "0 x0" leaves nothing behind.
    ExpectTexts({
        {"##0.00 of 1234", MaskToText(u"##0.00", 1234), u" 12.34"},
        {"+00 of -3", MaskToText(u"+00", -3), u"-03"},
        {"+00 of 3", MaskToText(u"+00", 3), u"+03"},
        {"-0 of 5", MaskToText(u"-0", 5), u" 5"},
        {"-0 of -5", MaskToText(u"-0", -5), u"-5"},
        {"00 of 123", MaskToText(u"00", 123), u"23"},
        {"0000 of 5", MaskToText(u"0000", 5), u"0005"},
        {"00.0 of -12", MaskToText(u"00.0", -12), u"01.2"},
        {"#,##0 of 1234", MaskToText(u"#,##0", 1234), u"1,234"},
        {"#,##0 of 234", MaskToText(u"#,##0", 234), u"  234"},
        // A "#" right of the point is blank while nothing has been written, "0" after that.
        {"##0.## of 1230", MaskToText(u"##0.##", 1230), u" 12.3 "},
        {"#.## of 5", MaskToText(u"#.##", 5), u" .05"},
        {"# of 0", MaskToText(u"#", 0), u"0"},
        {"0 x0 of 12", MaskToText(u"0 x0", 12), u"1 2"},
        {"empty mask", MaskToText(u"", 5), u""},
        {"00 of Int64Max", MaskToText(u"00", Int64Max), OutOfRange},
        {"00 of Int64Min", MaskToText(u"00", Int64Min), OutOfRange},
    });
}

struct TBytesCase {
    std::int64_t Bytes;
    TOutputFormat Format;
    std::u16string Expected;
};

TEST_F(OutputFormat, BytesToTextUsesBinaryUnits) {
    constexpr std::int64_t KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB, PiB = GiB * MiB,
                           EiB = PiB * KiB;
    // The unit is chosen before rounding: 1048575 bytes are below 1 MiB, so 1023.999 KiB rounds to
    // 1024 KiB and not to 1 MiB. In the same way 10239 bytes, 9.999 KiB, give 10 KiB. The singular
    // is used for 1 and for -1.
    const TBytesCase Cases[] = {
        {0, ofIO, u"0 bytes"},
        {1, ofDisplay, u"1 byte"},
        {-1, ofDisplay, u"-1 byte"},
        {1023, ofDisplay, u"1,023 bytes"},
        {1023, ofIO, u"1023 bytes"},
        {KiB, ofIO, u"1 KiB"},
        {1536, ofDisplay, u"1.5 KiB"},
        {10239, ofIO, u"10 KiB"},
        {10 * KiB, ofIO, u"10 KiB"},
        {15872, ofIO, u"15.5 KiB"},
        {1048575, ofDisplay, u"1,024 KiB"},
        {1048575, ofIO, u"1024 KiB"},
        {MiB, ofDisplay, u"1 MiB"},
        {-2048, ofDisplay, u"-2 KiB"},
        {GiB + GiB / 2, ofIO, u"1.5 GiB"},
        {EiB - 1, ofDisplay, u"1,024 PiB"},
        {EiB, ofIO, u"1 EiB"},
        {3 * EiB + EiB / 2, ofIO, u"3.5 EiB"},
        {Int64Max, ofIO, u"8 EiB"},
        {-Int64Max, ofIO, u"-8 EiB"},
    };
    for (const TBytesCase& Case : Cases)
        EXPECT_EQ(BytesToText(Case.Bytes, Case.Format), Case.Expected) << Case.Bytes;

    // The sign is always a plain "-" in front.
    DisplaySettings = EnglishWith([](TDisplaySettings& S) { S.NegativeFormat = 0; });
    EXPECT_EQ(BytesToText(-2048, ofDisplay), u"-2 KiB");
}

TEST_F(OutputFormat, SplitMsStopsAtTheLongestDuration) {
    // 3723004 ms are 1 h, 2 min, 3 s and 4 ms, and the sign is dropped. The last duration split
    // exactly is one millisecond short of 4294967295 s: 4294967294 s are 1193046 h, 28 min and 14
    // s. From there on each part is set to a fixed largest value.
    struct {
        std::int64_t Ms;
        std::uint32_t Hours, Minutes, Seconds, Milliseconds;
    } const Cases[] = {
        {0, 0, 0, 0, 0},
        {3723004, 1, 2, 3, 4},
        {-3723004, 1, 2, 3, 4},
        {4294967294999, 1193046, 28, 14, 999},
        {4294967295000, 999, 59, 59, 999},
        {-4294967295000, 999, 59, 59, 999},
        {Int64Max, 999, 59, 59, 999},
    };
    for (const auto& Case : Cases) {
        // Starting at 1 makes an output that SplitMs leaves unset show up in the row of zeros.
        std::uint32_t Hours = 1, Minutes = 1, Seconds = 1, Milliseconds = 1;
        SplitMs(Case.Ms, Hours, Minutes, Seconds, Milliseconds);
        EXPECT_EQ(Hours, Case.Hours) << Case.Ms;
        EXPECT_EQ(Minutes, Case.Minutes) << Case.Ms;
        EXPECT_EQ(Seconds, Case.Seconds) << Case.Ms;
        EXPECT_EQ(Milliseconds, Case.Milliseconds) << Case.Ms;
    }
}

// A positive Decimals gives that many digits, a negative one at most that many without zeros at
// the end. With Fixed a negative count gives either all digits or none: 5500 ms give "5.500" and
// 60000 ms give no fraction. In the layouts with hours Fixed also pads with blanks. A count of 4
// is more than milliseconds can fill and gives no fraction.
struct TMsCase {
    std::int64_t Ms;
    TTimeDisplay Display;
    int Decimals;
    bool Fixed;
    TOutputFormat Format;
    std::u16string Expected;
};

constexpr std::int64_t Day = 86400000;

TEST_F(OutputFormat, MsToTextUnderEnglishSettings) {
    // With Fixed a blank fills the tens place of the hours and the sign stands before it, as in "-
    // 6:30:00.00"; 100 hours simply take more room. tdSeconds turns to minutes from 60000 ms on.
    // 8643723004 ms are 100 days and 3723004 ms: 100 = 14 * 7 + 2 gives 14 weeks and 2 days.
    // Years, weeks or days that are zero are left out, so 364 days show only weeks before the
    // time.
    const TMsCase Cases[] = {
        // The results window's times and lengths.
        {23400000, tdHourMinSec, 2, true, ofDisplay, u" 6:30:00.00"},
        {21903270, tdHourMinSec, 2, true, ofDisplay, u" 6:05:03.27"},
        {43200000, tdHourMinSec, 2, true, ofDisplay, u"12:00:00.00"},
        {900000, tdHourMinSec, 2, true, ofDisplay, u" 0:15:00.00"},
        {-23400000, tdHourMinSec, 2, true, ofDisplay, u"- 6:30:00.00"},
        {360000000, tdHourMinSec, 0, true, ofIO, u"100:00:00"},
        // Seconds alone while under a minute.
        {5500, tdSeconds, 3, false, ofDisplay, u"5.500"},
        {59999, tdSeconds, 3, false, ofDisplay, u"59.999"},
        {60000, tdSeconds, 3, false, ofDisplay, u"1:00.000"},
        {0, tdSeconds, 0, false, ofIO, u"0"},
        {5000, tdSeconds, 2, false, ofIO, u"5.00"},
        {5500, tdSeconds, 1, false, ofIO, u"5.5"},
        {5050, tdSeconds, 1, false, ofIO, u"5.0"},
        {5050, tdSeconds, -1, false, ofIO, u"5"},
        {5500, tdSeconds, -3, false, ofIO, u"5.5"},
        {5500, tdSeconds, -3, true, ofIO, u"5.500"},
        {5500, tdSeconds, 4, false, ofIO, u"5"},
        // At most two decimals: 5 ms leaves nothing, 250 and 500 ms lose their zeros.
        {5, tdSeconds, -2, false, ofIO, u"0"},
        {250, tdSeconds, -2, false, ofIO, u"0.25"},
        {500, tdSeconds, -2, false, ofIO, u"0.5"},
        // Hours only when there are some; the padding keeps the width.
        {3723004, tdMinSec, -3, true, ofIO, u" 1:02:03.004"},
        {60000, tdMinSec, -3, true, ofIO, u"    1:00"},
        {62000, tdMinSec, 0, false, ofIO, u"1:02"},
        {620000, tdMinSec, 0, true, ofIO, u"   10:20"},
        {36000000, tdMinSec, 0, true, ofIO, u"10:00:00"},
        {3723004, tdMinSec, 0, false, ofIO, u"1:02:03"},
        {3723004, tdHour2MinSec, 3, false, ofIO, u"01:02:03.004"},
        {0, tdHour2MinSec, 0, true, ofIO, u"00:00:00"},
        // Years of 365 days, weeks and days before the hours of the day.
        {8643723004, tdDayHourMinSec, 0, false, ofIO, u"14 weeks; 2 days; 1:02:03"},
        {8643723004, tdDayHourMinSec, 0, false, ofDisplay, u"14 weeks;2 days;1:02:03"},
        {365 * Day, tdDayHourMinSec, 0, false, ofIO, u"1 year; 0:00:00"},
        {364 * Day, tdDayHourMinSec, 0, false, ofIO, u"52 weeks; 0:00:00"},
        {2 * 365 * Day + Day + 3600000, tdDayHourMinSec, 0, true, ofIO,
         u"2 years; 1 day;  1:00:00"},
        {3600000, tdDayHourMinSec, 0, false, ofIO, u"1:00:00"},
        // Beyond 1000 * (2^32 - 1) ms every part stays at its largest.
        {4294967294999, tdHourMinSec, 3, false, ofIO, u"1193046:28:14.999"},
        {4294967295000, tdHourMinSec, 3, false, ofIO, u"999:59:59.999"},
        {Int64Max, tdHour2MinSec, 0, false, ofIO, u"999:59:59"},
    };
    for (const TMsCase& Case : Cases)
        EXPECT_EQ(MsToText(Case.Ms, Case.Display, Case.Decimals, Case.Fixed, Case.Format),
                  Case.Expected)
            << Case.Ms << " ms, layout " << int(Case.Display) << ", " << Case.Decimals
            << " decimals, fixed " << Case.Fixed << ", form " << int(Case.Format);
}

TEST_F(OutputFormat, MsToTextUsesRegionalSeparatorsButAPlainSign) {
    // The list separator goes between weeks, days and time, the time separator inside the time.
    // NegativeFormat 0 would put a number in brackets, but a duration keeps the plain minus:
    // "-5,5".
    DisplaySettings = CommaDecimals();
    DisplaySettings.NegativeFormat = 0;
    ExpectTexts({
        {"21903270 ms, display", MsToText(21903270, tdHourMinSec, 2, true, ofDisplay),
         u" 6.05.03,27"},
        {"8643723504 ms, display", MsToText(8643723504, tdDayHourMinSec, 1, false, ofDisplay),
         u"14 weeks | 2 days | 1.02.03,5"},
        {"-5500 ms, display", MsToText(-5500, tdSeconds, 1, false, ofDisplay), u"-5,5"},
        {"21903270 ms, file form", MsToText(21903270, tdHourMinSec, 2, true, ofIO), u" 6:05:03.27"},
    });
}

TEST_F(OutputFormat, DatesAndTimesInTheFileForms) {
    // Day 0 stands for no date and gives an empty text, though with a time a blank and the time
    // remain. Days 60 and 61 are 28 February and 1 March because 1900 had no leap day. Days
    // -693593 to 2958465, years 1 to 9999, can be written; the days just outside give "unknown".
    // The value 40560.999999999 is 0.0864 ms short of midnight and so rounds into the next day.
    ExpectTexts({
        {"YMDToText(2011, 1, 17)", YMDToText(2011, 1, 17), u"2011-01-17"},
        {"YMDToText(1, 2, 3)", YMDToText(1, 2, 3), u"0001-02-03"},
        {"DateToText(0)", DateToText(0, ofIO), u""},
        {"DateToText(40560)", DateToText(40560, ofIO), u"2011-01-17"},
        {"DateToText(40560.75)", DateToText(40560.75, ofGrouped), u"2011-01-17"},
        {"DateToText(1)", DateToText(1, ofIO), u"1899-12-31"},
        {"DateToText(-1)", DateToText(-1, ofIO), u"1899-12-29"},
        {"DateToText(60)", DateToText(60, ofIO), u"1900-02-28"},
        {"DateToText(61)", DateToText(61, ofIO), u"1900-03-01"},
        {"DateToText(36586)", DateToText(36586, ofIO), u"2000-03-01"},
        {"DateToText(-693593)", DateToText(-693593, ofIO), u"0001-01-01"},
        {"DateToText(2958465)", DateToText(2958465, ofIO), u"9999-12-31"},
        // A time a hair before midnight rounds into the next day.
        {"DateToText(40560.999999999)", DateToText(40560.999999999, ofIO), u"2011-01-18"},
        {"DateToText(-693594)", DateToText(-693594, ofIO), Unknown},
        {"DateToText(2958466)", DateToText(2958466, ofIO), Unknown},
        {"DateToText(NaN)", DateToText(std::nan(""), ofIO), Unknown},
        {"TimeToText(0.25, 0)", TimeToText(0.25, 0, ofIO), u"06:00:00"},
        {"TimeToText(0.75, 3)", TimeToText(0.75, 3, ofIO), u"18:00:00.000"},
        {"TimeToText(-0.25, 0)", TimeToText(-0.25, 0, ofIO), u"-06:00:00"},
        // 3/2048 day is 126562.5 ms exactly; the half goes to the even millisecond.
        {"TimeToText(3 / 2048, 3)", TimeToText(3.0 / 2048, 3, ofIO), u"00:02:06.562"},
        {"TimeToText(1e300, 0)", TimeToText(1e300, 0, ofIO), u"999:59:59"},
        {"TimeToText(NaN, 0)", TimeToText(std::nan(""), 0, ofIO), Unknown},
        {"DateTimeToText(0)", DateTimeToText(0, 0, ofIO), u""},
        {"DateTimeToText(0.5)", DateTimeToText(0.5, 0, ofIO), u" 12:00:00"},
        {"DateTimeToText(40560)", DateTimeToText(40560, 0, ofIO), u"2011-01-17 00:00:00"},
        {"DateTimeToText(40560.75, -3)", DateTimeToText(40560.75, -3, ofGrouped),
         u"2011-01-17 18:00:00"},
    });
}

// The 3 decimals asked of TimeToText do not appear, since the pattern alone shapes the time.
// DateTimeToText differs from the file form twice: midnight leaves the time out, and a time on day
// 0 is written with its date, 12/30/99.
TEST_F(OutputFormat, DatesAndTimesInTheDisplayForm) {
    // The English preset writes with the C locale's patterns.
    ExpectTexts({
        {"DateToText(40560)", DateToText(40560, ofDisplay), u"01/17/11"},
        {"DateToText(0)", DateToText(0, ofDisplay), u""},
        {"TimeToText(0.75)", TimeToText(0.75, 3, ofDisplay), u"18:00:00"},
        {"DateTimeToText(40560.75)", DateTimeToText(40560.75, 0, ofDisplay), u"01/17/11 18:00:00"},
        {"DateTimeToText(40560) at midnight", DateTimeToText(40560, 0, ofDisplay), u"01/17/11"},
        {"DateTimeToText(0.5)", DateTimeToText(0.5, 0, ofDisplay), u"12/30/99 12:00:00"},
        {"DateTimeToText(0)", DateTimeToText(0, 0, ofDisplay), u""},
        {"DateToText(3e6)", DateToText(3e6, ofDisplay), Unknown},
        {"TimeToText(NaN)", TimeToText(std::nan(""), 0, ofDisplay), Unknown},
        {"DateTimeToText(-1e7)", DateTimeToText(-1e7, 0, ofDisplay), Unknown},
    });

    // Weekday and day of the year reach the pattern too, across leap and common centuries.
    DisplaySettings.ShortDateFormat = "%Y-%m-%d %A %j";
    DisplaySettings.LongTimeFormat = "%I:%M:%S %p";
    // Day 61 is the 60th of 1900, 31 + 28 + 1, while 1 March 2000 is the 61st of a leap year.
    // TimeToText drops sign and whole days: -1.25 leaves 0.25, which is 06:00 AM.
    ExpectTexts({
        {"DateToText(40560)", DateToText(40560, ofDisplay), u"2011-01-17 Monday 017"},
        {"DateToText(61)", DateToText(61, ofDisplay), u"1900-03-01 Thursday 060"},
        {"DateToText(36586)", DateToText(36586, ofDisplay), u"2000-03-01 Wednesday 061"},
        {"DateToText(2958465)", DateToText(2958465, ofDisplay), u"9999-12-31 Friday 365"},
        // strftime writes the year without padding.
        {"DateToText(-693593)", DateToText(-693593, ofDisplay), u"1-01-01 Monday 001"},
        {"TimeToText(0.75)", TimeToText(0.75, 0, ofDisplay), u"06:00:00 PM"},
        {"TimeToText(-1.25)", TimeToText(-1.25, 0, ofDisplay), u"06:00:00 AM"},
    });

    // A pattern that gives no text cannot be told from a failure.
    DisplaySettings.ShortDateFormat = "";
    // strftime returns 0 both for an empty result and for a buffer that is too small.
    EXPECT_EQ(DateToText(40560, ofDisplay), Unknown);
    // The date pattern alone is empty here; that is enough to make the joined text unknown.
    EXPECT_EQ(DateTimeToText(40560.5, 0, ofDisplay), Unknown);
}

// Selects a locale through LC_ALL, with LOCPATH on the tests' own locales when asked, for the
// lifetime of the object.
class TLocaleEnvironment {
  public:
    // The old values are saved in the initialiser list, before the body changes the variables.
    // LC_ALL overrides the other locale variables, so the user's own settings cannot interfere.
    // The change holds for the whole process until the destructor runs.
    TLocaleEnvironment(const char* LocaleName, bool TestLocales)
        : SavedLcAll(Get("LC_ALL")), SavedLocPath(Get("LOCPATH")) {
        setenv("LC_ALL", LocaleName, 1);
        if (TestLocales)
            setenv("LOCPATH", DAYLARK_TEST_LOCALE_DIR, 1);
        else
            unsetenv("LOCPATH");
    }
    ~TLocaleEnvironment() {
        Restore("LC_ALL", SavedLcAll);
        Restore("LOCPATH", SavedLocPath);
    }
    // A copy would restore the variables a second time, perhaps after something else has set them.
    TLocaleEnvironment(const TLocaleEnvironment&) = delete;
    TLocaleEnvironment& operator=(const TLocaleEnvironment&) = delete;

  private:
    // The text is copied because a later setenv may invalidate the pointer from getenv. An unset
    // variable gives no value, which keeps it apart from one set to empty text.
    static std::optional<std::string> Get(const char* Name) {
        const char* Value = std::getenv(Name);
        return Value ? std::optional<std::string>(Value) : std::nullopt;
    }
    static void Restore(const char* Name, const std::optional<std::string>& Value) {
        if (Value)
            setenv(Name, Value->c_str(), 1);
        else
            unsetenv(Name);
    }
    std::optional<std::string> SavedLcAll, SavedLocPath;
};

// TimeLocale is not compared here; tests that need to know about it check it themselves.
void ExpectSettings(const TDisplaySettings& Actual, const TDisplaySettings& Expected) {
    EXPECT_EQ(Actual.DecimalSeparator, Expected.DecimalSeparator);
    EXPECT_EQ(Actual.ThousandSeparator, Expected.ThousandSeparator);
    EXPECT_EQ(Actual.GroupSize, Expected.GroupSize);
    EXPECT_EQ(Actual.FractionGroupSize, Expected.FractionGroupSize);
    EXPECT_EQ(Actual.NegativeSign, Expected.NegativeSign);
    EXPECT_EQ(Actual.NegativeFormat, Expected.NegativeFormat);
    EXPECT_EQ(Actual.LeadingZero, Expected.LeadingZero);
    EXPECT_EQ(Actual.ListSeparator, Expected.ListSeparator);
    EXPECT_EQ(Actual.TimeSeparator, Expected.TimeSeparator);
    EXPECT_EQ(Actual.ShortDateFormat, Expected.ShortDateFormat);
    EXPECT_EQ(Actual.LongTimeFormat, Expected.LongTimeFormat);
}

TEST_F(OutputFormat, ReadsARegionalLocale) {
    // xx_COMMA: decimal comma, narrow no-break space in groups of three then two, the minus
    // sign character, a time pattern "%r" standing for "%I.%M.%S %p", a month name "Mär".
    TDisplaySettings Read;
    {
        // The inner block puts the old variables back as soon as the settings are read.
        const TLocaleEnvironment Environment("xx_COMMA", true);
        Read = ReadDisplaySettings();
    }
    ExpectSettings(Read, EnglishWith([](TDisplaySettings& S) {
                       S.DecimalSeparator = u",";
                       S.ThousandSeparator = u"\u202F";
                       // The second size of the locale's grouping, two, goes to the fraction,
                       // while the whole part keeps the English three.
                       S.FractionGroupSize = 2;
                       S.NegativeSign = u"\u2212";
                       S.TimeSeparator = u".";
                       S.ShortDateFormat = "%d. %b %Y";
                       // The pattern is kept as "%r", although the "." taken as time separator
                       // appears only in what it stands for.
                       S.LongTimeFormat = "%r";
                   }));
    // Stops here without a locale, since the month name and the "nm" below come from it.
    ASSERT_TRUE(Read.TimeLocale);

    // The snapshot outlives the environment it was read from.
    DisplaySettings = Read;
    ExpectTexts({
        {"NumToText(-123456789, 6)", NumToText(-123456789, 6, ofDisplay),
         u"\u2212123,45\u202F67\u202F89"},
        {"RealToText(1234.5)", RealToText(1234.5L, ofDisplay), u"1\u202F234,5"},
        {"MsToText(21903270)", MsToText(21903270, tdHourMinSec, 2, true, ofDisplay),
         u" 6.05.03,27"},
        {"DateToText(40603)", DateToText(40603, ofDisplay), u"01. M\u00E4r 2011"},
        {"TimeToText(0.75)", TimeToText(0.75, 0, ofDisplay), u"06.00.00 nm"},
        {"DateTimeToText(40603.75)", DateTimeToText(40603.75, 0, ofDisplay),
         u"01. M\u00E4r 2011 06.00.00 nm"},
        {"DateToText(40603) in the file form", DateToText(40603, ofIO), u"2011-03-01"},
    });
}

TEST_F(OutputFormat, KeepsTheDefaultTimeSeparatorWhenWordsSeparateTheParts) {
    // xx_WORDS: time pattern "%H시 %M분 %S초", grouping written as 3;3, no negative sign, a
    // calendar sign (outside the 16-bit range) after the date.
    TDisplaySettings Read;
    {
        const TLocaleEnvironment Environment("xx_WORDS", true);
        Read = ReadDisplaySettings();
    }
    // Fields not listed must equal the English ones: the equal groups of 3;3 leave the fraction
    // size alone, the missing negative sign falls back to the default, and the words between the
    // time parts leave ":" as TimeSeparator.
    ExpectSettings(Read, EnglishWith([](TDisplaySettings& S) {
                       S.ThousandSeparator = u"\u00A0";
                       S.ShortDateFormat = "%Y-%m-%d \xF0\x9F\x93\x85";
                       S.LongTimeFormat = "%H\xEC\x8B\x9C %M\xEB\xB6\x84 %S\xEC\xB4\x88";
                   }));
    DisplaySettings = Read;
    EXPECT_EQ(TimeToText(0.75, 0, ofDisplay), u"18\uC2DC 00\uBD84 00\uCD08");
    // The four UTF-8 bytes of the calendar sign come back as a surrogate pair, two char16_t units.
    EXPECT_EQ(DateToText(40560, ofDisplay), u"2011-01-17 \U0001F4C5");
    // A duration does not use the locale's time pattern; its parts are joined with the ":" kept
    // above.
    EXPECT_EQ(MsToText(21903270, tdHourMinSec, 0, false, ofDisplay), u"6:05:03");
}

TEST_F(OutputFormat, ReadsThePosixLocaleAsUngrouped) {
    TDisplaySettings Read;
    {
        // With false LOCPATH is unset, so the C library looks in its own place for locales.
        const TLocaleEnvironment Environment("C.UTF-8", false);
        Read = ReadDisplaySettings();
    }
    // The C locale groups nothing and names no sign; the separator default has no effect.
    ExpectSettings(Read, EnglishWith([](TDisplaySettings& S) { S.GroupSize = 0; }));
    DisplaySettings = Read;
    // A group size of 0 leaves the whole part ungrouped although "," is still set as the
    // separator.
    EXPECT_EQ(NumToText(-1234567, 2, ofDisplay), u"-12345.67");
}

TEST_F(OutputFormat, FallsBackToTheDefaultsWithoutALocale) {
    TDisplaySettings Read;
    {
        // No locale of this name can be loaded, so ReadDisplaySettings gives the English defaults
        // and no TimeLocale, without an error.
        const TLocaleEnvironment Environment("xx_MISSING", true);
        Read = ReadDisplaySettings();
    }
    ExpectSettings(Read, EnglishDisplaySettings());
    EXPECT_FALSE(Read.TimeLocale);
}

} // namespace
