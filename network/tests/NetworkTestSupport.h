#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "network/Network.h"
#include "network/tests/NetworkGenerator.h"

namespace floquist::network::test_support {

// Compares two computed numbers with a relative tolerance (and the same as an absolute one
// near zero): |actual − expected| ≤ tolerance × max(1, |expected|).
inline ::testing::AssertionResult near(double actual, double expected, double tolerance) {
    const double allowed = tolerance * std::max(1.0, std::fabs(expected));
    if (std::fabs(actual - expected) <= allowed) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by "
                                         << actual - expected << " (allowed " << allowed << ")";
}

}  // namespace floquist::network::test_support
