// The value reader tells an arithmetic fault from a result by the floating-point status
// flags: it clears them before evaluating and tests invalid operation, division by zero and
// overflow afterwards. Every named fault must leave its flag, and nothing else may raise one.

#include "BuiltInFunctions.h"
#include "NumbersTestSupport.h"

#include <cfenv>
#include <set>
#include <string>

namespace {

// Inexact and underflow are left out on purpose: ordinary rounding sets the first, and a result
// such as exp(-20000), too small for the type, sets the second. Including them would make valid
// results count as faults.
constexpr int FaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// One call to a built-in function. Args holds one vector per argument, so an empty inner vector is
// an argument without elements, which differs from passing no argument at all.
struct TFlagCase {
    const char* Name;
    TFunctionArgs Args;
};

// Many rows share a function name, so the arguments are appended to tell which row failed.
std::string Label(const TFlagCase& Case) {
    std::string Text = Case.Name;
    for (const TVector& Arg : Case.Args)
        Text += " " + VectorText(Arg);
    return Text;
}

// Returns the tracked flags that a single call leaves behind, or 0 if there are none. Status flags
// are sticky: once set they stay set until cleared, so without the clearing step a fault from an
// earlier row would be charged to this one.
int FlagsRaisedBy(const TFlagCase& Case) {
    std::feclearexcept(FE_ALL_EXCEPT);
    TVector Result;
    CallFunction(Case.Name, Case.Args, Result);
    // The flags are read straight after the call, before any label is formatted or any assertion
    // runs, since other floating-point work could set flags of its own.
    return std::fetestexcept(FaultFlags);
}

// Ordinary arguments and the edge arguments that have a defined result.
const TFlagCase Results[] = {
    {"x", {}},
    {"IfElse", {{NaN}, {1}, {2}}},
    {"IfElse", {{}, {}, {}}},
    {"Equal", {{NaN}, {1}}},
    {"Greater", {{NaN}, {NaN}}},
    {"Less", {{NaN}, {1}}},
    {"GreaterOrEqual", {{Inf}, {NaN}}},
    {"LessOrEqual", {{NaN}, {0}}},
    {"E", {}},
    {"neg", {{NaN, 1}}},
    {"inv", {{0}}},
    {"inv", {{}}},
    {"plus", {{1, NaN}, {}}},
    {"minus", {{}, {5}}},
    {"mul", {{NaN}, {2}}},
    {"div", {{1}, {0}}},
    {"div", {{-1}, {0}}},
    {"div", {{0}, {0}}},
    {"div", {{NaN}, {NaN}}},
    {"div", {{1, -1, 0, NaN}, {}}},
    {"mod", {{7}, {0}}},
    {"mod", {{-7}, {3}}},
    {"mod", {{1e30L}, {7}}},
    {"mod", {{Inf}, {3}}},
    {"mod", {{NaN}, {3}}},
    {"mod", {{5}, {Inf}}},
    {"power", {{-2}, {3}}},
    {"power", {{0}, {0}}},
    {"power", {{2}, {0.5L}}},
    {"power", {{NaN}, {2}}},
    {"power", {{2}, {NaN}}},
    {"power", {{0}, {0.5L}}},
    {"power", {{2}, {Inf}}},
    {"power", {{2}, {-Inf}}},
    {"power", {{}, {}}},
    {"log", {{2}, {8}}},
    {"log", {{NaN}, {2}}},
    {"ln", {{NaN}}},
    {"ln", {{Inf}}},
    {"sqr", {{NaN}}},
    {"sqrt", {{}}},
    {"sqrt", {{Inf, NaN, 0}}},
    {"trunc", {{1e30L}}},
    {"trunc", {{NaN}}},
    {"trunc", {{-Inf}}},
    {"floor", {{1e30L}}},
    {"floor", {{-3e9L}}},
    {"floor", {{NaN}}},
    {"ceil", {{Inf}}},
    {"ceil", {{-1e4000L}}},
    {"round", {{1e300L}}},
    {"round", {{-Inf}}},
    {"round", {{NaN}}},
    {"frac", {{Inf}}},
    {"frac", {{NaN}}},
    {"abs", {{-Inf}}},
    {"not", {{1e25L}}},
    {"not", {{NaN}}},
    {"inc", {{}}},
    {"dec", {{NaN}}},
    {"exp", {{-Inf}}},
    {"exp", {{-20000}}},
    {"fact", {{2000}}},
    {"fact", {{-3}}},
    {"fact", {{NaN}}},
    {"fact", {{Inf}}},
    {"fact", {{-Inf}}},
    {"fact", {{170.5L}}},
    {"gamma", {{NaN}}},
    {"gamma", {{Inf}}},
    {"gamma", {{-1e6L - 0.5L}}},
    {"gamma", {{-1754.25L}}},
    {"gamma", {{1e-30L}}},
    {"gamma", {{-0.5L}}},
    {"C", {}},
    {"false", {}},
    {"true", {}},
    {"shl", {}},
    {"shl", {{1e30L}, {3}}},
    {"shl", {{1}, {200}}},
    {"shl", {{1}, {-1}}},
    {"shl", {{NaN}, {Inf}}},
    {"shr", {{-1}, {1e20L}}},
    {"and", {{Inf}, {NaN}}},
    {"or", {{1e300L}, {1}}},
    {"nor", {}},
    {"nor", {{1e20L}, {NaN}}},
    {"xor", {{}, {1}}},
    {"xnor", {{NaN}, {-Inf}}},
    {"PI", {}},
    {"Sin", {{1e30L}}},
    {"Cos", {{NaN}}},
    {"Tan", {{0}}},
    {"ArcSin", {{1}}},
    {"ArcCos", {{-1}}},
    {"Sinh", {{NaN}}},
    {"Cosh", {{0}}},
    {"Tanh", {{Inf}}},
    {"ArcSinh", {{-Inf}}},
    {"ArcCosh", {{1}}},
    {"ArcTanh", {{0}}},
    {"Avg", {}},
    {"Avg", {{}, {NaN}}},
    {"AvgG", {{2}, {8}}},
    {"AvgG", {}},
    {"AvgH", {{0}, {1}}},
    {"AvgH", {{1}, {-1}}},
    {"Count", {}},
    {"Min", {}},
    {"Min", {{NaN}, {1}}},
    {"Max", {{}, {}}},
    {"Max", {{1}, {NaN}}},
    {"Skew", {{1}}},
    {"Skew", {{2}}},
    {"Skew", {{1}, {2}, {3}}},
    {"Sum", {}},
    {"dx", {{1}}},
    {"dx", {{1}, {NaN}}},
    {"Variance0", {{1}}},
    {"Variance0", {{1}, {2}, {3}}},
    {"ex", {{1}, {3}}},
    {"VarianceCoef", {{1}, {3}}},
    {"VarianceCoef", {{-1}, {1}}},
    {"Random", {}},
    {"Random", {{0}}},
    {"Random", {{-5}}},
    {"Random", {{1e30L}}},
    {"Random", {{NaN}}},
    {"Gravity", {}},
    {"Gravity", {{0}}},
    {"Gravity", {{NaN}}},
    {"Gravity", {{Inf}}},
    {"Elo", {}},
    {"Elo", {{NaN}}},
    {"Elo", {{1e30L}}},
    {"Elo", {{NaN}, {0.5L}}},
    {"ArcElo", {}},
    {"ArcElo", {{NaN}}},
    {"ArcElo", {{Inf}}},
    {"EloC", {{10}, {2000}, {2100}, {1}}},
    {"EloC", {{NaN}, {NaN}, {NaN}, {NaN}}},
    {"EloDif", {{1e30L}, {2000}, {1e30L}, {1}}},
    {"EloPerfo", {{2000}, {2100}, {1}, {2200}, {0.5L}}},
    {"EloPerfo", {{0}, {Inf}, {1}}},
    {"EloPerfo", {{1}, {2}}},
};

// Runs each row of Results and also keeps the table complete: a built-in function added without a
// row here fails the test, even if it raises nothing.
TEST(FloatingPointFaults, ResultsRaiseNoFaultFlag) {
    std::set<std::string> Covered;
    for (const TFlagCase& Case : Results) {
        // The label is built only when the expectation fails, and by then the flags have already
        // been read.
        EXPECT_EQ(FlagsRaisedBy(Case), 0) << Label(Case);
        Covered.insert(Case.Name);
    }
    // Names are compared by exact spelling, so a row for "sin" would not cover an entry named
    // "Sin".
    for (const TBuiltIn& Entry : BuiltInFunctions)
        EXPECT_TRUE(Covered.contains(Entry.Name)) << Entry.Name << " is not exercised";
}

// Compares for equality instead of testing one bit, so a call that raises the right flag together
// with another tracked one fails too. The rows show the three kinds: ln(0) is a pole and divides
// by zero, ln(-1) lies outside the domain and is invalid, and exp(20000) exceeds the range and
// overflows.
TEST(FloatingPointFaults, EachFaultRaisesItsFlag) {
    const struct {
        TFlagCase Case;
        // Must be one of the flags in FaultFlags; FlagsRaisedBy masks out the others, so a
        // different flag could never match.
        int Flag;
    } Faults[] = {
        {{"ln", {{0}}}, FE_DIVBYZERO},          {{"ln", {{-1}}}, FE_INVALID},
        {{"log", {{2}, {0}}}, FE_DIVBYZERO},    {{"gamma", {{0}}}, FE_DIVBYZERO},
        {{"gamma", {{-0.0L}}}, FE_DIVBYZERO},   {{"gamma", {{-3}}}, FE_DIVBYZERO},
        {{"gamma", {{-Inf}}}, FE_DIVBYZERO},    {{"gamma", {{2000}}}, FE_OVERFLOW},
        {{"gamma", {{1755.75L}}}, FE_OVERFLOW}, {{"fact", {{1755.5L}}}, FE_OVERFLOW},
        {{"exp", {{20000}}}, FE_OVERFLOW},      {{"power", {{-2}, {0.5L}}}, FE_INVALID},
        {{"power", {{0}, {-1}}}, FE_DIVBYZERO}, {{"power", {{10}, {5000.5L}}}, FE_OVERFLOW},
        {{"sqrt", {{-1}}}, FE_INVALID},         {{"AvgG", {{-2}, {8}}}, FE_INVALID},
    };
    // Some faults sit close to valid rows: fact(1755.5) must overflow, while fact(2000) in Results
    // gives its value without a flag. Changing the limits of fact or gamma can therefore break
    // either table.
    for (const auto& Fault : Faults)
        EXPECT_EQ(FlagsRaisedBy(Fault.Case), Fault.Flag) << Label(Fault.Case);
}

} // namespace
