#pragma once

#include <cstdlib>

// A property a fuzz target holds for every input: its failure stops the run with the input kept.
namespace floquist::fuzz {

inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace floquist::fuzz
