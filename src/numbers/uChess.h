#pragma once
// The chess library of the function namespace: Elo rating differences, expected results,
// rating changes and performance ratings.

// The rating difference that a score fraction P (0..1) stands for, from the rating table:
// -765 at P <= 0 (or NaN), 765 at P >= 1.
long double EloDifference(long double P);
// The score fraction, in hundredths, whose rating difference comes closest to D; the lowest
// such fraction on a tie.
long double EloResult(long double D);

void RegisterChessFunctions();
