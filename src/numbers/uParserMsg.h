#pragma once
// The complaints of the expression parser and the value readers, each with its place in the
// text. A caller that reads many values passes one collector to every reading and shows the
// whole list once; a reader given none makes its own and turns a non-empty list into a
// conversion error.

#include "services/uMsg.h"

#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TParserMessage {
    std::uint32_t FileNameIndex = 0; // the parser always stores 0
    std::uint32_t Line = 0;          // line of the text, from 0
    std::uint32_t X0 = 0;            // column where the offending token starts, from 0
    std::uint32_t X1 = 0;            // column just after the offending token
    std::u16string Text;
    TMessageLevel MsgType = mlError;
};

class TParserMessages {
  public:
    // Line is the line within the text being read; the collector adds FirstLine to it.
    void Add(std::uint32_t FileNameIndex, std::uint32_t Line, std::uint32_t X0, std::uint32_t X1,
             std::u16string Text, TMessageLevel MsgType);
    void Clear();
    // The entries held; those beyond Limit are only counted (Omitted).
    int Count() const { return int(FMessages.size()); }
    const std::vector<TParserMessage>& Messages() const { return FMessages; }

    // A reader of a file that hands the parser one piece at a time (a field of a line) sets
    // the file's line of that piece here, counted from 0, so that the entries name the line
    // of the file rather than the line within the piece.
    void SetFirstLine(std::uint32_t Line) { FFirstLine = Line; }
    // At most Limit entries are kept (0: no limit); a broken file of any size then costs a
    // bounded list, and the further entries only count.
    void SetLimit(int Limit) { FLimit = Limit; }
    // Entries added beyond the limit since the last Clear.
    std::int64_t Omitted() const { return FOmitted; }
    // Holds as many entries as its limit allows; further ones are only counted.
    bool Full() const { return FLimit > 0 && Count() >= FLimit; }

    // The message line of every entry, joined by CR LF (none after the last), and then, when
    // entries were omitted, the line "and M more".
    std::u16string ToString() const;
    // Lines emptied, then one message line per entry and the line of the omitted ones.
    void ToStrings(std::vector<std::u16string>& Lines) const;
    // Shows the list as one error message ("Parsing file %1" with the file name, "Parsing\n%1"
    // without) and empties it; nothing when the list is empty.
    void ShowAndClear(const std::u16string& FileName);

  private:
    std::vector<TParserMessage> FMessages;
    std::uint32_t FFirstLine = 0;
    int FLimit = 0;
    std::int64_t FOmitted = 0;

    std::u16string OmittedLine() const;
};

// "[Error] (1, 5..5): Value 2000 out of range -1000..1000": the positions counted from 1 and
// written in the display form, so that large line numbers show their group separators.
std::u16string MessageLine(const TParserMessage& Message);

// The conversion error of the value readers. Its text is the collector's full text, or the
// name of the arithmetic fault that ended a reading.
class EConvertError : public std::exception {
  public:
    explicit EConvertError(std::u16string Text);
    const std::u16string& Text() const { return FText; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

  private:
    std::u16string FText;
    std::string FUtf8;
};

// The parser's message table; "%1" and "%2" are the places of the parameters. The texts are
// kept word for word as users and translations know them, odd quotes included.
enum TParserMesId : std::uint8_t {
    mePlain0,
    meUnitCompiled,
    meProgramCompiled,
    mePlain3,
    meInsertSpaceBefore,
    meInsertSpaceAfter,
    meSpaceToTab,
    meTabToSpace,
    meRemoveBlanks,
    meCaseMishmash,
    meEmptyCommand,
    mePlain11, // the value readers' range messages
    meVariableNotUsed,
    meTextAfterEnd,
    meIllegalParamCount,
    mePlain15, // the number reader's and the grammar's own texts
    meUnterminatedString,
    meIllegalCharacter,
    meIdentifierExpected,
    meExpressionExpected,
    meStringExpected,
    meCommaOrSemicolonExpected,
    meCommaOrColonExpected,
    meExpectedButFound,
    meInternalError,
    meOrdinalExpected,
    meUndeclaredIdentifier,
    meMissingOperator,
    meSemicolonExpected,
    meIdentifierRedeclared,
    meRecursiveUse,
    meColonExpected,
    meStatementsInInterface,
    meBeginExpected,
    meDeclarationExpected,
    meProgramNameMismatch,
    meProgramExpected,
    meUnitNameMismatch,
    meUnitExpected,
    meInterfaceExpected,
    mePeriodExpected,
    meOpenComment,
    meStatementExpected,
    meUnusedChars,
    meOverloadMissing,
    mePlain45,
    meUnitNotCompiled,
    meProgramNotCompiled,
    meFileNotFound,
    meTooManyErrors,
    meTerminatedByUser,
};

inline constexpr int ParserMessageCount = 51;
extern const std::array<std::u16string_view, ParserMessageCount> ParserMessageTable;

// The text of entry MesId with its parameters put in: one parameter replaces every "%1", two
// replace "%1" and "%2" in one pass, none leaves the places as they are. The illegal
// character message gets the character's code in hexadecimal appended: "... '?' ($3F)".
std::u16string ParserMessageText(TParserMesId MesId, std::span<const std::u16string_view> Params);
