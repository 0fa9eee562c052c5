#include "numbers/uExprParser.h"

#include "numbers/uNamespace.h"
#include "numbers/uOutputFormat.h"
#include "text/uStrings.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <utility>

namespace {

// The largest magnitude a number may reach through its exponent, and the widest bounds of a
// reading; the largest extended number is about 1.19e4932.
constexpr long double MaxNumber = 1.1e4932L;
constexpr long double MaxExponent = 4932;

// Trees deeper than this are refused: the evaluator walks them recursively, and no number
// box or file field holds an expression nested or chained anywhere near this deep.
constexpr int MaxTreeDepth = 1000;

// clang-format off
constexpr std::u16string_view InputNames[] = {
    u"Unknown", u"", u"end of input", u"end of line", u"space", u"$", u"%", u"", u"Integer",
    u"Real", u"Char", u"string", u"+", u"-", u"*", u"/", u"^", u"**", u"(", u")", u"[", u"]",
    u"{", u"}", u"<", u">", u"=", u",", u";", u".", u":", u"!", u"\"", u"\u00AC", u":="};
// clang-format on
static_assert(std::size(InputNames) == itAssign + 1);

// X rounded to the nearest integer, halves to even, held within the 32-bit range; a NaN
// gives the lowest value.
std::int32_t SaturatedRound32(long double X) {
    if (!(X > -2147483648.5L)) return std::numeric_limits<std::int32_t>::min();
    if (X >= 2147483647.5L) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(std::lrint(X));
}

// A function name as a node stores it: at most 15 one-byte characters. Identifiers are made
// of characters below 256 (the character table classes nothing above), so no code is lost.
TFunctionName FunctionName(std::u16string_view Id) {
    const std::size_t Length = std::min(Id.size(), MaxFunctionNameLength);
    TFunctionName Name(Length, '\0');
    for (std::size_t I = 0; I < Length; ++I)
        Name[I] = char(Id[I]);
    return Name;
}

bool IsWord(std::u16string_view Id, std::u16string_view UpperWord) {
    if (Id.size() != UpperWord.size()) return false;
    for (std::size_t I = 0; I < Id.size(); ++I) {
        const char16_t C = Id[I] >= u'a' && Id[I] <= u'z' ? char16_t(Id[I] - 32) : Id[I];
        if (C != UpperWord[I]) return false;
    }
    return true;
}

// A number as the range messages write it: up to 15 significant digits, the regional decimal
// separator, and the exponent form ("1E20", "1.5E-6") from 1E15 on and below 0.00001.
std::u16string GeneralText(long double Value) {
    if (std::isnan(Value)) return u"NAN";
    if (std::isinf(Value)) return Value < 0 ? u"-INF" : u"INF";
    std::u16string Text = Value < 0 ? u"-" : u"";
    if (Value == 0) return u"0";
    // "d.dddddddddddddde+X": the 15 digits rounded by the C library; the character between
    // the first two digits depends on the C locale and is not used.
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.14Le", std::fabs(Value));
    std::string Digits;
    const char* P = Buffer;
    for (; *P != 'e'; ++P)
        if (*P >= '0' && *P <= '9') Digits += *P;
    const int Exponent = std::atoi(P + 1);
    while (Digits.size() > 1 && Digits.back() == '0')
        Digits.pop_back();
    const std::u16string& Separator = DisplaySettings.DecimalSeparator;
    auto Append = [&Text](std::string_view S) { Text.append(S.begin(), S.end()); };
    if (Exponent >= 15 || Exponent < -5) {
        Append(Digits.substr(0, 1));
        if (Digits.size() > 1) {
            Text += Separator;
            Append(std::string_view(Digits).substr(1));
        }
        Text += u"E";
        Append(std::to_string(Exponent));
    } else if (Exponent < 0) {
        Text += u"0" + Separator + std::u16string(std::size_t(-Exponent - 1), u'0');
        Append(Digits);
    } else {
        if (Digits.size() <= std::size_t(Exponent))
            Digits.append(Exponent + 1 - Digits.size(), '0');
        Append(std::string_view(Digits).substr(0, Exponent + 1));
        if (Digits.size() > std::size_t(Exponent) + 1) {
            Text += Separator;
            Append(std::string_view(Digits).substr(Exponent + 1));
        }
    }
    return Text;
}

std::u16string RangeText(const std::u16string& Value, const std::u16string& MinVal,
                         const std::u16string& MaxVal) {
    return u"Value " + Value + u" out of range " + MinVal + u".." + MaxVal;
}

} // namespace

std::u16string_view InputName(TInput Input) {
    return Input <= itAssign ? InputNames[Input] : u"";
}

TExprParser::TExprParser(const char16_t* Buffer, int Size) : BufR(Buffer), BufRC(Size) {}

// Reading past the end, text left unread and a string or comment still open are reported
// when the parser goes; a reader that wants none of that takes the collector away first.
TExprParser::~TExprParser() {
    if (!Messages) return;
    if (BufRI > BufRC) AddMes(meStatementExpected);
    if (InputType != itEOI || BufRI < BufRC) AddMes(meUnusedChars);
    if (Marks != maNone) AddMes(meOpenComment);
}

void TExprParser::AddMes(TParserMesId MesId, std::initializer_list<std::u16string_view> Params) {
    if (!Messages) return;
    const int Offset = BufRI - LineStart;
    const int TokenLength = int(Id.size());
    const int X1 = std::max(Offset, 0);
    const int X0 = std::max(X1 - TokenLength, 0);
    Messages->Add(0, std::uint32_t(LinesL), std::uint32_t(X0), std::uint32_t(X1),
                  ParserMessageText(MesId, std::span(Params.begin(), Params.size())), mlError);
    // A collector that is full already counts what it does not show; the fatal entry would
    // only add one more to that count for every reading after the limit.
    if (!FTerminated && Messages->Count() >= 100 && !Messages->Full()) {
        FTerminated = true;
        Messages->Add(0, std::uint32_t(LinesL), std::uint32_t(Offset - TokenLength),
                      std::uint32_t(Offset), std::u16string(ParserMessageTable[meTooManyErrors]),
                      mlFatalError);
    }
}

bool TExprParser::StartsHere(std::u16string_view S) const {
    return !S.empty() && BufRI >= 0 && BufRC - BufRI >= int(S.size()) &&
           std::u16string_view(BufR + BufRI, S.size()) == S;
}

// Moves past a line end (CR LF counting as one) and starts the next line.
void TExprParser::CountLineEnd() {
    if (BufR[BufRI] == u'\r' && BufRI + 1 < BufRC && BufR[BufRI + 1] == u'\n') ++BufRI;
    ++BufRI;
    ++LinesL;
    LineStart = BufRI;
}

void TExprParser::ReadInput() {
    Id.clear();
    InReal = 0;
    InInteger = 0;
    InputType = itEmpty;
    if (AtEnd()) {
        InputType = itEOI;
        return;
    }
    while (!AtEnd()) {
        const char16_t C = BufR[BufRI];
        const TCharType Type = CharType(C, CharTable);
        if (Type == ctBlank && Marks == maNone) {
            if (EnableSpace == 2) {
                InputType = itSpaceTab;
                Id.assign(1, C);
                ++BufRI;
                while (!AtEnd() && CharType(BufR[BufRI], CharTable) == ctBlank)
                    ++BufRI;
                break;
            }
            if (EnableSpace == 1) {
                if (InputType == itReturn || InputType == itSpaceTab) {
                    InputType = itEmpty;
                    break;
                }
                InputType = itSpaceTab;
            }
            ++BufRI;
            continue;
        }
        if (Type == ctReturn) {
            if (EnableSpace == 1 && Marks == maNone &&
                (InputType == itReturn || InputType == itSpaceTab)) {
                InputType = itEmpty;
                break;
            }
            // A string cannot run over a line end: it is cut there and the reading goes on
            // with the next line in the same token.
            if (Marks == maString) {
                AddMes(meUnterminatedString);
                CountLineEnd();
                Marks = maNone;
                continue;
            }
            CountLineEnd();
            if (Marks == maLocal) Marks = maNone;
            if (Marks != maNone) continue; // a line end inside a block comment
            if (EnableReturn) {
                InputType = itReturn;
                break;
            }
            if (EnableSpace == 1) InputType = itReturn;
            continue;
        }
        if (EnableString && StartsHere(StringSep)) {
            const int L = int(StringSep.size());
            if (Marks == maNone) {
                InputType = itString;
                Marks = maString;
                BufRI += L;
                continue;
            }
            if (Marks == maString) {
                BufRI += L;
                if (StartsHere(StringSep)) { // a doubled delimiter stands for one
                    Id += StringSep;
                    BufRI += L;
                    continue;
                }
                Marks = maNone;
                break;
            }
            BufRI += L;
            continue;
        }
        if (EnableMarks) {
            std::u16string_view Mark;
            TCommentMark Next = Marks;
            if (Marks == maNone) {
                if (StartsHere(GlobalMarkS0)) {
                    Mark = GlobalMarkS0;
                    Next = maGlobalP;
                } else if (StartsHere(GlobalMarkS1)) {
                    Mark = GlobalMarkS1;
                    Next = maGlobalA;
                } else if (StartsHere(LineMark)) {
                    Mark = LineMark;
                    Next = maLocal;
                }
            } else if (Marks == maGlobalP && StartsHere(GlobalMarkF0)) {
                Mark = GlobalMarkF0;
                Next = maNone;
            } else if (Marks == maGlobalA && StartsHere(GlobalMarkF1)) {
                Mark = GlobalMarkF1;
                Next = maNone;
            } else if (Marks == maString) {
                // Marks inside a string are dropped from it.
                for (const std::u16string* M :
                     {&GlobalMarkS0, &GlobalMarkF0, &GlobalMarkS1, &GlobalMarkF1, &LineMark})
                    if (StartsHere(*M)) {
                        Mark = *M;
                        break;
                    }
            }
            if (!Mark.empty()) {
                Marks = Next;
                BufRI += int(Mark.size());
                continue;
            }
        }
        if (Marks == maLocal || Marks == maGlobalP || Marks == maGlobalA) {
            ++BufRI;
            continue;
        }
        if (Marks == maNone && (Type == ctNumber || Type == ctNumberPrefix)) {
            const int Start = BufRI;
            ReadNumber();
            InputType = itInteger;
            Id.assign(BufR + Start, std::size_t(BufRI - Start));
            break;
        }
        if (Marks == maString) {
            Id += C;
            ++BufRI;
            continue;
        }
        if (Type == ctLetter || Type == ctLastLetter) {
            ReadIdentifier();
            InputType = itIdent;
            break;
        }
        if (C == u'#') {
            // A character given by its code, with a table that does not make "#" a number
            // prefix.
            ++BufRI;
            ReadNumber();
            Id += char16_t(InInteger & 0xFF);
            InReal = 0;
            InInteger = 0;
            InputType = itString;
            break;
        }
        ReadSymbol(C);
        break;
    }
    if (InputType == itString && Id.size() == 1)
        InputType = itChar;
    else if (InputType == itEmpty && Id.empty() && AtEnd())
        InputType = itEOI; // only blanks or comments were left
}

std::u16string TExprParser::NextToken() {
    ReadInput();
    return Id;
}

void TExprParser::ReadSymbol(char16_t C) {
    // clang-format off
    static constexpr std::pair<char16_t, TInput> Symbols[] = {
        {u'!', itExclamation}, {u'"', itQuote}, {u'$', itDollar}, {u'%', itPercent},
        {u'(', itLeftParenthesis}, {u')', itRightParenthesis}, {u'*', itMul}, {u'+', itPlus},
        {u',', itComma}, {u'-', itMinus}, {u'.', itPeriod}, {u'/', itDiv}, {u':', itColon},
        {u';', itSemicolon}, {u'<', itLess}, {u'=', itEqual}, {u'>', itGreater},
        {u'[', itLeftSquareBracket}, {u']', itRightSquareBracket}, {u'^', itPower},
        {u'{', itLeftCurlyBracket}, {u'}', itRightCurlyBracket}, {u'\u00AC', itNotSign}};
    // clang-format on
    Id.assign(1, C);
    ++BufRI;
    // Anything else ("?", a degree sign, a letter above code 255) is a token of its own.
    InputType = itEmpty;
    for (const auto& [Symbol, Kind] : Symbols)
        if (Symbol == C) InputType = Kind;
    const char16_t Next = AtEnd() ? u'\0' : BufR[BufRI];
    if ((InputType == itMul && Next == u'*') || (InputType == itColon && Next == u'=')) {
        InputType = InputType == itMul ? itPower2 : itAssign;
        Id += Next;
        ++BufRI;
    }
}

void TExprParser::ReadIdentifier() {
    const int Start = BufRI;
    int Count = 0;
    while (!AtEnd() && (Count == 0 || Count < MaxIdentSize)) {
        const TCharType Type = CharType(BufR[BufRI], CharTable);
        if (Type != ctLetter && Type != ctNumber && Type != ctLastLetter) break;
        ++BufRI;
        ++Count;
        if (Type == ctLastLetter) break;
    }
    Id.assign(BufR + Start, std::size_t(Count));
}

// The mantissa of a number (or its exponent): an optional sign, then digits in Base, with
// the decimal separator, group separators and ":" steps of base 60 (1:30 is 90).
long double TExprParser::ReadDigits(int Base) {
    bool Negative = false;
    if (!AtEnd() && (BufR[BufRI] == u'+' || BufR[BufRI] == u'-')) {
        Negative = BufR[BufRI] == u'-';
        ++BufRI;
    }
    const bool PointIsDecimal = FloatNumber && ThousandSep != u".";
    long double Acc = 0, Int = 0, Scale = 1;
    bool Fraction = false;
    while (!AtEnd()) {
        const char16_t C = BufR[BufRI];
        if (!Fraction && StartsHere(DecimalSep)) {
            Fraction = true;
            BufRI += int(DecimalSep.size());
            continue;
        }
        if (C == u'.' && PointIsDecimal) {
            Fraction = true; // a further full stop is skipped: "1.2.3" is 1.23
            ++BufRI;
            continue;
        }
        if (StartsHere(ThousandSep)) {
            // A group separator followed by a space ends the number, so that "sum(1, 2)"
            // has two arguments.
            const int Next = BufRI + int(ThousandSep.size());
            if (Next < BufRC && BufR[Next] == u' ') break;
            BufRI = Next;
            continue;
        }
        int Digit;
        if (C >= u'0' && C <= u'9')
            Digit = C - u'0'; // in any base: #12 is 1 * 2 + 2
        else if (Base == 16 && C >= u'A' && C <= u'F')
            Digit = C - u'A' + 10;
        else if (Base == 16 && C >= u'a' && C <= u'f')
            Digit = C - u'a' + 10;
        else if (C == u':') {
            // Each field before a colon counts 60 of the next one; "1.5:30" is one and a half
            // minutes and thirty seconds, so the next field starts without a fraction.
            Acc = (Acc + Int) * 60;
            Int = 0;
            Fraction = false;
            Scale = 1;
            ++BufRI;
            continue;
        } else
            break;
        if (Fraction) {
            Scale *= Base;
            Int += Digit / Scale;
        } else {
            Int = Int * Base + Digit;
        }
        ++BufRI;
    }
    const long double Value = Acc + Int;
    return Negative ? -Value : Value;
}

void TExprParser::ReadNumber() {
    const int Start = BufRI;
    int Base = 10;
    const char16_t C = BufR[BufRI];
    const char16_t Next = BufRI + 1 < BufRC ? BufR[BufRI + 1] : u'\0';
    if (C == u'#') {
        Base = 2;
        ++BufRI;
    } else if (C == u'$') {
        Base = 16;
        ++BufRI;
    } else if (C == u'0' && (Next == u'o' || Next == u'O')) {
        Base = 8;
        BufRI += 2;
    } else if (C == u'0' && (Next == u'x' || Next == u'X')) {
        Base = 16;
        BufRI += 2;
    }
    long double Value = ReadDigits(Base);
    if (!AtEnd() && BufR[BufRI] == u'%') {
        Value /= 100;
        ++BufRI;
    }
    if (!AtEnd() && (BufR[BufRI] == u'E' || BufR[BufRI] == u'e')) {
        ++BufRI;
        long double Exponent = ReadDigits(10);
        if (std::fabs(Exponent) > MaxExponent) {
            Exponent = std::copysign(MaxExponent, Exponent);
            AddMes(mePlain15, {u"Exponent out of range."});
        }
        const long double Power = std::pow(10.0L, Exponent);
        const long double Magnitude = std::fabs(Value);
        if (Value != 0 && Power > 1 &&
            !(Magnitude > 1 ? Power < MaxNumber / Magnitude : Magnitude * Power < MaxNumber))
            AddMes(mePlain15, {u"Value out of range."});
        else
            Value *= Power;
    }
    // A character class table of the caller's may send something here that no number
    // begins with; it is taken as a number of no digits so that the reading moves on.
    if (BufRI == Start) ++BufRI;
    InReal = Value;
    InInteger = SaturatedRound32(Value);
}

bool TExprParser::IsOpeningBracket() const {
    return InputType == itLeftParenthesis || InputType == itLeftSquareBracket ||
           InputType == itLeftCurlyBracket;
}

bool TExprParser::IsClosingBracket() const {
    return InputType == itRightParenthesis || InputType == itRightSquareBracket ||
           InputType == itRightCurlyBracket;
}

void TExprParser::GiveUpTooDeep() {
    TooDeep = true;
    AddMes(mePlain15, {u"Expression nested too deeply."});
}

// One level deeper into brackets, "not" or a function's arguments; false when that is too
// deep.
bool TExprParser::Nested() {
    if (TooDeep) return false;
    if (Nesting >= MaxTreeDepth) {
        GiveUpTooDeep();
        return false;
    }
    ++Nesting;
    return true;
}

PNode TExprParser::Deeper(PNode Node, int ArgDepth) {
    Depth = ArgDepth + 1;
    if (Depth > MaxTreeDepth && !TooDeep) GiveUpTooDeep();
    return Node;
}

PNode TExprParser::NodeE(PNode Node) {
    int D = Node ? std::max(Depth, 1) : 0;
    while (!TooDeep) {
        const char* Name = nullptr;
        switch (InputType) {
        case itIdent:
        case itInteger:
        case itReal:
        case itLeftParenthesis:
        case itLeftSquareBracket:
        case itLeftCurlyBracket:
        case itNotSign:
            if (Node) break; // an operand after a complete expression ends it: "14 25"
            Node = Term();
            D = Depth;
            continue;
        case itPlus:
            Name = "Plus";
            break;
        case itMinus:
            Name = "Minus";
            break;
        case itLess:
            Name = "Less";
            break;
        case itGreater:
            Name = "Greater";
            break;
        case itEqual:
            Name = "Equal";
            break;
        default:
            break; // a closing bracket (of any kind) is left to whoever opened it
        }
        if (!Name) break;
        const TInput Operator = InputType;
        ReadInput();
        if (InputType == itEqual && (Operator == itLess || Operator == itGreater)) {
            Name = Operator == itLess ? "LessOrEqual" : "GreaterOrEqual";
            ReadInput();
        }
        // A leading sign has no first operand: "-5" is Minus(none, 5).
        PNode Right = Term();
        Node = Deeper(OperationNode(Name, std::move(Node), std::move(Right)), std::max(D, Depth));
        D = Depth;
    }
    Depth = D;
    return Node;
}

PNode TExprParser::Term() {
    PNode Node = Power();
    int D = Depth;
    while (!TooDeep) {
        TFunctionName Name;
        if (InputType == itMul)
            Name = "Mul";
        else if (InputType == itDiv)
            Name = "Div";
        else if (InputType == itIdent && FunctionExists(Id, 2))
            Name = FunctionName(Id); // an infix word: "7 mod 2", "2 max 5"
        else
            break;
        ReadInput();
        PNode Right = Power();
        Node = Deeper(OperationNode(std::move(Name), std::move(Node), std::move(Right)),
                      std::max(D, Depth));
        D = Depth;
    }
    Depth = D;
    return Node;
}

// One power step only: "2^3^2" is 8 and the last "^2" is left unread.
PNode TExprParser::Power() {
    PNode Node = Factor();
    int D = Depth;
    if (!TooDeep && (InputType == itPower || InputType == itPower2)) {
        ReadInput();
        PNode Right = Factor();
        Node =
            Deeper(OperationNode("Power", std::move(Node), std::move(Right)), std::max(D, Depth));
        D = Depth;
    }
    Depth = D;
    return Node;
}

PNode TExprParser::Factor() {
    PNode Node = nullptr;
    int D = 0;
    if (TooDeep) {
        Depth = 0;
        return nullptr;
    }
    switch (InputType) {
    case itIdent:
        if (FunctionExists(Id)) {
            Node = FunctionCall();
            D = Depth;
        } else {
            AddMes(meUndeclaredIdentifier, {Id});
            ReadInput();
        }
        break;
    case itInteger:
    case itReal:
        Node = NumberNode(InReal);
        D = 1;
        ReadInput();
        break;
    case itLeftParenthesis:
    case itLeftSquareBracket:
    case itLeftCurlyBracket:
        ReadInput();
        if (!Nested()) break;
        Node = NodeE(nullptr);
        D = Depth;
        --Nesting;
        if (TooDeep) break;
        if (!Node) AddMes(meExpressionExpected, {u""});
        if (IsClosingBracket()) // any kind closes any kind: "(1+2]"
            ReadInput();
        else
            AddMes(meExpectedButFound, {u")", Id});
        break;
    case itNotSign: {
        ReadInput();
        if (!Nested()) break;
        PNode Operand = Factor();
        --Nesting;
        Node = Deeper(OperationNode("not", std::move(Operand)), Depth);
        D = Depth;
        break;
    }
    default:
        AddMes(meExpressionExpected, {Id});
        break;
    }
    if (!TooDeep && InputType == itExclamation) { // one "!" only: "5!!" leaves the second
        ReadInput();
        Node = Deeper(OperationNode("fact", std::move(Node)), D);
        D = Depth;
    }
    Depth = D;
    return Node;
}

PNode TExprParser::FunctionCall() {
    const std::u16string Name = Id;
    PNode Node = OperationNode(FunctionName(Name));
    int D = 1;
    ReadInput();
    // Without a bracket the call has no arguments: "PI", "x".
    if (IsOpeningBracket()) {
        ReadInput();
        if (Nested()) {
            // Arguments run to a closing bracket of any kind; "," and ";" separate them but
            // are not needed: "sum(1 2 3)" has three.
            while (!TooDeep && !IsClosingBracket()) {
                if (InputType == itEOI) {
                    AddMes(meExpectedButFound, {u"')', ',' or expression", Id});
                    --Nesting;
                    Depth = D;
                    return Node;
                }
                if (InputType == itEmpty || InputType == itComma || InputType == itSemicolon) {
                    ReadInput();
                    continue;
                }
                PNode Arg = NodeE(nullptr);
                D = std::max(D, Depth + 1);
                if (!Arg && !TooDeep) {
                    AddMes(meExpressionExpected, {Id});
                    ReadInput();
                }
                Node->Args.push_back(std::move(Arg));
            }
            --Nesting;
            if (!TooDeep) ReadInput();
        }
    }
    if (!TooDeep && !FunctionExists(Name, std::int32_t(Node->Args.size())))
        AddMes(meIllegalParamCount, {NumToText(std::int64_t(Node->Args.size()), ofDisplay)});
    Depth = D;
    return Node;
}

long double TExprParser::ReadFA(long double MinVal, long double DefVal, long double MaxVal) {
    ReadInput();
    // The bound words are taken whatever follows them.
    if (InputType == itIdent && IsWord(Id, u"MIN")) {
        ReadInput();
        return MinVal;
    }
    if (InputType == itIdent && IsWord(Id, u"MAX")) {
        ReadInput();
        return MaxVal;
    }
    const PNode Tree = NodeE(nullptr);
    // A value that starts with a character no rule knows ("@5", "?x") is reported as that
    // character. What follows it is no value either, and is passed over, so that this one
    // complaint says what is wrong instead of the unread rest.
    if (!Tree && InputType == itEmpty && !Id.empty()) {
        AddMes(meIllegalCharacter, {Id});
        BufRI = BufRC;
        InputType = itEOI;
    }
    // Floating-point exceptions are masked, so a fault inside a function (ln 0, a pole of
    // gamma, sqrt of a negative number, overflow of exp) would only leave a NaN or an
    // infinity behind. The status flags tell it, and the reading ends with the fault's name
    // instead of handing such a value on.
    constexpr int FaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    // Clearing the flags costs more than reading them, and they are rarely set.
    if (std::fetestexcept(FaultFlags)) std::feclearexcept(FaultFlags);
    const TVector Result = CalcTree(Tree.get());
    const int Faults = std::fetestexcept(FaultFlags);
    if (Faults & FE_INVALID) throw EConvertError(u"Invalid floating point operation");
    if (Faults & FE_DIVBYZERO) throw EConvertError(u"Floating point division by zero");
    if (Faults & FE_OVERFLOW) throw EConvertError(u"Floating point overflow");
    const long double Value = Result.empty() ? DefVal : Result[0];
    if (Value < MinVal || !(Value <= MaxVal)) {
        AddMes(mePlain11,
               {RangeText(GeneralText(Value), GeneralText(MinVal), GeneralText(MaxVal))});
        return Value < MinVal ? MinVal : MaxVal;
    }
    return Value;
}

std::int32_t TExprParser::ReadSG(std::int32_t MinVal, std::int32_t DefVal, std::int32_t MaxVal) {
    return SaturatedRound32(ReadFA(MinVal, DefVal, MaxVal));
}

std::int32_t TExprParser::ReadSGFast(std::int32_t MinVal, std::int32_t, std::int32_t MaxVal) {
    if (AtEnd()) return std::clamp(0, MinVal, MaxVal);
    const std::u16string_view Text(BufR, std::size_t(BufRC));
    int Index = BufRI + 1;
    const std::int32_t Value = ReadIntFast(Text, Index);
    BufRI = Index - 1;
    return std::clamp(Value, MinVal, MaxVal);
}

std::uint32_t TExprParser::ReadMs(std::uint32_t MinVal, std::uint32_t, std::uint32_t MaxVal) {
    constexpr int MaxParts = 32;
    long double Parts[MaxParts];
    int Count = 0;
    ReadInput();
    while (InputType != itEOI) {
        if (InputType != itInteger) {
            AddMes(meExpressionExpected, {u""});
            break;
        }
        if (Count < MaxParts) Parts[Count++] = InReal;
        ReadInput();
        if (InputType != itColon) break;
        ReadInput();
    }
    // From the last part: seconds, minutes, hours, days.
    static constexpr long double Weights[] = {1000, 60000, 3600000, 86400000};
    long double Sum = 0;
    for (int I = 0; I < 4 && I < Count; ++I)
        Sum += Parts[Count - 1 - I] * Weights[I];
    // A negative sum arrives as a large unsigned value and is held at MaxVal.
    const auto Ms = std::uint32_t(SaturatedRound32(Sum));
    if (Ms < MinVal || Ms > MaxVal) {
        AddMes(mePlain11, {RangeText(GeneralText(Ms), GeneralText(MinVal), GeneralText(MaxVal))});
        return Ms < MinVal ? MinVal : MaxVal;
    }
    return Ms;
}

long double TExprParser::TokenFloat() {
    return ReadFA(-MaxNumber, 0, MaxNumber);
}

std::int32_t TExprParser::TokenInt() {
    return ReadSG(std::numeric_limits<std::int32_t>::min(), 0,
                  std::numeric_limits<std::int32_t>::max());
}

bool TExprParser::Compare(std::u16string_view S) {
    if (!StartsHere(S)) return false;
    BufRI += int(S.size()) - 1;
    return true;
}

bool TExprParser::ReadInputType(TInput I) {
    if (InputType == I) {
        ReadInput();
        return true;
    }
    AddMes(meExpectedButFound, {InputName(I), Id});
    return false;
}

void TExprParser::ReadConstS() {
    if (InputType == itChar || InputType == itString)
        ReadInput();
    else
        AddMes(meStringExpected, {u""});
}

void TExprParser::ReadSemicolon() {
    if (InputType == itSemicolon)
        ReadInput();
    else
        AddMes(meSemicolonExpected, {u""});
}

void TExprParser::ReadCommaSemicolon() {
    if (InputType == itComma || InputType == itSemicolon)
        ReadInput();
    else
        AddMes(meCommaOrSemicolonExpected, {Id});
}

void TExprParser::ReadPeriod() {
    if (InputType == itPeriod)
        ReadInput();
    else
        AddMes(mePeriodExpected, {Id});
}

void TExprParser::ReadColon() {
    if (InputType == itColon)
        ReadInput();
    else
        AddMes(meColonExpected, {Id});
}

std::int32_t TExprParser::GetInt() {
    std::int32_t Value = 0;
    if (InputType == itInteger)
        Value = InInteger;
    else
        AddMes(meExpectedButFound, {InputName(itInteger), Id});
    ReadInput();
    return Value;
}

std::int32_t TExprParser::GetIntE() {
    if (InputType != itEmpty) return GetInt();
    ReadInput();
    return 0;
}

std::u16string TExprParser::GetStr() {
    std::u16string Value = Id;
    ReadInput();
    return Value;
}

TDateTime TExprParser::GetDate() {
    const TDateTime Value = TextToDate(Id, InputFormat, nullptr);
    ReadInput();
    return Value;
}

void TExprParser::NextLine() {
    if (InputType != itReturn) AddMes(meExpectedButFound, {InputName(itReturn), Id});
    ReadInput();
}

void TExprParser::ReadToNewLine() {
    while (!AtEnd() && BufR[BufRI] != u'\r' && BufR[BufRI] != u'\n')
        ++BufRI;
    ++LinesL;
    if (!AtEnd()) {
        if (BufR[BufRI] == u'\r' && BufRI + 1 < BufRC && BufR[BufRI + 1] == u'\n') ++BufRI;
        ++BufRI;
    }
    LineStart = std::min(BufRI, BufRC);
    ReadInput();
}

void TExprParser::SkipLine() {
    while (!AtEnd() && BufR[BufRI] != u'\r' && BufR[BufRI] != u'\n')
        ++BufRI;
    if (!AtEnd()) CountLineEnd();
    InputType = itReturn;
    Id.clear();
}

void TExprParser::SkipBlanks() {
    static constexpr TCharSet Blanks{0, 9, 10, 11, 13, 32};
    while (!AtEnd() && Blanks.Contains(BufR[BufRI]))
        ++BufRI;
}

void TExprParser::Skip(int CharCount) {
    if (CharCount > 0 && BufRI < BufRC) BufRI += std::min(CharCount, BufRC - BufRI);
}

void TExprParser::ReadToChar(char16_t C) {
    Id.clear();
    while (!AtEnd() && BufR[BufRI] != C) {
        const char16_t Here = BufR[BufRI];
        Id += Here;
        ++BufRI;
        if (Here != u'\r' && Here != u'\n') continue;
        if (Here == u'\r' && !AtEnd() && BufR[BufRI] == u'\n' && C != u'\n') {
            Id += u'\n';
            ++BufRI;
        }
        ++LinesL;
        LineStart = BufRI;
    }
    if (!AtEnd()) ++BufRI; // past C
}

void TExprParser::ReadToString(std::u16string_view S) {
    const std::u16string_view Rest =
        BufRI < BufRC ? std::u16string_view(BufR + BufRI, std::size_t(BufRC - BufRI)) : u"";
    const std::size_t Found = Rest.find(S);
    if (Found == std::u16string_view::npos) {
        Id = Rest;
        BufRI = BufRC + 1; // past the end, which the end checks report
        return;
    }
    Id = Rest.substr(0, Found);
    BufRI += int(Found + S.size());
}

void TExprParser::LetterCharTable() {
    CharTable.fill(ctLetter);
    CharTable[u'\t'] = CharTable[u' '] = ctBlank;
    CharTable[u'\n'] = CharTable[u'\r'] = ctReturn;
    for (char16_t C = u'0'; C <= u'9'; ++C)
        CharTable[C] = ctNumber;
}
