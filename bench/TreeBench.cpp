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
    return treeDesign(UnitSystem::English, workedExampleTexts(), true);
}

TreeFields largest() {
    TreeFields f = treeDesign(UnitSystem::English,
                              {{TreeField::Heads, "100"},
                               {TreeField::MEHP, "10"},
                               {TreeField::Kfactor, "5.6"},
                               {TreeField::HdSp, "10"},
                               {TreeField::LineSp, "10"},
                               {treeCell(TreeColumn::CrossDia, 0), "2.469"},
                               {treeCell(TreeColumn::CrossNo, 0), "4"},
                               {treeCell(TreeColumn::CrossDia, 1), "3.068"},
                               {treeCell(TreeColumn::CrossNo, 1), "8"},
                               {treeCell(TreeColumn::FeedDia, 0), "4.026"},
                               {treeCell(TreeColumn::FeedLength, 0), "300"},
                               {treeCell(TreeColumn::FeedDia, 1), "6.065"},
                               {treeCell(TreeColumn::FeedLength, 1), "500"},
                               {TreeField::HL, "10"},
                               {TreeField::FL, "10"},
                               {TreeField::OH, "0"}},
                              true);
    const char* longSide[] = {"1.049", "1.049", "1.049", "1.38", "1.38", "1.61"};
    const char* shortSide[] = {"1.049", "1.049", "1.38", "1.61"};
    for (std::size_t i = 0; i < 6; ++i) {
        f.set(treeCell(TreeColumn::LongBranchDia, i), longSide[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        f.set(treeCell(TreeColumn::ShortBranchDia, i), shortSide[i]);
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
