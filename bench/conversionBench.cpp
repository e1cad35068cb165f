// Our conversions side by side with the libraries', on the same inputs, and
// the ratios of their times.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "console/formatFixed.h"
#include "console/powersOfTen.h"
#include "console/readReal.h"

namespace {

// The 20-digit text exceeds 2^64, so its last digit leaves parseReal's whole-number path and is
// folded with rounding. Both parsers share these indexes.
const char* const texts[] = {"2", "2.5", "12345.678", "0.1", "1e300", "1.5E+2", "90532746179102435345", "1e-310"};
constexpr int textCount = sizeof texts / sizeof texts[0];
// Zero takes the early exit of generateDigits, values below 10 skip normalizing, and 1e35 still
// gets fixed form. Only times are compared, not texts: formatFixed rounds 0.125 half-up to 0.13,
// where ties to even give 0.12.
const double values[] = {0, 6, 0.125, 2.675, 12345.678, 1e15, 1e35};
constexpr int valueCount = sizeof values / sizeof values[0];

// One iteration converts the whole set, so the time is per set, not per text. DoNotOptimize keeps
// the unused results from being optimized away.
void parseRealMix(benchmark::State& state)
{
    for (auto _ : state)
        for (const char* text : texts)
            benchmark::DoNotOptimize(parseReal(text));
}

void strtoldMix(benchmark::State& state)
{
    for (auto _ : state)
        for (const char* text : texts)
            benchmark::DoNotOptimize(strtold(text, nullptr));
}

// The argument is an index into texts; the DenseRange at registration keeps it in bounds.
void parseRealOne(benchmark::State& state)
{
    const char* text = texts[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(parseReal(text));
    // Set after the loop, so it is not timed; it shows the text where the name has only its index.
    state.SetLabel(text);
}

void strtoldOne(benchmark::State& state)
{
    const char* text = texts[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(strtold(text, nullptr));
    state.SetLabel(text);
}

// Width 5 and two decimals are what the dialogue prints with; 6 becomes " 6.00".
void formatFixedMix(benchmark::State& state)
{
    for (auto _ : state)
        for (double value : values)
            benchmark::DoNotOptimize(formatFixed(value, 5, 2));
}

// The cast is required: a variadic call would pass a double, but %Lf reads a long double. The
// longest result, from 1e35, stays under 40 characters, so the buffer never cuts it.
void snprintfMix(benchmark::State& state)
{
    char text[512];
    for (auto _ : state)
        for (double value : values)
            benchmark::DoNotOptimize(snprintf(text, sizeof text, "%5.2Lf", static_cast<long double>(value)));
}

// to_chars has no field width and writes no terminating zero, so it does slightly less than the
// other two.
void toCharsMix(benchmark::State& state)
{
    char text[512];
    for (auto _ : state)
        for (double value : values)
            benchmark::DoNotOptimize(std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2));
}

void formatFixedOne(benchmark::State& state)
{
    double value = values[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(formatFixed(value, 5, 2));
    state.SetLabel(std::to_string(value));
}

void snprintfOne(benchmark::State& state)
{
    double value = values[state.range(0)];
    char text[512];
    for (auto _ : state)
        benchmark::DoNotOptimize(snprintf(text, sizeof text, "%5.2Lf", static_cast<long double>(value)));
    state.SetLabel(std::to_string(value));
}

void toCharsOne(benchmark::State& state)
{
    double value = values[state.range(0)];
    char text[512];
    for (auto _ : state)
        benchmark::DoNotOptimize(std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2));
    state.SetLabel(std::to_string(value));
}

void scaleAcrossExponents(benchmark::State& state)
{
    auto e = static_cast<int32_t>(state.range(0));
    Extended value = 1.2345;
    for (auto _ : state) {
        // Makes the compiler assume value may have changed, so the scaling cannot be computed once
        // and moved out of the loop.
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(scaleByPowerOfTen(value, e));
    }
}

// The registered function names, with "/" and the argument where there is one, are the keys main
// looks up; a rename must be made there too.
BENCHMARK(parseRealMix);
BENCHMARK(strtoldMix);
BENCHMARK(parseRealOne)->DenseRange(0, textCount - 1);
BENCHMARK(strtoldOne)->DenseRange(0, textCount - 1);
BENCHMARK(formatFixedMix);
BENCHMARK(snprintfMix);
BENCHMARK(toCharsMix);
BENCHMARK(formatFixedOne)->DenseRange(0, valueCount - 1);
BENCHMARK(snprintfOne)->DenseRange(0, valueCount - 1);
BENCHMARK(toCharsOne)->DenseRange(0, valueCount - 1);
// The outer arguments reach the ends of the Extended range: 1.2345 · 10^4932 is above its largest
// finite value, 1.2345 · 10^-4950 is subnormal.
BENCHMARK(scaleAcrossExponents)->Arg(0)->Arg(5)->Arg(31)->Arg(33)->Arg(300)->Arg(-300)->Arg(4932)->Arg(-4950);

// Keeps every run's time per iteration, so the ratios can be printed after.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    // The key is the run name without the aggregate suffix, so a median replaces the single
    // repetitions stored before it.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                nanoseconds[run.run_name.str()] = run.GetAdjustedCPUTime();
        // The base class prints the usual table; without this call only the ratios would appear.
        ConsoleReporter::ReportRuns(runs);
    }
};

// A pair with a missing side, such as one filtered out on the command line, prints nothing. Times
// of 50 and 200 give 0.250.
void printRatio(const RatioReporter& reporter, const std::string& ours, const std::string& theirs)
{
    auto a = reporter.nanoseconds.find(ours);
    auto b = reporter.nanoseconds.find(theirs);
    if (a != reporter.nanoseconds.end() && b != reporter.nanoseconds.end())
        std::printf("%-22s / %-22s = %.3f\n", ours.c_str(), theirs.c_str(), a->second / b->second);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Fills the reporter's map, so the ratios can only be printed after it returns.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of time (below 1: ours is faster)\n");
    printRatio(reporter, "parseRealMix", "strtoldMix");
    for (int i = 0; i < textCount; ++i)
        printRatio(reporter, "parseRealOne/" + std::to_string(i), "strtoldOne/" + std::to_string(i));
    printRatio(reporter, "formatFixedMix", "snprintfMix");
    printRatio(reporter, "formatFixedMix", "toCharsMix");
    for (int i = 0; i < valueCount; ++i) {
        printRatio(reporter, "formatFixedOne/" + std::to_string(i), "snprintfOne/" + std::to_string(i));
        printRatio(reporter, "formatFixedOne/" + std::to_string(i), "toCharsOne/" + std::to_string(i));
    }
    benchmark::Shutdown();
}
