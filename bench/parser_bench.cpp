// One-shot reading of a number box's text: TextToReal (file form, with a collector) side by
// side with muparser creating a parser, setting the expression and evaluating it once, on the
// same texts. Each reading starts from nothing, as a box's change handler does.

#include "BenchRatio.h"
#include "numbers/uInputFormat.h"

#include <muParser.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct TText {
    std::string Name;
    std::u16string Text; // as the program reads it
    std::string MuText;  // the same expression in muparser's syntax
};

const std::vector<TText> Texts = {
    {"14.4167", u"14.4167", "14.4167"},
    {"-122.3321", u"-122.3321", "-122.3321"},
    {"50", u"50", "50"},
    {"14+25/60", u"14+25/60", "14+25/60"},
    {"2*PI", u"2*PI", "2*_pi"},
    {"sin(PI/2)", u"sin(PI/2)", "sin(_pi/2)"},
    // A leading "max" is the upper bound (and the rest a message); after an operand it is
    // the function.
    {"max(3; 7)", u"max(3; 7)", "max(3,7)"},
    {"0+max(3; 7)", u"0+max(3; 7)", "0+max(3,7)"},
};

void ReadTextToReal(benchmark::State& State, const TText& T) {
    TParserMessages Messages;
    for (auto _ : State) {
        benchmark::DoNotOptimize(TextToReal(T.Text, ifIO, &Messages, -1.1e4932L, 0, 1.1e4932L));
        Messages.Clear();
    }
}

void ReadMuparser(benchmark::State& State, const TText& T) {
    for (auto _ : State) {
        mu::Parser Parser;
        Parser.SetExpr(T.MuText);
        benchmark::DoNotOptimize(Parser.Eval());
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> Pairs;
    for (const TText& T : Texts) {
        const std::string Ours = "TextToReal/" + T.Name, Peer = "muparser/" + T.Name;
        benchmark::RegisterBenchmark(Ours.c_str(), ReadTextToReal, T);
        benchmark::RegisterBenchmark(Peer.c_str(), ReadMuparser, T);
        Pairs.emplace_back(Ours, Peer);
    }
    return RunWithRatios(argc, argv, Pairs);
}
