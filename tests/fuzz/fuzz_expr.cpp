// The expression parser and the value readers on arbitrary text. The first byte chooses the
// tokenizer's switches; the rest is the text, one character per byte (so "¬" and "°" are
// single bytes), with 0xFF followed by two bytes giving any 16-bit character.
//
// Beyond the sanitizers' checks: every token moves the reading on, and no reading lets a NaN
// through.

#include "numbers/uExprParser.h"
#include "numbers/uInputFormat.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::u16string DecodeText(const std::uint8_t* Data, std::size_t Size) {
    std::u16string Text;
    Text.reserve(Size);
    for (std::size_t I = 0; I < Size; ++I) {
        if (Data[I] == 0xFF && I + 2 < Size) {
            Text += char16_t(Data[I + 1] | Data[I + 2] << 8);
            I += 2;
        } else {
            Text += char16_t(Data[I]);
        }
    }
    return Text;
}

// Dates that do not exist are reported here rather than to the message list of the run.
class TDiscardingLogger : public TLogger {
  public:
    TDiscardingLogger() : TLogger(mlNone) {}
    void Add(const std::u16string&, TMessageLevel) override {}
    void Add(TDateTime, const std::u16string&, TMessageLevel) override {}
};

void Check(bool Condition) {
    if (!Condition) std::abort();
}

void ReadAllTokens(const std::u16string& Text, std::uint8_t Switches) {
    TParserMessages Messages;
    TExprParser Parser(Text);
    Parser.Messages = &Messages;
    Parser.EnableString = Switches & 1;
    Parser.EnableMarks = Switches & 2;
    Parser.EnableReturn = Switches & 4;
    Parser.EnableSpace = (Switches >> 3) % 3;
    if (Switches & 32) Parser.LetterCharTable();
    if (Switches & 64) {
        Parser.DecimalSep = u",";
        Parser.ThousandSep = u".";
    }
    for (;;) {
        const int Before = Parser.BufferIndex();
        Parser.ReadInput();
        if (Parser.InputType == itEOI) break;
        // An itEmpty token of the blank rule stops before the blank; the next one moves on.
        Check(Parser.BufferIndex() > Before || Parser.InputType == itEmpty);
    }
}

void ReadValues(const std::u16string& Text) {
    TParserMessages Messages;
    try {
        const long double Value = TextToReal(Text, ifIO, &Messages, -1.1e4932L, 0, 1.1e4932L);
        Check(!std::isnan(Value));
    } catch (const EConvertError&) {
    }
    try {
        Check(!std::isnan(TextToReal(Text, ifDisplay, nullptr, -1000, 0, 1000)));
    } catch (const EConvertError&) {
    }
    try {
        TextToInt64(Text, ifIO, &Messages, INT64_MIN, 0, INT64_MAX, 1000);
    } catch (const EConvertError&) {
    }
    TextToMs(Text, 0, 0, 4294967295u, ifIO, &Messages);
    TextToTimeMs(Text, ifIO);
    TDiscardingLogger Logger;
    TextToDate(Text, ifIO, &Logger);
    {
        TExprParser Parser(Text);
        Parser.ReadSGFast(-100, 0, 100);
        Parser.ReadInput();
        Parser.NodeE(nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    const std::u16string Text = DecodeText(Data + 1, Size - 1);
    ReadAllTokens(Text, Data[0]);
    ReadValues(Text);
    return 0;
}
