/*
 * Checks how CharType looks up the class of a UTF-16 unit in a 256-entry table. Single characters
 * are checked by name and the whole standard table by counting its classes, so a stray entry shows
 * as a wrong total. A changed copy then proves that the lookup reads the table it is given, and
 * codes above 255 must come out illegal whatever their low byte is.
 */
#include "text/uCharTable.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

TEST(CharType, StandardClasses) {
    const std::vector<std::pair<char16_t, TCharType>> Rows = {
        {u'A', ctLetter},
        {u'Z', ctLetter},
        {u'a', ctLetter},
        {u'z', ctLetter},
        {u'_', ctLetter},
        {u'\t', ctBlank},
        {u' ', ctBlank},
        {u'\n', ctReturn},
        {u'\r', ctReturn},
        {u'0', ctNumber},
        {u'9', ctNumber},
        {u'#', ctNumberPrefix},
        {u'$', ctNumberPrefix},
        {u'+', ctPlus},
        {u'-', ctMinus},
        {u'^', ctExp},
        {u'*', ctMul},
        {u'/', ctDiv},
        {u'(', ctOpen},
        {u')', ctClose},
        {u'.', ctPoint},
        {u',', ctComma},
        {u';', ctSemicolon},
        {u'%', ctPercent},
        {u'\0', ctIllegal},
        {u'\f', ctIllegal},
        {u'\v', ctIllegal},
        {u'@', ctIllegal},
        {u'[', ctIllegal},
        {u'`', ctIllegal},
        {u'{', ctIllegal},
        {u'\x7F', ctIllegal},
        {u'é', ctIllegal},
        {u'\xFF', ctIllegal},
        {u'\u0100', ctIllegal},
        {u'\u0141', ctIllegal},
        // Codes above 255 whose low byte is a letter, a digit or an operator.
        {u'\u0161', ctIllegal},
        {u'\u0130', ctIllegal},
        {u'\u012B', ctIllegal},
        {u'\uFF41', ctIllegal},
    };
    for (const auto& [C, Type] : Rows)
        EXPECT_EQ(CharType(C, StdCharTable), Type) << "code " << static_cast<int>(C);
}

TEST(CharType, StandardTableHoldsNothingElse) {
    // The class itself is the array index, so ctPercent has to stay the highest value found in the
    // table.
    std::array<int, ctPercent + 1> Count{};
    for (const TCharType Type : StdCharTable)
        ++Count[Type];
    // 26 capitals, 26 small letters and the underscore.
    EXPECT_EQ(Count[ctLetter], 53);
    EXPECT_EQ(Count[ctLastLetter], 0);
    EXPECT_EQ(Count[ctBlank], 2);
    EXPECT_EQ(Count[ctReturn], 2);
    EXPECT_EQ(Count[ctDollar], 0);
    EXPECT_EQ(Count[ctNumber], 10);
    EXPECT_EQ(Count[ctNumberPrefix], 2);
    for (int Type = ctPlus; Type <= ctPercent; ++Type)
        EXPECT_EQ(Count[Type], 1) << Type;
    // What remains of the 256 entries is 176; the 11 are the single-character classes of the loop
    // above.
    EXPECT_EQ(Count[ctIllegal], 256 - 53 - 2 - 2 - 10 - 2 - 11);
}

TEST(CharType, ReadsTheTableItIsGiven) {
    // A copy, so the standard table keeps "$" as a number prefix, which the last check confirms.
    TCharTable Own = StdCharTable;
    Own['$'] = ctDollar;
    Own['\''] = ctLastLetter;
    EXPECT_EQ(CharType(u'$', Own), ctDollar);
    EXPECT_EQ(CharType(u'\'', Own), ctLastLetter);
    EXPECT_EQ(CharType(u'\u0124', Own), ctIllegal); // low byte "$"
    EXPECT_EQ(CharType(u'$', StdCharTable), ctNumberPrefix);
}

} // namespace
