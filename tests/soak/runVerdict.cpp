/*
 * Judges a run in two steps: how it ended, then what it wrote. For an expected failure the digits
 * of the error line go on to the LocationBook, the state that concurrent calls share under its
 * lock. The verdict on such a run thus also depends on which location the book met first.
 */
#include "runVerdict.h"

#include "byteEscapes.h"

namespace {

constexpr size_t locationDigits = 8;

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

std::string expectation(const ExpectedRun& expected)
{
    std::string text = "status " + std::to_string(expected.status) + " '" + escaped(expected.text);
    // The location is not known beforehand, so eight # stand for it. The doubled backslashes show
    // CR LF in the form of escaped text.
    if (expected.status != 0)
        text += escaped(errorLineHead(expected.status)) + "########\\r\\n";
    return text + "'";
}

std::string outcome(const ProgramRun& run)
{
    std::string how = run.timedOut      ? "timed out"
                      : run.signal != 0 ? "signal " + std::to_string(run.signal)
                                        : "status " + std::to_string(run.status);
    std::string text = how + " '" + escaped(run.output) + "'";
    return run.errors.empty() ? text : text + ", on standard error '" + escaped(run.errors) + "'";
}

}  // namespace

std::string LocationBook::record(const std::string& site, const std::string& location, uint64_t dialogue)
{
    std::lock_guard<std::mutex> hold(lock_);
    // emplace leaves an existing entry alone, so a differing location is reported but does not
    // replace the first. A new entry is compared with itself and agrees.
    auto seen = first_.emplace(site, std::make_pair(location, dialogue)).first;
    if (seen->second.first == location)
        return "";
    return "site '" + site + "' at " + location + ", but at " + seen->second.first + " in dialogue " +
           std::to_string(seen->second.second);
}

std::map<std::string, std::string> LocationBook::locations() const
{
    std::lock_guard<std::mutex> hold(lock_);
    std::map<std::string, std::string> result;
    for (const auto& [site, seen] : first_)
        result[site] = seen.first;
    return result;
}

std::string runVerdict(const ExpectedRun& expected, const ProgramRun& run, LocationBook& book, uint64_t dialogue)
{
    std::string wrong = "expected " + expectation(expected) + "\n  got      " + outcome(run);
    if (run.timedOut || run.signal != 0 || run.status != expected.status || !run.errors.empty())
        return wrong;
    if (expected.status == 0)
        return run.output == expected.text ? "" : wrong;
    std::string head = expected.text + errorLineHead(expected.status);
    const std::string& out = run.output;
    // The length is tested first, which keeps the later offsets inside the output: a head of 30
    // bytes needs exactly 40.
    if (out.size() != head.size() + locationDigits + 2 || out.compare(0, head.size(), head) != 0 ||
        out.compare(out.size() - 2, 2, "\r\n") != 0)
        return wrong;
    std::string location = out.substr(head.size(), locationDigits);
    for (char c : location)
        if (!isUpperHex(c))
            return wrong;
    // Reached only by a well-formed line, so garbled output cannot become a site's reference
    // location.
    return book.record(expected.site, location, dialogue);
}
