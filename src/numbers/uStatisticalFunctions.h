#pragma once
// The statistics library of the function namespace: means, extremes, moments and deviations
// over any number of argument vectors, and random numbers.

void RegisterStatisticsFunctions();
