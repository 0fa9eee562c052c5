#include "cli/uOptions.h"

#include "astro/uCalendar.h"
#include "numbers/uInputFormat.h"
#include "numbers/uParserMsg.h"
#include "text/uCharset.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <ostream>

namespace {

// Messages about one text stop after this many; an expression of thousands of stray signs
// would otherwise give one line per sign.
constexpr std::size_t MaxMessagesShown = 10;
// Characters of a message line the reader wrote; its tokens can be as long as the text.
constexpr std::size_t MaxMessageChars = 200;
constexpr std::size_t MaxQuotedChars = 60;

// Text with control characters as \xHH and bytes that are not UTF-8 as the replacement
// character (as the program decodes them), cut after MaxChars characters (an escape counts
// as one) with "..." in place of the rest.
std::string Printable(std::string_view Text, std::size_t MaxChars) {
    // Four bytes per character at most, so the start of a long text is enough; a sequence cut
    // at its end lies beyond the characters shown.
    const std::u16string Decoded = UTF8ToText(Text.substr(0, 4 * (MaxChars + 1)));
    std::u16string Shown;
    std::size_t Chars = 0;
    for (std::size_t I = 0; I < Decoded.size(); ++I, ++Chars) {
        if (Chars == MaxChars) return TextToUTF8(Shown) + "...";
        const char16_t C = Decoded[I];
        if (C < 0x20 || (C >= 0x7F && C <= 0x9F)) { // C0, DEL and C1 steer a terminal
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\x%02X", unsigned(C));
            Shown.append(Escape, Escape + 4);
        } else {
            Shown += C;
            // A character beyond 16 bits is one character in two halves.
            if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Decoded.size()) Shown += Decoded[++I];
        }
    }
    return TextToUTF8(Shown);
}

template <class T> bool ReadWhole(std::string_view Text, T& Value) {
    if (!Text.empty() && Text[0] == '+') Text.remove_prefix(1);
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return Error == std::errc() && End == Text.data() + Text.size() && !Text.empty();
}

bool IsBlank(std::string_view Text) {
    return Text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

std::string Quoted(std::string_view Text) {
    return '"' + Printable(Text, MaxQuotedChars) + '"';
}

TOptions::TOptions(std::string_view Command, int ArgCount, const char* const* Args,
                   std::ostream& Err)
    : Command(Command), Err(Err), ArgCount(ArgCount), Args(Args) {}

bool TOptions::IsHelp() const {
    return Current() == "--help" || Current() == "-h";
}

std::optional<std::string_view> TOptions::Take(std::string_view Name) {
    const std::string_view A = Current();
    if (A == Name) {
        if (Index + 1 >= ArgCount) {
            Fail(std::string(Name) + " needs a value");
            return std::nullopt;
        }
        Index += 2;
        return std::string_view(Args[Index - 1]);
    }
    if (A.size() > Name.size() && A.starts_with(Name) && A[Name.size()] == '=') {
        ++Index;
        return A.substr(Name.size() + 1);
    }
    return std::nullopt;
}

bool TOptions::TakeFlag(std::string_view Name) {
    if (Current() != Name) return false;
    ++Index;
    return true;
}

std::string_view TOptions::TakePlain() {
    return Args[Index++];
}

void TOptions::Unknown() {
    Fail("unknown argument " + Quoted(Current()) + " (see daylark-cli " + std::string(Command) +
         " --help)");
}

void TOptions::Fail(std::string_view Why) {
    Err << "daylark-cli " << Command << ": " << Why << "\n";
    Failed = true;
}

bool ReadWholeNumber(std::string_view Text, std::int32_t& Value) {
    return ReadWhole(Text, Value);
}

std::optional<TDate> ReadDate(std::string_view Text) {
    // The year may be negative, so the first "-" after its sign ends it.
    std::size_t Start = !Text.empty() && Text[0] == '-' ? 1 : 0;
    std::size_t A = Text.find('-', Start);
    if (A == std::string_view::npos) return std::nullopt;
    std::size_t B = Text.find('-', A + 1);
    if (B == std::string_view::npos) return std::nullopt;
    TDate D;
    if (!ReadWhole(Text.substr(0, A), D.Year) ||
        !ReadWhole(Text.substr(A + 1, B - A - 1), D.Month) || !ReadWhole(Text.substr(B + 1), D.Day))
        return std::nullopt;
    if (D.Month < 1 || D.Month > 12 || D.Day < 1 ||
        D.Day > DaysInMonth(D.Year, std::uint8_t(D.Month)))
        return std::nullopt;
    return D;
}

std::optional<long double> ReadExpression(std::string_view Command, const std::string& Label,
                                          std::string_view Text, long double Min, long double Max,
                                          std::ostream& Err) {
    const std::string Prefix = "daylark-cli " + std::string(Command) + ": " + Label + ": ";
    TParserMessages Messages;
    try {
        const long double Value = TextToReal(UTF8ToText(Text), ifIO, &Messages, Min, 0, Max);
        if (Messages.Count() == 0) return Value;
    } catch (const EConvertError& E) {
        Err << Prefix << Printable(E.what(), MaxMessageChars) << "\n";
        return std::nullopt;
    }
    const auto& List = Messages.Messages();
    for (std::size_t I = 0; I < List.size() && I < MaxMessagesShown; ++I)
        Err << Prefix << Printable(TextToUTF8(MessageLine(List[I])), MaxMessageChars) << "\n";
    if (List.size() > MaxMessagesShown)
        Err << Prefix << "and " << List.size() - MaxMessagesShown << " more messages\n";
    return std::nullopt;
}

std::optional<long double> ReadNumberOption(const TOptions& Options, std::string_view Name,
                                            std::string_view Text) {
    const std::string Label = std::string(Name) + " needs a number, not " + Quoted(Text);
    if (IsBlank(Text)) {
        Options.Err << "daylark-cli " << Options.Command << ": " << Label << "\n";
        return std::nullopt;
    }
    return ReadExpression(Options.Command, Label, Text, -1000, 1000, Options.Err);
}

std::u16string CommandLineFile(std::string_view Name) {
    std::error_code Error;
    const std::filesystem::path Absolute = std::filesystem::absolute(Name, Error);
    return UTF8ToText(Error ? std::string(Name) : Absolute.string());
}
