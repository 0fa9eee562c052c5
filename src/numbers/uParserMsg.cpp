/*
 * Collects the messages raised while a text is read, formats them as lines and shows them
 * together. Add stores an entry with its place, or only counts it once the limit is reached.
 * MessageLine writes one entry, and ToString and ToStrings both build on it and close with the
 * number of omitted entries. Separately, ParserMessageText makes a message's wording by putting
 * parameters into an entry of a fixed table.
 */
#include "numbers/uParserMsg.h"

#include "numbers/uOutputFormat.h"
#include "text/uCharset.h"
#include "text/uStrings.h"

#include <utility>

// Indexed directly by TParserMesId, so the order here must follow the enum entry for entry. A
// missing line would still compile: the later texts would shift and the last one would be empty.
const std::array<std::u16string_view, ParserMessageCount> ParserMessageTable = {
    u"%1",
    u"Unit '%1' successfully compiled",
    u"Program '%1' successfully compiled",
    u"%1",
    u"Insert 'Space' before '%1'",
    u"Insert 'Space' after '%1'",
    u"'Space' to 'Tab' in start of line",
    u"'Tab' to 'Space' in middle of line",
    u"Remove 'blanks' after %1",
    u"Identifier '%1' case mishmash '%2'",
    u"Empty command",
    u"%1",
    u"Variable '%1' is declared but never used in '%2'",
    u"Text after final 'END.' - ignored by compiler",
    u"Illegal number of parameters (%1)",
    u"%1",
    u"Unterminated string",
    u"Illegal character in input file: '%1'",
    u"Identifier expected but '%1' found",
    u"Expression expected but '%1' found",
    u"string constant expected but identifier '%1' found",
    u"',' or ';' expected but identifier '%1' found",
    u"',' or ':' expected but identifier '%1' found",
    u"'%1' expected but '%2' found",
    u"Internal error: %1",
    u"Ordinal variable expected but '%1' found",
    u"Undeclared identifier '%1'",
    u"Missing operator or semicolon",
    u"';' expected but '%1' found",
    u"Identifier redeclared: '%1",
    u"Program or unit '%1' recursively uses itself",
    u"':' expected but '%1' found",
    u"Statements not allowed in interface part",
    u"'begin' expected but '%1' found",
    u"Declaration expected but '%1' found",
    u"Program identifier '%1' does not match file name",
    u"'program' expected but identifier '%1' found",
    u"Unit identifier '%1' does not match file name",
    u"'unit' expected but identifier '%1' found",
    u"'interface' expected but identifier '%1' found",
    u"'.' expected but '%1'",
    u"Unexpected end of file in comment started on line %1",
    u"Statement expected but end of file found",
    u"Line too long, unused chars",
    u"Previous declaration of '%1' was not marked width then 'overload' directive'",
    u"%1",
    u"Could not compile used unit '%1'",
    u"Could not compile program '%1'",
    u"File not found: '%1'",
    u"Compilation terminated; too many errors",
    u"Compile terminated by user",
};

void TParserMessages::Add(std::uint32_t FileNameIndex, std::uint32_t Line, std::uint32_t X0,
                          std::uint32_t X1, std::u16string Text, TMessageLevel MsgType) {
    // With a limit of 100, the 101st call stores nothing and makes FOmitted 1. The entries kept
    // are therefore the earliest ones.
    if (FLimit > 0 && Count() >= FLimit) {
        ++FOmitted;
        return;
    }
    FMessages.push_back({FileNameIndex, FFirstLine + Line, X0, X1, std::move(Text), MsgType});
}

void TParserMessages::Clear() {
    // The limit and the first line survive, so a collector used again for another text keeps both
    // until they are set anew.
    FMessages.clear();
    FOmitted = 0;
}

std::u16string TParserMessages::OmittedLine() const {
    return u"and " + NumToText(FOmitted, ofDisplay) + u" more";
}

std::u16string MessageLine(const TParserMessage& Message) {
    // Widened to 64 bits before 1 is added, so the highest 32-bit position does not wrap around to
    // 0.
    auto Number = [](std::uint32_t N) { return NumToText(std::int64_t(N) + 1, ofDisplay); };
    std::u16string Line(u"[");
    Line += MessageLevelName(Message.MsgType);
    Line += u"] (" + Number(Message.Line);
    Line += u", " + Number(Message.X0);
    Line += u".." + Number(Message.X1);
    Line += u"): " + Message.Text;
    return Line;
}

std::u16string TParserMessages::ToString() const {
    std::u16string Text;
    for (const TParserMessage& Message : FMessages) {
        if (!Text.empty()) Text += u"\r\n";
        Text += MessageLine(Message);
    }
    // Entries are omitted only when a limit of at least 1 is already filled, so there is text
    // before this line break.
    if (FOmitted > 0) Text += u"\r\n" + OmittedLine();
    return Text;
}

void TParserMessages::ToStrings(std::vector<std::u16string>& Lines) const {
    Lines.clear();
    Lines.reserve(FMessages.size());
    for (const TParserMessage& Message : FMessages)
        Lines.push_back(MessageLine(Message));
    if (FOmitted > 0) Lines.push_back(OmittedLine());
}

void TParserMessages::ShowAndClear(const std::u16string& FileName) {
    if (FMessages.empty()) return;
    if (FileName.empty())
        ErrorMsg(u"Parsing\n%1", {ToString()});
    else
        ErrorMsg(u"Parsing file %1", {FileName + u"\n" + ToString()});
    Clear();
}

// FUtf8 is converted from the member FText because the parameter has been moved from by then. This
// relies on FText being declared before FUtf8.
EConvertError::EConvertError(std::u16string Text)
    : FText(std::move(Text)), FUtf8(TextToUTF8(FText)) {}

std::u16string ParserMessageText(TParserMesId MesId, std::span<const std::u16string_view> Params) {
    std::u16string Text(ParserMessageTable[MesId]);
    if (Params.size() == 1)
        ReplaceAll(Text, u"%1", Params[0]);
    else if (Params.size() >= 2)
        ReplaceMulti(Text, {u"%1", u"%2"}, {std::u16string(Params[0]), std::u16string(Params[1])});
    if (MesId == meIllegalCharacter) {
        const char16_t Code = Params.empty() ? 0 : FirstChar(Params[0]);
        // The code is written in the display form's digits of base 16; the base is shared by
        // every formatter, so it goes back to 10 whatever happens.
        struct TBaseGuard {
            TBaseGuard() { SetNumericBase(16); }
            // Left at 16, the base would also turn the line and column numbers of MessageLine into
            // hexadecimal.
            ~TBaseGuard() { SetNumericBase(10); }
        } Guard;
        Text += u" ($" + NumToText(Code, ofDisplay) + u")";
    }
    return Text;
}
