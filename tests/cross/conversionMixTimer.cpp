// The two conversion mixes of `make bench-soft` (bench/conversionBench.cpp,
// the same inputs), timed without Google Benchmark, which the cross
// toolchains lack: for an emulated program beside another, never against a
// limit. Prints the median of five repetitions of each mix, in ns per mix.
#include <stdio.h>
#include <time.h>

#include <algorithm>

#include "console/formatFixed.h"
#include "console/readReal.h"

namespace {

const char* const texts[] = {"2", "2.5", "12345.678", "0.1", "1e300", "1.5E+2", "90532746179102435345", "1e-310"};
const double values[] = {0, 6, 0.125, 2.675, 12345.678, 1e15, 1e35};
constexpr int rounds = 20000;
constexpr int repetitions = 5;

template <typename Value>
void keep(const Value& value)
{
    asm volatile("" : : "r"(&value) : "memory");
}

double seconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Mix>
double medianNanoseconds(Mix mix)
{
    double times[repetitions];
    for (double& time : times) {
        double start = seconds();
        for (int round = 0; round < rounds; ++round)
            mix();
        time = (seconds() - start) / rounds * 1e9;
    }
    std::sort(times, times + repetitions);
    return times[repetitions / 2];
}

}  // namespace

int main()
{
    double parse = medianNanoseconds([] {
        for (const char* text : texts)
            keep(parseReal(text));
    });
    double format = medianNanoseconds([] {
        for (double value : values)
            keep(formatFixed(value, 5, 2));
    });
    printf("parseRealMix   %9.1f ns\nformatFixedMix %9.1f ns\n", parse, format);
}
