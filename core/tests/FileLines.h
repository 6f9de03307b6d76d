#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lines of a data file as the tests take it apart and put it together: every line ends
// with CR LF.

namespace floquist::test_support {

inline std::vector<std::string> fileLines(const std::string& contents) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = contents.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        out.push_back(contents.substr(start, end - start));
    }
    EXPECT_EQ(start, contents.size()) << "every line ends with CR LF";
    return out;
}

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\r\n";
    }
    return out;
}

}  // namespace floquist::test_support
