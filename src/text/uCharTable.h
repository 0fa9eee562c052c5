#pragma once
// Character classes. The expression tokenizer, the identifier maker and the dictionary's
// whole-word test all read the standard table; a parser works on a copy of its own.

#include <array>
#include <cstdint>

enum TCharType : std::uint8_t {
    ctLetter,
    ctLastLetter,
    ctBlank,
    ctReturn,
    ctDollar,
    ctIllegal,
    ctNumber,
    ctNumberPrefix,
    ctPlus,
    ctMinus,
    ctExp,
    ctMul,
    ctDiv,
    ctOpen,
    ctClose,
    ctPoint,
    ctComma,
    ctSemicolon,
    ctPercent
};

// One class for each character code 0..255.
using TCharTable = std::array<TCharType, 256>;

// The standard classes. ctLastLetter and ctDollar never occur here: they exist for a parser that
// marks characters of its own in its copy. Letters with diacritic marks are ctIllegal.
extern const TCharTable StdCharTable;

// Table[C] for codes 0..255; every code above 255 is ctIllegal.
TCharType CharType(char16_t C, const TCharTable& Table);
