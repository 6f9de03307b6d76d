// Speed of the number texts that every field change and report line goes through.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "core/NumberFormat.h"

namespace {

// Each iteration formats all eight values, which mix zero, negatives, long fractions, very small
// and very large magnitudes and a repeating third, so one reported item is one formatted value.
constexpr std::array<double, 8> kValues = {0.0,       2.675,     -1234.5678, 116.6,
                                           0.0004321, 1234567.8, 99.995,     1.0 / 3.0};
constexpr std::array<std::string_view, 6> kPatterns = {"###0.0", "###0.00",  "###0.000",
                                                       "#,##0",  "#,##0.00", "###"};

void BM_FormatNumber(benchmark::State& state) {
    // state.range(0) indexes kPatterns; the DenseRange below registers arguments 0 to 5, one run
    // per pattern, so the index stays inside the array.
    const std::string_view pattern = kPatterns[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        for (double value : kValues) {
            benchmark::DoNotOptimize(floquist::formatNumber(value, pattern));
        }
    }
    // Items count values, not loop passes: 1,000 iterations report 8,000 items, so rates compare
    // directly across patterns.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues.size()));
    // The label shows the pattern, so the six runs can be told apart in the output.
    state.SetLabel(std::string(pattern));
}
BENCHMARK(BM_FormatNumber)->DenseRange(0, static_cast<int>(kPatterns.size()) - 1);

void BM_FieldText(benchmark::State& state) {
    for (auto _ : state) {
        for (double value : kValues) {
            benchmark::DoNotOptimize(floquist::fieldText(value));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues.size()));
}
BENCHMARK(BM_FieldText);

// The texts include a leading point, an exponent and surrounding spaces.
void BM_ParseNumber(benchmark::State& state) {
    constexpr std::array<std::string_view, 6> texts = {"0",   "2.68",    "-1234.568",
                                                       ".75", "1.5E-07", "  116.6 "};
    for (auto _ : state) {
        for (std::string_view text : texts) {
            benchmark::DoNotOptimize(floquist::parseNumber(text));
        }
    }
    // Six texts per iteration, so the rate is per parsed text.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_ParseNumber);

}  // namespace
