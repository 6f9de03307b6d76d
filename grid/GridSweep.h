#pragma once

// The vector sweeps of the sparse elimination (GridSolver), built for several instruction sets
// and chosen by what the processor offers. Every instruction set gives the same bits: single
// precision products and differences, each rounded, no fused multiply-add.

namespace floquist::grid {

enum class GridSweepLevel { Portable, Avx2, Avx512 };

// Floats in the widest vector a sweep uses (AVX-512); the solver pads its columns by at least
// this many rows of zeros.
inline constexpr int kWidestSweepLanes = 16;

struct GridSweepKernels {
    int lanes = 4;  // floats in one vector; sweep ranges are whole vectors
    void (*chain)(float* column, long stride, float* rhs, const float* next, const float* beta,
                  int steps, int begin, int end) = nullptr;
    void (*step)(float* column, long stride, float* rhs, const int* offsets,
                 const float* pivotRow, int count, float pivotRhs, const int* blocks,
                 int blockCount) = nullptr;
};

bool gridSweepLevelAvailable(GridSweepLevel level);
GridSweepLevel bestGridSweepLevel();
// The sweeps of an available level.
GridSweepKernels gridSweepKernels(GridSweepLevel level);

}  // namespace floquist::grid
