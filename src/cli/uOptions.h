#pragma once
// Reading the command line of daylark-cli: one option reader for every command, the readers
// of the values the options carry, and the quoting of what a user typed in messages.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// Text a user gave, in double quotes, fit to be echoed in a one-line message: control
// characters are shown as \xHH, bytes that are not UTF-8 as the replacement character, and a
// text longer than 60 characters is cut there and ends in "..." (a 10 MB field is not echoed
// back in full).
std::string Quoted(std::string_view Text);

// The arguments of one command, read from the first to the last. Options take the form
// "--name value" or "--name=value"; a flag stands alone.
class TOptions {
  public:
    TOptions(std::string_view Command, int ArgCount, const char* const* Args, std::ostream& Err);

    // Whether arguments are left and nothing failed yet.
    bool More() const { return !Failed && Index < ArgCount; }
    // The argument now to be read (More() must be true).
    std::string_view Current() const { return Args[Index]; }
    bool IsHelp() const;
    // The value of option Name when the current argument is that option, moving past it.
    // Nullopt when it is another argument, and also after the message that Name ends the
    // command line without its value (Failed then).
    std::optional<std::string_view> Take(std::string_view Name);
    // Whether the current argument is the flag Name, moving past it.
    bool TakeFlag(std::string_view Name);
    // The current argument as a plain (positional) argument, moving past it.
    std::string_view TakePlain();
    // Reports the current argument as not understood; Failed then.
    void Unknown();
    // Reports a problem with the command line, prefixed by the command; Failed then.
    void Fail(std::string_view Why);

    bool Failed = false;
    const std::string_view Command;
    std::ostream& Err;

  private:
    int Index = 0;
    const int ArgCount;
    const char* const* Args;
};

// A whole decimal number with an optional sign and nothing else (no blanks).
bool ReadWholeNumber(std::string_view Text, std::int32_t& Value);

// A calendar date; the year in astronomical numbering (0 is 1 BC).
struct TDate {
    std::int32_t Year;
    int Month, Day;
};

// YYYY-MM-DD, the year possibly negative, for a date that exists; nullopt otherwise.
std::optional<TDate> ReadDate(std::string_view Text);

// The value of the expression Text as the program's number boxes read it, within Min..Max.
// Every complaint of the reader counts, text after the value included ("14abc"), and each is
// written to Err as "daylark-cli Command: Label: message" (at most a screenful of them for
// one text); nullopt then.
std::optional<long double> ReadExpression(std::string_view Command, const std::string& Label,
                                          std::string_view Text, long double Min, long double Max,
                                          std::ostream& Err);

// The number option Name: ReadExpression within -1000..1000, and a text without any
// value (empty or blank) is refused as well, where a number box would take its default.
std::optional<long double> ReadNumberOption(const TOptions& Options, std::string_view Name,
                                            std::string_view Text);

// A file named on the command line: relative names are taken from the current folder, as a
// shell user expects (the file layer would take them from the program's folder).
std::u16string CommandLineFile(std::string_view Name);
