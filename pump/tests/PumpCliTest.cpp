/*
 * Runs the command-line pump calculation on rating files saved into a per-test scratch folder,
 * then checks the exit status, the error text and the output. Each test builds window data from
 * the English example and saves it with writePumpFile. It then calls runPumpCalcCommand with an
 * optional target unit system and a JSON or table format. Output is matched by substring.
 */
#include "pump/PumpCli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pump/PumpFile.h"
#include "pump/tests/PumpTestSupport.h"

namespace floquist::pump {
namespace {

namespace fs = std::filesystem;
using test_support::englishExample;

class PumpCliTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test_support::freshScratchFolder(); }
    void TearDown() override { fs::remove_all(dir_); }

    // Every call writes to the same name, so a second save overwrites the first. A failed write is
    // recorded with EXPECT rather than ASSERT, so the test still goes on to run the command on the
    // path.
    fs::path save(const PumpFileData& data) {
        const fs::path path = dir_ / "test.pmp";
        EXPECT_EQ(writePumpFile(path, data), std::nullopt);
        return path;
    }

    fs::path dir_;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(PumpCliTest, JsonKeyedByControlNames) {
    PumpFileData data = englishExample();
    // A Latin-1 byte, then UTF-8: the file is not valid UTF-8, so the whole of it is read as
    // Windows-1252 and the output is UTF-8.
    data.tests[2].notes[4] = "back\\slash\ttab \xE9t\xC3\xA9";
    const PumpCommandOutput out =
        runPumpCalcCommand(save(data), std::nullopt, PumpOutputFormat::Json);
    EXPECT_EQ(out.exitStatus, kPumpCommandOk);
    EXPECT_EQ(out.error, "");
    EXPECT_TRUE(contains(out.output, "\"status\": \"ok\"")) << out.output;
    EXPECT_TRUE(contains(out.output, "\"units\": \"English\""));
    EXPECT_TRUE(contains(out.output, "\"RatedRPM\": \"1750\""));
    EXPECT_TRUE(contains(out.output, "\"SucDia\": \"6.065\""));
    EXPECT_TRUE(contains(out.output, "\"Test1\": \"Baseline Test\""));
    // Flow2 and Pres2 are the adjusted columns filled in by the calculation: the churn row gets
    // 0.0 and 100.00, and the 1000 gpm row gets 983 and 103.34.
    EXPECT_TRUE(contains(out.output, "\"Flow1(1)\": \"1000.0\""));
    EXPECT_TRUE(contains(out.output, "\"Flow2(0)\": \"0.0\""));
    EXPECT_TRUE(contains(out.output, "\"Pres2(0)\": \"100.00\""));
    EXPECT_TRUE(contains(out.output, "\"Flow2(1)\": \"983\""));
    EXPECT_TRUE(contains(out.output, "\"Pres2(1)\": \"103.34\""));
    EXPECT_TRUE(contains(out.output, "\"Pres2b(5)\": \"0\""));
    EXPECT_TRUE(contains(out.output,
                         "\"Notesb(4)\": \"back\\\\slash\\u0009tab \xC3\xA9t\xC3\x83\xC2\xA9\""))
        << out.output;
}

TEST_F(PumpCliTest, TableInTheWindowsUnits) {
    // Converting to International turns 6.065 in into 154.051 mm (6.065 × 25.4) and the measured
    // 1000 gpm into 3785.4 lpm. Notes pass through unchanged.
    const PumpCommandOutput out = runPumpCalcCommand(
        save(englishExample()), UnitSystem::International, PumpOutputFormat::Table);
    EXPECT_EQ(out.exitStatus, kPumpCommandOk);
    EXPECT_TRUE(contains(out.output, "Suction Dia (mm) 154.051")) << out.output;
    EXPECT_TRUE(contains(out.output, "Adj Flow (lpm)"));
    EXPECT_TRUE(contains(out.output, "3785.4"));  // the measured 1000 gpm
    EXPECT_TRUE(contains(out.output, "65-70-Psi (2.5-in., 0.9)"));
}

TEST_F(PumpCliTest, CalcMessagesAndRefusedFiles) {
    PumpFileData data = englishExample();
    // A rated speed of 0 is outside the 1 to 5000 rpm range, so the calculation stops with a
    // message. The message goes to the error text, and JSON is still written with status "message"
    // and the rated-speed-refused pump status.
    data.ratedRpm = "0";
    const PumpCommandOutput refused =
        runPumpCalcCommand(save(data), std::nullopt, PumpOutputFormat::Json);
    EXPECT_EQ(refused.exitStatus, kPumpCommandCalcMessage);
    EXPECT_EQ(refused.error,
              "Pump Rating Error: Rated RPM should be numerical and between 1 and 5000 rpm's\n");
    EXPECT_TRUE(contains(refused.output, "\"status\": \"message\""));
    EXPECT_TRUE(contains(refused.output, "\"pump_status\": \"rated-speed-refused\""));
    EXPECT_TRUE(contains(refused.output, "\"Pres2(1)\": \"100.00\""));

    // A file that does not exist gives kPumpCommandFileRefused, no output at all, and an error
    // that names the path.
    const fs::path missing = dir_ / "none.pmp";
    const PumpCommandOutput none =
        runPumpCalcCommand(missing, std::nullopt, PumpOutputFormat::Table);
    EXPECT_EQ(none.exitStatus, kPumpCommandFileRefused);
    EXPECT_EQ(none.output, "");
    EXPECT_TRUE(contains(none.error, missing.string())) << none.error;
}

}  // namespace
}  // namespace floquist::pump
