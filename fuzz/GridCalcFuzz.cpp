// Arbitrary bytes as a grid file, calculated as `floquist calc` calculates it: opened with the
// field checks, Calc&Area when the file holds no demand area, Calc&Dem (the network model, the
// single-precision elimination and its vector sweeps, the relaxed passes, the pressure walk)
// and the exact balance check, then written out as JSON. The last byte chooses the number of
// iterations, so that a mutation reaches every count from 1 to 100. Nothing may crash or hang,
// the exit status must be one the command documents, a refused file prints nothing, and no
// output may show a number the calculation could not hold ("NaN", "Infinity").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "grid/GridCli.h"

using floquist::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace floquist::grid;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<int> iterations;
    if (size > 0 && data[size - 1] % 101 != 0) {
        iterations = data[size - 1] % 101;
    }
    const GridCommandOutput out = runGridCalcOnBytes(bytes, iterations, GridOutputFormat::Json);
    check(out.exitStatus >= kGridCommandOk && out.exitStatus <= kGridCommandUnsettled);
    check(out.exitStatus != kGridCommandFileRefused || (out.output.empty() && !out.error.empty()));
    check(out.output.find("NaN") == std::string::npos);
    check(out.output.find("Infinity") == std::string::npos);
    return 0;
}
