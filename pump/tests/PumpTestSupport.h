#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "pump/PumpData.h"

namespace floquist::pump::test_support {

// Adjusted values are values of displayed texts; they agree to far better than this.
inline constexpr double kTolerance = 1e-9;

inline void expectClose(double actual, double expected) {
    EXPECT_NEAR(actual, expected, kTolerance * std::max(1.0, std::fabs(expected)));
}

// The worked English example: a 1750 rpm pump tested at 1780 rpm, 6.065 in suction and
// 4.026 in discharge gauge pipes, a churn point and a point at 1000 gpm.
inline PumpFileData englishExample() {
    PumpFileData data = designPumpFields(UnitSystem::English);
    data.ratedRpm = "1750";
    data.suctionDiameter = "6.065";
    data.dischargeDiameter = "4.026";
    PumpTestFields& test = data.tests[0];
    test.suctionPressure[0] = "20";
    test.dischargePressure[0] = "120";
    test.speed[0] = "1780";
    test.flow[1] = "1000";
    test.suctionPressure[1] = "20";
    test.dischargePressure[1] = "120";
    test.speed[1] = "1780";
    test.notes[1] = "65-70-Psi (2.5-in., 0.9)";
    return data;
}

// An empty folder of the running test's own, removed again by the caller: tests of several
// build folders may run at the same time.
inline std::filesystem::path freshScratchFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("floquist_pump_" + std::to_string(::getpid()) + "_" +
                                          info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace floquist::pump::test_support
