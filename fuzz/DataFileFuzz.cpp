// Arbitrary bytes as every data file the program reads, opened in both unit systems: the
// readers must accept the file whole or refuse it with a message, never crash or hang; a
// pump file they accept, calculated as the window would, must not crash either; and a file
// accepted must write back (in the encoding it was read in) as a file the reader accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/Units.h"
#include "graph/GraphFile.h"
#include "pump/PumpCalc.h"
#include "pump/PumpFile.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto units : {floquist::UnitSystem::English, floquist::UnitSystem::International}) {
        const floquist::graph::GraphFileRead graph = floquist::graph::decodeGraphFile(bytes, units);
        check(graph.ok() || !graph.error->empty());

        const floquist::pump::PumpFileReadResult pump =
            floquist::pump::readPumpFileBytes(bytes, units);
        check(pump.ok() || !pump.error->empty());
        if (pump.ok()) {
            const auto result =
                floquist::pump::calculatePumps(floquist::pump::pumpInput(pump.data));
            static_cast<void>(result);
            const auto written = floquist::pump::pumpFileContents(pump.data);
            if (!written.error) {
                const auto again = floquist::pump::readPumpFileBytes(written.contents, units);
                check(again.ok());
            }
        }

        // The worksheet (.hbh), tree (.tre) and grid (.grd) readers join here, each under the
        // flag fuzz/CMakeLists.txt sets when its library is built:
        //   #if defined(FLOQUIST_FUZZ_WORKSHEET) ... #endif
        //   #if defined(FLOQUIST_FUZZ_TREE) ... #endif
        //   #if defined(FLOQUIST_FUZZ_GRID) ... #endif
    }
    return 0;
}
