#include "numbers/uChess.h"

#include "numbers/uNamespace.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Rating difference by score in hundredths from 0.50 (index 50) down to 0.00 (index 0); the
// upper half mirrors it.
constexpr std::array<int, 51> EloTable{
    765, 677, 589, 538, 501, 470, 444, 422, 401, 383, 368, 351, 336, 322, 309, 296, 284,
    273, 262, 251, 240, 230, 220, 211, 202, 193, 184, 175, 166, 158, 149, 141, 133, 125,
    117, 110, 102, 95,  87,  80,  72,  65,  57,  50,  43,  36,  29,  21,  14,  7,   0};

// (Count + 1) div 2 - 1 pairs of (opponent rating, result) follow the first argument when
// Count is odd, or the coefficient and the player's own rating when Count is even. An odd
// count gives the performance rating of the counted games, an even one the rating change.
// Only opponents with a positive rating count; for a rating change an opponent more than 300
// below the player counts as 300 below.
TVector EloPairs(const TFunctionArgs& Args) {
    const std::size_t N = Args.size();
    if (N < 3) return {};
    const bool RatingChange = N % 2 == 0;
    const std::size_t Pairs = (N + 1) / 2 - 1;
    const std::size_t FirstPair = RatingChange ? 2 : 1;
    const long double YourElo = RatingChange ? VectorFirst(Args[1]) : 0;
    long double Counted = 0;
    long double SumElo = 0;
    long double SumResult = 0;
    for (std::size_t k = 0; k < Pairs; ++k) {
        long double Opponent = VectorFirst(Args[FirstPair + 2 * k]);
        if (!std::isgreater(Opponent, 0)) continue;
        if (RatingChange && std::isless(Opponent, YourElo - 300)) Opponent = YourElo - 300;
        Counted += 1;
        SumElo += Opponent;
        SumResult += VectorFirst(Args[FirstPair + 2 * k + 1]);
    }
    if (Counted == 0) return {};
    const long double AverageElo = static_cast<long double>(RoundToInt64(SumElo / Counted));
    if (!RatingChange) return ScalarVector(AverageElo + EloDifference(SumResult / Counted));
    const long double Expected = EloResult(YourElo - AverageElo);
    const long double ExpectedScore =
        static_cast<long double>(RoundToInt64(Expected * Counted * 100)) / 100;
    const long double Coef = static_cast<long double>(RoundToInt64(VectorFirst(Args[0])));
    return ScalarVector((SumResult - ExpectedScore) * Coef);
}

// One argument: its rating difference. More: the first elements of all but the last, plus
// the rating difference of the last, divided by their number.
TVector Elo(const TFunctionArgs& Args) {
    if (Args.empty()) return {};
    const std::size_t K = Args.size() - 1;
    if (K == 0) return ScalarVector(EloDifference(VectorFirst(Args[0])));
    long double Sum = 0;
    for (std::size_t i = 0; i < K; ++i)
        Sum += VectorFirst(Args[i]);
    return ScalarVector((Sum + EloDifference(VectorFirst(Args[K]))) / static_cast<long double>(K));
}

TVector ArcElo(const TFunctionArgs& Args) {
    long double Sum = 0;
    for (const TVector& Arg : Args)
        Sum += VectorFirst(Arg);
    return ScalarVector(EloResult(Sum));
}

} // namespace

long double EloDifference(long double P) {
    if (!std::isgreater(P, 0)) return -EloTable[0];
    if (P >= 1) return EloTable[0];
    const std::int64_t Hundredths = RoundToInt64(100 * P);
    if (P < 0.5L) return -EloTable[static_cast<std::size_t>(Hundredths)];
    return EloTable[static_cast<std::size_t>(100 - Hundredths)];
}

long double EloResult(long double D) {
    long double Best = 0;
    long double BestError = std::fabs(EloDifference(0) - D);
    for (int i = 1; i <= 100; ++i) {
        const long double Candidate = static_cast<long double>(i) / 100;
        const long double Error = std::fabs(EloDifference(Candidate) - D);
        if (std::isless(Error, BestError)) {
            Best = Candidate;
            BestError = Error;
        }
    }
    return Best;
}

void RegisterChessFunctions() {
    const std::string Group = "Chess";
    const std::string Link = " https://en.wikipedia.org/wiki/Elo_rating_system";
    AddFunction(Group, "Elo", Elo, "Probably Elo difference for result <0..1>.");
    AddFunction(Group, "ArcElo", ArcElo, "Probably result <0..1> for Elo difference.");
    AddFunction(Group, "EloC", EloPairs,
                "([Coef.]; Your elo; 1st opponent elo; 1st opponent result; 2nd opponent elo; "
                "2nd opponent result...)" +
                    Link);
    AddFunction(Group, "EloDif", EloPairs,
                "Return elo difference (Coef.; Your elo; 1st opponent elo; 1st opponent result; "
                "2nd opponent elo; 2nd opponent result...)" +
                    Link);
    AddFunction(Group, "EloPerfo", EloPairs,
                "Return Elo performance (Your elo; 1st opponent elo; 1st opponent result; 2nd "
                "opponent elo; 2nd opponent result...)" +
                    Link);
}
