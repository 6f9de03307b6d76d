#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "tree/TreeBalance.h"
#include "tree/TreeDemand.h"
#include "tree/tests/TreeTestSupport.h"

// Calc&Dem of the tree calculator with its exact balance check, on the worked example (two
// lines of three heads) and on the largest demand the checks allow (100 heads: ten full lines
// of six long-side and four short-side heads, on a cross main of twelve segments), beside the
// check alone.

namespace floquist::tree {
namespace {

TreeFields example() {
    return treeDesign(UnitSystem::English,
                      {{"Heads", "6"}, {"MEHP", "7"}, {"Kfactor", "5.6"}, {"HdSp", "10"},
                       {"LineSp", "12"}, {"txtLongBranchDia(0)", "1.049"},
                       {"txtLongBranchDia(1)", "1.049"}, {"txtLongBranchDia(2)", "1.049"},
                       {"txtCrossDia(0)", "2.067"}, {"txtCrossNo(0)", "4"},
                       {"txtFeedDia(0)", "2.469"}, {"txtFeedLength(0)", "100"}, {"HL", "3"},
                       {"FL", "2"}, {"OH", "0"}},
                      true);
}

TreeFields largest() {
    TreeFields f = treeDesign(UnitSystem::English,
                              {{"Heads", "100"}, {"MEHP", "10"}, {"Kfactor", "5.6"},
                               {"HdSp", "10"}, {"LineSp", "10"}, {"txtCrossDia(0)", "2.469"},
                               {"txtCrossNo(0)", "4"}, {"txtCrossDia(1)", "3.068"},
                               {"txtCrossNo(1)", "8"}, {"txtFeedDia(0)", "4.026"},
                               {"txtFeedLength(0)", "300"}, {"txtFeedDia(1)", "6.065"},
                               {"txtFeedLength(1)", "500"}, {"HL", "10"}, {"FL", "10"},
                               {"OH", "0"}},
                              true);
    const char* longSide[] = {"1.049", "1.049", "1.049", "1.38", "1.38", "1.61"};
    const char* shortSide[] = {"1.049", "1.049", "1.38", "1.61"};
    for (std::size_t i = 0; i < 6; ++i) {
        f.set(indexedName("txtLongBranchDia", i), longSide[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        f.set(indexedName("txtShortBranchDia", i), shortSide[i]);
    }
    return f;
}

// The design with its density and area, as Convert (or Calc&Area) leaves them.
TreeFields design(int which) {
    TreeFields fields = which == 0 ? example() : largest();
    applyWrites(convertDesign(fields), fields);
    return fields;
}

// What the program runs: the walk and its exact balance check.
void BM_TreeCalcDem(benchmark::State& state) {
    const TreeFields fields = design(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TreeCommandResult result = calculateDemand(fields);
        if (!result.ok() || !result.balance || !result.balance->solved) {
            state.SkipWithError("the calculation or its check did not complete");
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_TreeCalcDem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The exact balance check alone, on the fields Calc&Dem leaves.
void BM_TreeBalanceCheck(benchmark::State& state) {
    TreeFields fields = design(static_cast<int>(state.range(0)));
    applyWrites(calculateDemand(fields), fields);
    for (auto _ : state) {
        BalanceCheck check = checkTreeBalance(fields);
        benchmark::DoNotOptimize(check);
    }
}
BENCHMARK(BM_TreeBalanceCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace floquist::tree
