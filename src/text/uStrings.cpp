/*
 * Edits, trims, splits and searches texts and reads numbers from them; positions passed in count
 * from 1 while the indexing underneath starts at 0. The reading routines take the caller's Index
 * by reference and leave it past what they consumed, so successive calls walk through a text.
 * Where a routine has an in-place and a returning form, one does the work and the other wraps it.
 * The argument's type picks the form, so a careless change of type can make a wrapper call itself.
 * Nothing but the constant digit table outlives a call.
 */
#include "text/uStrings.h"

#include "text/uCharTable.h"

#include <algorithm>
#include <cassert>
#include <type_traits>

namespace {

// Signed, so that it compares cleanly with int positions; texts are taken to be short enough for
// an int.
int Length(std::u16string_view S) {
    return static_cast<int>(S.size());
}

// Readers that take a position by reference treat one below 1 as the start of the text.
void ClampIndex(int& Index) {
    if (Index < 1) Index = 1;
}

bool IsAsciiUpper(char16_t C) {
    return C >= u'A' && C <= u'Z';
}
bool IsAsciiLower(char16_t C) {
    return C >= u'a' && C <= u'z';
}
bool IsDigit(char16_t C) {
    return C >= u'0' && C <= u'9';
}

constexpr std::array<std::uint8_t, 256> MakeDigitValue() {
    // Zero-filled first, so codes without a digit value read as 0, just as "0" itself does;
    // callers must test for a digit separately.
    std::array<std::uint8_t, 256> Table{};
    for (int I = 0; I < 10; ++I)
        Table['0' + I] = static_cast<std::uint8_t>(I);
    for (int I = 0; I < 26; ++I) {
        Table['A' + I] = static_cast<std::uint8_t>(10 + I);
        Table['a' + I] = static_cast<std::uint8_t>(10 + I);
    }
    return Table;
}

// The 32-bit and 64-bit readers differ only in width; the arithmetic runs unsigned so that the
// wrap-around the format asks for is well defined.
template <typename TInt> TInt ReadIntFastAs(std::u16string_view S, int& Index) {
    // Leaves before SkipBlanksAt, which would otherwise raise an Index below 1.
    if (S.empty()) return 0;
    SkipBlanksAt(S, Index);
    bool Negative = false;
    // "--5" flips twice and gives 5, "+-5" gives -5. Blanks are not skipped after a sign, so "- 5"
    // gives 0 with Index on the inner blank.
    while (Index <= Length(S) && (S[Index - 1] == u'+' || S[Index - 1] == u'-')) {
        if (S[Index - 1] == u'-') Negative = !Negative;
        ++Index;
    }
    using TUnsigned = std::make_unsigned_t<TInt>;
    TUnsigned Value = 0;
    while (Index <= Length(S) && IsDigit(S[Index - 1])) {
        // At 32 bits "4294967297" wraps to 1, and "2147483648" ends as the lowest negative value.
        Value = static_cast<TUnsigned>(Value * 10u + (S[Index - 1] - u'0'));
        ++Index;
    }
    // Subtracting from an unsigned zero also works for "-2147483648", whose magnitude has no
    // positive signed form.
    if (Negative) Value = static_cast<TUnsigned>(TUnsigned{0} - Value);
    return static_cast<TInt>(Value);
}

} // namespace

// constinit forces the table to be built at compile time, so initialisers of other static objects
// can already read it.
constinit const std::array<std::uint8_t, 256> DigitValue = MakeDigitValue();

int PosFrom(std::u16string_view Sub, std::u16string_view S, int From) {
    if (Sub.empty() || Sub.size() > S.size()) return 0;
    // From 3 searches from offset 2, and a hit there is returned as 3. A From past the end simply
    // finds nothing.
    const std::size_t Hit = S.find(Sub, From < 1 ? 0 : static_cast<std::size_t>(From - 1));
    return Hit == std::u16string_view::npos ? 0 : static_cast<int>(Hit) + 1;
}

void DelChars(std::u16string& S, char16_t C) {
    std::erase(S, C);
}

std::u16string DelChars(std::u16string_view S, char16_t C) {
    std::u16string Result(S);
    // Result is a non-const string variable, so this picks the in-place form; passing the view S
    // would recurse.
    DelChars(Result, C);
    return Result;
}

std::u16string QuoteText(std::u16string_view S) {
    std::u16string Result;
    Result.reserve(S.size() + 2);
    Result += u'"';
    Result += S;
    Result += u'"';
    return Result;
}

std::u16string CSVField(std::u16string_view S) {
    if (S.find_first_of(u"\";,\t") == std::u16string_view::npos) return std::u16string(S);
    std::u16string Result(S);
    // Inner quotes are doubled before the outer pair goes on, otherwise the outer ones would be
    // doubled too: a"b becomes "a""b".
    ReplaceAll(Result, u"\"", u"\"\"");
    return QuoteText(Result);
}

void RemoveQuotes(std::u16string& S) {
    if (!S.empty() && S.front() == u'"') S.erase(0, 1);
    // Tested for emptiness again because a text of one lone quote is already empty after the line
    // above.
    if (!S.empty() && S.back() == u'"') S.pop_back();
}

void DelBeginChars(std::u16string& S, const TCharSet& Set) {
    const auto First =
        std::find_if_not(S.begin(), S.end(), [&Set](char16_t C) { return Set.Contains(C); });
    S.erase(S.begin(), First);
}

void DelEndChars(std::u16string& S, const TCharSet& Set) {
    while (!S.empty() && Set.Contains(S.back()))
        S.pop_back();
}

void DelEndChar(std::u16string& S, char16_t C) {
    while (!S.empty() && S.back() == C)
        S.pop_back();
}

void DelBeginSpace(std::u16string& S) {
    DelBeginChars(S, SpaceSet);
}

void DelEndSpace(std::u16string& S) {
    DelEndChars(S, SpaceSet);
}

void DelBESpace(std::u16string& S) {
    // Trimming the end first leaves fewer characters to shift when the front is erased; a text of
    // nothing but spaces is emptied here already.
    DelEndSpace(S);
    DelBeginSpace(S);
}

std::u16string DelBESpace(std::u16string_view S) {
    std::u16string Result(S);
    DelBESpace(Result);
    return Result;
}

std::u16string DropFirst(std::u16string_view S, int N) {
    if (N <= 0) return std::u16string(S);
    if (N >= Length(S)) return {};
    return std::u16string(S.substr(static_cast<std::size_t>(N)));
}

std::u16string DropLast(std::u16string_view S, int N) {
    if (N <= 0) return std::u16string(S);
    // Must precede the subtraction below, which is unsigned and would wrap around for an N above
    // the length.
    if (N >= Length(S)) return {};
    return std::u16string(S.substr(0, S.size() - static_cast<std::size_t>(N)));
}

char16_t FirstChar(std::u16string_view S) {
    return S.empty() ? u'\0' : S.front();
}

char16_t LastChar(std::u16string_view S) {
    return S.empty() ? u'\0' : S.back();
}

char16_t CharAt(std::u16string_view S, int I) {
    return I >= 1 && I <= Length(S) ? S[static_cast<std::size_t>(I - 1)] : u'\0';
}

std::u16string ReadToSeparator(std::u16string_view S, int& Index, char16_t C) {
    ClampIndex(Index);
    const int Start = Index;
    while (Index <= Length(S) && S[Index - 1] != C)
        ++Index;
    std::u16string Result;
    // An earlier call may have left Index at length + 2, and substr throws for a start beyond the
    // end.
    if (Start <= Length(S)) Result = S.substr(Start - 1, Index - Start);
    // Steps on even without a separator, which tells the two endings apart: "a;" leaves 3 after
    // "a", so one more call at length + 1 yields the empty last field, while "a" leaves 3 at
    // length + 2 and is finished.
    ++Index;
    return Result;
}

std::u16string ReadToLineEnd(std::u16string_view S, int& Index) {
    ClampIndex(Index);
    const int Start = Index;
    while (Index <= Length(S) && S[Index - 1] != u'\r' && S[Index - 1] != u'\n')
        ++Index;
    std::u16string Result;
    if (Start <= Length(S)) Result = S.substr(Start - 1, Index - Start);
    if (Index <= Length(S)) {
        const bool CarriageReturn = S[Index - 1] == u'\r';
        ++Index;
        // Takes CR LF as one line end; without this the LF would read as an extra empty line. In
        // "a", CR, LF, "b" Index goes from 2 to 4.
        if (CarriageReturn && Index <= Length(S) && S[Index - 1] == u'\n') ++Index;
    }
    return Result;
}

void SkipBlanksAt(std::u16string_view S, int& Index) {
    ClampIndex(Index);
    while (Index <= Length(S) && BlankSet.Contains(S[Index - 1]))
        ++Index;
}

std::int32_t ReadIntFast(std::u16string_view S, int& Index) {
    return ReadIntFastAs<std::int32_t>(S, Index);
}

std::int32_t ReadIntFast(std::u16string_view S) {
    int Index = 1;
    return ReadIntFast(S, Index);
}

std::int64_t ReadInt64Fast(std::u16string_view S, int& Index) {
    return ReadIntFastAs<std::int64_t>(S, Index);
}

std::int64_t ReadInt64Fast(std::u16string_view S) {
    int Index = 1;
    return ReadInt64Fast(S, Index);
}

bool StartsWith(std::u16string_view Prefix, std::u16string_view S) {
    return S.starts_with(Prefix);
}

std::u16string FirstUpper(std::u16string_view S) {
    std::u16string Result(S);
    if (Result.empty()) return Result;
    if (IsAsciiLower(Result[0])) Result[0] = static_cast<char16_t>(Result[0] - u'a' + u'A');
    for (std::size_t I = 1; I < Result.size(); ++I)
        if (IsAsciiUpper(Result[I])) Result[I] = static_cast<char16_t>(Result[I] - u'A' + u'a');
    return Result;
}

// The explicit view selects the returning form; passing S as it is would call this function again.
void ReplaceAll(std::u16string& S, std::u16string_view Find, std::u16string_view Repl) {
    // Find and Repl may look into S itself, so the new text is built apart and moved in at the end.
    S = ReplaceAll(std::u16string_view(S), Find, Repl);
}

std::u16string ReplaceAll(std::u16string_view S, std::u16string_view Find,
                          std::u16string_view Repl) {
    // An empty Find would match at From without ever advancing it, and the loop would not end.
    if (Find.empty()) return std::u16string(S);
    std::u16string Result;
    std::size_t From = 0;
    for (std::size_t Hit = S.find(Find); Hit != std::u16string_view::npos;
         Hit = S.find(Find, From)) {
        // Copies the stretch between the previous match and this one. Matches do not overlap:
        // "aaa" with Find "aa" has one hit at 0, From becomes 2 and the last "a" is copied as the
        // tail.
        Result += S.substr(From, Hit - From);
        Result += Repl;
        From = Hit + Find.size();
    }
    Result += S.substr(From);
    return Result;
}

void ReplaceMulti(std::u16string& S, const std::vector<std::u16string>& Finds,
                  const std::vector<std::u16string>& Repls) {
    // Both checks disappear when NDEBUG is defined, so callers must keep these conditions
    // themselves.
    assert(Finds.size() == Repls.size());
    assert(std::none_of(Finds.begin(), Finds.end(), [](const auto& F) { return F.empty(); }));
    // Matched[i]: how many characters of Finds[i] end at the current position.
    std::vector<std::size_t> Matched(Finds.size(), 0);
    std::size_t Pos = 0;
    while (Pos < S.size()) {
        std::size_t Next = Pos + 1;
        for (std::size_t I = 0; I < Finds.size(); ++I) {
            const std::u16string& Find = Finds[I];
            // Matched[I] stays below the pattern's length here, because a completed pattern resets
            // all the counters before the next character is read.
            if (S[Pos] != Find[Matched[I]]) {
                Matched[I] = 0;
                continue;
            }
            if (++Matched[I] < Find.size()) continue;
            // Pos is on the last matched character: a pattern of 3 ending at offset 4 starts at 4
            // + 1 - 3 = 2.
            const std::size_t Start = Pos + 1 - Find.size();
            S.replace(Start, Find.size(), Repls[I]);
            // Computed from Start because the replacement may change the length. Deleting "ab"
            // from "abc" completes at Pos 1 with Start 0, so Next is 0, where "c" now stands.
            Next = Start + Repls[I].size();
            // Partial matches of the other patterns rest on characters that have just been
            // replaced, so their progress is void too.
            std::fill(Matched.begin(), Matched.end(), 0);
            break;
        }
        Pos = Next;
    }
}

std::u16string RemoveAccelerators(std::u16string_view S) {
    std::u16string Result;
    Result.reserve(S.size());
    bool Dropped = false;
    for (char16_t C : S) {
        // "&&" stands for a literal ampersand: the second one survives because the first was
        // dropped.
        if (C == u'&' && !Dropped) {
            Dropped = true;
            continue;
        }
        // Clearing the flag makes marks pair up from the left: in "&&&" the first is dropped, the
        // second kept and the third dropped.
        Dropped = false;
        Result += C;
    }
    return Result;
}

std::u16string AddSpace(std::u16string_view S) {
    std::u16string Result;
    Result.reserve(S.size() + S.size() / 2);
    for (std::size_t I = 0; I < S.size(); ++I) {
        // Looks at S rather than Result, so inserted spaces do not affect the test. A run of
        // capitals stays together: "aXMLFile" becomes "a XMLFile".
        if (I > 0 && IsAsciiUpper(S[I]) && IsAsciiLower(S[I - 1])) Result += u' ';
        Result += S[I];
    }
    return Result;
}

std::u16string PluralSuffix(std::int64_t N) {
    return (N == 1 || N == -1) ? u"" : u"s";
}

void AddBackslash(std::u16string& S) {
    if (!S.empty() && S.back() != u'/') S += u'/';
}

std::u16string AddBackslash(std::u16string_view S) {
    std::u16string Result(S);
    AddBackslash(Result);
    return Result;
}

// A name shorter than two characters gives an empty text; the min below keeps substr from
// throwing.
std::vector<std::u16string> EnumToStrings(std::span<const std::string_view> Names, bool Spaced) {
    std::vector<std::u16string> Result;
    Result.reserve(Names.size());
    for (std::string_view Name : Names) {
        // Declared names are ASCII identifiers, so each byte is one character.
        const std::string_view Bare = Name.substr(std::min<std::size_t>(2, Name.size()));
        std::u16string Text(Bare.begin(), Bare.end());
        Result.push_back(Spaced ? AddSpace(Text) : std::move(Text));
    }
    return Result;
}

std::vector<std::u16string> EnumToStrings(std::initializer_list<std::string_view> Names,
                                          bool Spaced) {
    // The span only borrows the list's array, which lives until the call is over; the returned
    // texts are copies.
    return EnumToStrings(std::span(Names.begin(), Names.size()), Spaced);
}

std::u16string MakeIdentifier(std::u16string_view S) {
    std::u16string Result;
    for (char16_t C : S) {
        const TCharType Type = CharType(C, StdCharTable);
        if (Type == ctLetter || Type == ctNumber) Result += C;
    }
    // The empty test comes first, so the character lookup has a real first character to examine.
    if (Result.empty() || CharType(Result[0], StdCharTable) != ctLetter) Result.insert(0, u"N");
    return Result;
}

// "ab" gives 97 * 31 + 98 = 3105. Different texts can share a value, "Aa" and "BB" both giving
// 2112, so equal hashes do not prove equal texts.
std::uint32_t StringHash(std::u16string_view S) {
    std::uint32_t Hash = 0;
    for (char16_t C : S)
        Hash = Hash * 31u + C;
    return Hash;
}
