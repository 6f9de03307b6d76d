/*
 * Compiles one sweep kernel source three times, each build in its own namespace with its own
 * vector width and target attribute, and picks among the builds at run time. Each build provides
 * kLanes, chainSweep and stepSweep, which gridSweepKernels packs into a GridSweepKernels bundle.
 * Availability is checked against the running processor through the compiler's CPU builtins.
 * Outside x86-64 only the portable build exists.
 */
#include "grid/GridSweep.h"

#include <initializer_list>

namespace floquist::grid {

namespace sweep_portable {
// The kernel source reads both macros, so they are defined before each inclusion and undefined
// after it for the next build. The empty target keeps this build at the default instruction set.
#define FLOQUIST_SWEEP_LANES 4
#define FLOQUIST_SWEEP_TARGET
#include "grid/GridSweepKernel.inc"
#undef FLOQUIST_SWEEP_TARGET
#undef FLOQUIST_SWEEP_LANES
}  // namespace sweep_portable

#if defined(__x86_64__)
namespace sweep_avx2 {
#define FLOQUIST_SWEEP_LANES 8
#define FLOQUIST_SWEEP_TARGET __attribute__((target("avx2")))
#include "grid/GridSweepKernel.inc"
#undef FLOQUIST_SWEEP_TARGET
#undef FLOQUIST_SWEEP_LANES
}  // namespace sweep_avx2

namespace sweep_avx512 {
#define FLOQUIST_SWEEP_LANES 16
#define FLOQUIST_SWEEP_TARGET __attribute__((target("avx512f")))
#include "grid/GridSweepKernel.inc"
#undef FLOQUIST_SWEEP_TARGET
#undef FLOQUIST_SWEEP_LANES
}  // namespace sweep_avx512
#endif

bool gridSweepLevelAvailable(GridSweepLevel level) {
#if defined(__x86_64__)
    __builtin_cpu_init();  // harmless when done already; needed before static initialisers ran
#endif
    switch (level) {
        case GridSweepLevel::Portable:
            return true;
#if defined(__x86_64__)
        case GridSweepLevel::Avx2:
            return __builtin_cpu_supports("avx2");
        case GridSweepLevel::Avx512:
            return __builtin_cpu_supports("avx512f");
#else
        default:
            return false;
#endif
    }
    // Reached only for a value outside the enumerators.
    return false;
}

GridSweepLevel bestGridSweepLevel() {
    // Widest first, so a processor with both AVX-512F and AVX2 gets 16 lanes.
    for (GridSweepLevel level : {GridSweepLevel::Avx512, GridSweepLevel::Avx2}) {
        if (gridSweepLevelAvailable(level)) {
            return level;
        }
    }
    return GridSweepLevel::Portable;
}

GridSweepKernels gridSweepKernels(GridSweepLevel level) {
    // An unavailable request falls back to the 4-lane portable build instead of failing, so a
    // level the processor lacks is never dispatched.
    if (!gridSweepLevelAvailable(level)) {
        level = GridSweepLevel::Portable;
    }
    switch (level) {
#if defined(__x86_64__)
        case GridSweepLevel::Avx512:
            return {sweep_avx512::kLanes, sweep_avx512::chainSweep, sweep_avx512::stepSweep};
        case GridSweepLevel::Avx2:
            return {sweep_avx2::kLanes, sweep_avx2::chainSweep, sweep_avx2::stepSweep};
#endif
        default:
            return {sweep_portable::kLanes, sweep_portable::chainSweep,
                    sweep_portable::stepSweep};
    }
}

}  // namespace floquist::grid
