#pragma once
// The expression parser reads a text held in memory: it splits it into tokens and parses
// arithmetic expressions into a tree (uExprTree) whose operations are functions of the
// namespace. It is why every number box and numeric file field accepts an expression. The
// same class offers token-stream services for structured text, and the bounded value reads
// the value readers of uInputFormat are made of.
//
// Syntax problems never stop the reading: each adds a message to the collector (when there
// is one) and the grammar returns what it could build; a missing operand is a null node.

#include "numbers/uExprTree.h"
#include "numbers/uInputFormat.h"
#include "numbers/uParserMsg.h"
#include "text/uCharTable.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Token kinds; the numbering is fixed.
enum TInput : std::uint8_t {
    itUnknown,
    itEmpty,
    itEOI,
    itReturn,
    itSpaceTab,
    itDollar,
    itPercent,
    itIdent,
    itInteger,
    itReal,
    itChar,
    itString,
    itPlus,
    itMinus,
    itMul,
    itDiv,
    itPower,
    itPower2,
    itLeftParenthesis,
    itRightParenthesis,
    itLeftSquareBracket,
    itRightSquareBracket,
    itLeftCurlyBracket,
    itRightCurlyBracket,
    itLess,
    itGreater,
    itEqual,
    itComma,
    itSemicolon,
    itPeriod,
    itColon,
    itExclamation,
    itQuote,
    itNotSign,
    itAssign
};

// How a kind is named in "'%1' expected but '%2' found".
std::u16string_view InputName(TInput Input);

// Where the tokenizer is: in plain text, a string literal, a line comment, or a comment opened
// by the first or the second block mark.
enum TCommentMark : std::uint8_t { maNone, maString, maLocal, maGlobalP, maGlobalA };

class TExprParser {
  public:
    // Reads Size characters at Buffer, which must stay valid and unchanged while the parser
    // lives; nothing is copied.
    TExprParser(const char16_t* Buffer, int Size);
    explicit TExprParser(std::u16string_view Line) : TExprParser(Line.data(), int(Line.size())) {}
    // The end-of-text checks: with a collector, reading past the end, text left unread and a
    // string or comment still open are reported. A reader that wants none of that takes the
    // collector away (Messages = nullptr) first.
    ~TExprParser();
    TExprParser(const TExprParser&) = delete;
    TExprParser& operator=(const TExprParser&) = delete;

    // The next token into InputType, Id, InReal and InInteger.
    void ReadInput();
    std::u16string NextToken();
    int SourcePos() const { return BufRI; }

    // The expression grammar from the current token, Node being what was read before it
    // (null at first); the caller owns the tree. All additive and comparison operators share
    // one level and group from the left: "1 < 2 + 3" is (1 < 2) + 3.
    PNode NodeE(PNode Node);

    // Bounded reads from the current position. ReadFA reads one expression (or the word
    // "min" or "max", giving the bound) and holds its value within MinVal..MaxVal, with an
    // out-of-range message when it must; the tree lives only as long as the reading.
    // A text that starts with an unknown character gives DefVal and the illegal-character
    // message, and the rest of the text is passed over.
    long double ReadFA(long double MinVal, long double DefVal, long double MaxVal);
    // ReadFA rounded to the nearest integer, saturated at the 32-bit range.
    std::int32_t ReadSG(std::int32_t MinVal, std::int32_t DefVal, std::int32_t MaxVal);
    // Blanks, a run of signs and decimal digits read straight from the text, without
    // expressions, messages or overflow check, clamped to the range. DefVal is not used.
    std::int32_t ReadSGFast(std::int32_t MinVal, std::int32_t DefVal, std::int32_t MaxVal);
    // A duration in milliseconds from numbers separated by ":" tokens, the last one seconds.
    // An empty text gives 0, held within the range; DefVal is not used.
    std::uint32_t ReadMs(std::uint32_t MinVal, std::uint32_t DefVal, std::uint32_t MaxVal);
    long double TokenFloat();
    std::int32_t TokenInt();

    // Reading services for structured text.
    // True when the text at the position starts with S (not empty); the position is then on
    // the last character of the match, so that the next step of a reading loop moves past it.
    bool Compare(std::u16string_view S);
    // Reads on when the token is of kind I, else reports it.
    bool ReadInputType(TInput I);
    void ReadConstS();
    void ReadSemicolon();
    void ReadCommaSemicolon();
    void ReadPeriod();
    void ReadColon();
    std::int32_t GetInt();
    std::int32_t GetIntE();
    std::u16string GetStr();
    TDateTime GetDate();
    void NextLine();
    void ReadToNewLine();
    void SkipLine();
    void SkipBlanks();
    void Skip(int CharCount);
    void ReadToChar(char16_t C);
    void ReadToString(std::u16string_view S);
    // Every run of non-blank characters that starts with a non-digit becomes one identifier.
    void LetterCharTable();

    // A message of the table with its parameters, placed at the current token.
    void AddMes(TParserMesId MesId, std::initializer_list<std::u16string_view> Params = {});

    int BufferIndex() const { return BufRI; }
    int BufferSize() const { return BufRC; }
    int LineIndex() const { return LinesL; }
    bool Terminated() const { return FTerminated; }

    // The caller may set these between creation and the first reading.
    TInputFormat InputFormat = ifIO; // the form GetDate reads
    TParserMessages* Messages = nullptr;
    TCharTable CharTable = StdCharTable;
    bool EnableMarks = false;  // comments are recognised
    bool EnableString = false; // string literals are recognised
    bool EnableReturn = false; // a line end is a token of its own
    bool FloatNumber = true;   // a full stop may act as decimal separator
    // Blanks: 0 skipped; 1 a single blank or line end is skipped and a second one in a row
    // ends the token as itEmpty; 2 a run of blanks is one itSpaceTab token.
    int EnableSpace = 0;
    std::u16string StringSep = u"'";
    std::u16string LineMark = u"//";
    std::u16string GlobalMarkS0 = u"{", GlobalMarkF0 = u"}";
    std::u16string GlobalMarkS1 = u"(*", GlobalMarkF1 = u"*)";
    int MaxIdentSize = 2147483647;
    std::u16string DecimalSep; // set by the value readers
    std::u16string ThousandSep;

    // The current token.
    TInput InputType = itEmpty;
    std::u16string Id;
    long double InReal = 0;
    std::int32_t InInteger = 0; // InReal rounded, saturated at the 32-bit range

  private:
    bool AtEnd() const { return BufRI >= BufRC; }
    bool StartsHere(std::u16string_view S) const;
    void CountLineEnd();
    long double ReadDigits(int Base);
    void ReadNumber();
    void ReadIdentifier();
    void ReadSymbol(char16_t C);
    bool IsClosingBracket() const;
    bool IsOpeningBracket() const;
    bool Nested();
    // Node, an operation over arguments whose deepest tree is ArgDepth deep, noted as the
    // depth of what the grammar made last.
    PNode Deeper(PNode Node, int ArgDepth);
    void GiveUpTooDeep();
    PNode Term();
    PNode Power();
    PNode Factor();
    PNode FunctionCall();

    TCommentMark Marks = maNone;
    const char16_t* BufR;
    int BufRI = 0;
    int BufRC;
    int LineStart = 0;
    int LinesL = 0;
    bool FTerminated = false;
    // The grammar gives up on expressions nested or chained deeper than the evaluator's stack
    // can take; Depth is the depth of the tree the last grammar routine returned.
    int Depth = 0;
    int Nesting = 0;
    bool TooDeep = false;
};
