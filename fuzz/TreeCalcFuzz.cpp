// Arbitrary bytes as a tree file, calculated as `floquist calc` calculates it: opened with the
// field checks, in the unit system it was saved in and converted into the other one,
// Calc&Area when the file holds no demand area, then Calc&Dem (the walk along the branch
// lines, cross main, riser nipples and feed main), written out as JSON. Nothing may crash or
// hang, the exit status must be one the command documents, a refused file prints nothing, a
// result the exact balance check finds unsettled prints the fields and the check's words,
// and no output may show a number the calculation could not hold ("NaN", "Infinity").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "core/Units.h"
#include "tree/TreeCli.h"

using floquist::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace floquist::tree;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::optional<floquist::UnitSystem> units :
         {std::optional<floquist::UnitSystem>(),
          std::optional<floquist::UnitSystem>(floquist::UnitSystem::English),
          std::optional<floquist::UnitSystem>(floquist::UnitSystem::International)}) {
        const TreeCommandOutput out = runTreeCalcOnBytes(bytes, units, TreeOutputFormat::Json);
        check(out.exitStatus >= kTreeCommandOk && out.exitStatus <= kTreeCommandUnsettled);
        check(out.exitStatus != kTreeCommandFileRefused ||
              (out.output.empty() && !out.error.empty()));
        check(out.exitStatus != kTreeCommandUnsettled ||
              (!out.output.empty() && !out.error.empty()));
        check(out.output.find("NaN") == std::string::npos);
        check(out.output.find("Infinity") == std::string::npos);
    }
    return 0;
}
