/*
 * Builds the standard table of character classes and looks characters up in a table given by the
 * caller.
 */
#include "text/uCharTable.h"

namespace {

constexpr TCharTable MakeStdCharTable() {
    TCharTable Table{};
    // Needed because a zeroed entry would mean ctLetter, the first enumerator; every code not
    // named below has to be ctIllegal.
    Table.fill(ctIllegal);
    for (char C = 'A'; C <= 'Z'; ++C)
        Table[static_cast<unsigned char>(C)] = ctLetter;
    for (char C = 'a'; C <= 'z'; ++C)
        Table[static_cast<unsigned char>(C)] = ctLetter;
    for (char C = '0'; C <= '9'; ++C)
        Table[static_cast<unsigned char>(C)] = ctNumber;
    Table['_'] = ctLetter;
    Table['\t'] = ctBlank;
    Table[' '] = ctBlank;
    Table['\n'] = ctReturn;
    Table['\r'] = ctReturn;
    Table['#'] = ctNumberPrefix;
    Table['$'] = ctNumberPrefix;
    Table['+'] = ctPlus;
    Table['-'] = ctMinus;
    Table['^'] = ctExp;
    Table['*'] = ctMul;
    Table['/'] = ctDiv;
    Table['('] = ctOpen;
    Table[')'] = ctClose;
    Table['.'] = ctPoint;
    Table[','] = ctComma;
    Table[';'] = ctSemicolon;
    Table['%'] = ctPercent;
    return Table;
}

} // namespace

// Built at compile time, so other units may read it from their own static initialisers.
constinit const TCharTable StdCharTable = MakeStdCharTable();

TCharType CharType(char16_t C, const TCharTable& Table) {
    // The test keeps the index inside the table: U+00E9 is 233 and is looked up, while U+0142 is
    // 322 and is ctIllegal even with a parser's own table.
    return C < 256 ? Table[C] : ctIllegal;
}
