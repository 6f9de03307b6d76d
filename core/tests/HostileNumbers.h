#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/NumberFormat.h"

// Well-formed but hostile data files: every number of a worked example replaced in turn by a
// value no design holds. A calculator must refuse such a file with the field named, or give
// results an engineer can read; these helpers make the files and read the results.

namespace floquist::test_support {

struct HostileNumber {
    const char* name;  // names the test case
    std::string text;  // the record as the file holds it
};

inline const std::vector<HostileNumber>& hostileNumbers() {
    static const std::vector<HostileNumber> numbers = {
        {"zero", "0"},
        {"minus_one", "-1"},
        {"tiny", "1e-300"},
        {"huge", "1e300"},
        {"minus_huge", "-1e300"},
        {"largest", "1e308"},
        {"minus_largest", "-1e308"},
        {"eleven_nines", "99999999999"},
        {"four_hundred_digits", std::string(400, '9')},  // too large for a double
    };
    return numbers;
}

// Indices of the lines that hold a number (not a text, a logical value or a check-box state).
inline std::vector<std::size_t> numberLines(const std::vector<std::string>& lines) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (parseNumber(lines[i])) {
            out.push_back(i);
        }
    }
    return out;
}

// The largest magnitude of the results a command's JSON output shows: every `"key": "text"`
// whose key `isResult` accepts, the text read as the field shows it ("1,234.5"); a text that
// is no number counts as infinite. 0 when there is none.
template <class IsResult>
double largestResultIn(const std::string& json, IsResult isResult) {
    static const std::regex pair("\"([^\"]+)\": \"([^\"]*)\"");
    double largest = 0;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pair);
         it != std::sregex_iterator(); ++it) {
        if (!isResult((*it)[1].str())) {
            continue;
        }
        const std::optional<double> value = parseDisplayedNumber((*it)[2].str());
        largest = std::max(largest, value ? std::fabs(*value) : HUGE_VAL);
    }
    return largest;
}

// Results beyond this, in gpm, lpm, psi or bar, describe no sprinkler system.
inline constexpr double kLargestSaneResult = 1e6;

// One run of a calculator command on a hostile file: a refusal (status 1) prints nothing and
// says why; a calculation without a message (status 0) shows only results an engineer can
// read. Other statuses (a message, a result not settled) say themselves what went wrong.
template <class IsResult>
void expectRefusedOrSane(int exitStatus, const std::string& output, const std::string& error,
                         IsResult isResult) {
    if (exitStatus == 1) {
        EXPECT_TRUE(output.empty());
        EXPECT_FALSE(error.empty());
    } else if (exitStatus == 0) {
        EXPECT_LT(largestResultIn(output, isResult), kLargestSaneResult) << output;
    }
}

}  // namespace floquist::test_support
