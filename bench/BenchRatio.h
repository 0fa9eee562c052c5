#pragma once
// A benchmark main that runs every registered benchmark and then prints, for each named
// pair, how many times faster the first runs than the second (time per iteration, same run).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> TimePerIteration;

    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& R : Runs)
            if (R.run_type == Run::RT_Iteration && R.iterations > 0)
                TimePerIteration[R.benchmark_name()] = R.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }
};

// Pairs: {subject, baseline}. Prints "baseline/subject" as the speed ratio of the subject.
inline int RunWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& Pairs) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    std::printf("\n");
    for (const auto& [Subject, Baseline] : Pairs) {
        auto S = Reporter.TimePerIteration.find(Subject);
        auto B = Reporter.TimePerIteration.find(Baseline);
        if (S == Reporter.TimePerIteration.end() || B == Reporter.TimePerIteration.end()) continue;
        std::printf("ratio %-40s vs %-40s  time %.3fx  speed %.2fx\n", Subject.c_str(),
                    Baseline.c_str(), S->second / B->second, B->second / S->second);
    }
    benchmark::Shutdown();
    return 0;
}
