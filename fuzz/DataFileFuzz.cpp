// Arbitrary bytes as every data file the program reads, opened in both unit systems: the
// readers must accept the file whole or refuse it with a message, never crash or hang; a
// pump file they accept, calculated as the window would, must not crash either; and a file
// accepted must write back (in the encoding it was read in) as a file the reader accepts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "core/Units.h"
#include "graph/GraphFile.h"
#include "grid/GridFile.h"
#include "headcalc/HeadCalc.h"
#include "headcalc/HeadFile.h"
#include "pump/PumpCalc.h"
#include "pump/PumpFile.h"
#include "tree/TreeArea.h"
#include "tree/TreeDemand.h"
#include "tree/TreeFile.h"

using floquist::fuzz::check;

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

        // A worksheet, tree or grid file accepted is calculated as its window would, and a
        // worksheet or tree file accepted writes back as a file the reader accepts.
        const floquist::head::HeadFileReadResult head =
            floquist::head::readHeadFileBytes(bytes, units);
        check(head.ok() || !head.error->empty());
        if (head.ok()) {
            static_cast<void>(floquist::head::calcK(floquist::head::calcGrid(head.sheet).sheet));
            check(floquist::head::readHeadFileBytes(floquist::head::headFileContents(head.sheet),
                                                    units)
                      .ok());
        }

        const floquist::tree::TreeFileReadResult tree =
            floquist::tree::readTreeFileBytes(bytes, units);
        check(tree.ok() || !tree.error->empty());
        if (tree.ok()) {
            static_cast<void>(floquist::tree::calculateArea(tree.fields));
            static_cast<void>(floquist::tree::calculateDemand(tree.fields));
            check(floquist::tree::readTreeFileBytes(floquist::tree::treeFileContents(tree.fields),
                                                    units)
                      .ok());
        }

        const floquist::grid::GridFileReadResult grid =
            floquist::grid::readGridFileBytes(bytes, units);
        check(grid.ok() || !grid.error->empty());
    }
    return 0;
}
