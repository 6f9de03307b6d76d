/*
 * Times repeated calls of floquist::productTitle, with each result kept from being optimized away.
 */
#include <benchmark/benchmark.h>

#include "core/Product.h"

static void BM_ProductTitle(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floquist::productTitle());
    }
}
BENCHMARK(BM_ProductTitle);
