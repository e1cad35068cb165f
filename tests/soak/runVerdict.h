// Whether one run of a program gave what the reference expects: the exit
// status, nothing on standard error, every byte of the output, and for an
// error line its head exactly, eight upper-case hexadecimal digits and CR LF.
// The location is the program's own, so it is not compared with a fixed
// value; instead the same failing site must show the same location in every
// run.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "dialogueModel.h"
#include "programRun.h"

// The location first seen at each failing site, shared by the workers.
class LocationBook {
public:
    // Empty when the location agrees with the one seen first at the site,
    // otherwise what disagrees.
    std::string record(const std::string& site, const std::string& location, uint64_t dialogue);
    std::map<std::string, std::string> locations() const;

private:
    mutable std::mutex lock_;
    std::map<std::string, std::pair<std::string, uint64_t>> first_;
};

// Empty when the run is right, otherwise what is wrong.
std::string runVerdict(const ExpectedRun& expected, const ProgramRun& run, LocationBook& book, uint64_t dialogue);
