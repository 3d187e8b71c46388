#pragma once
// Fixed-point radix-2 decimation-in-frequency FFT on 32-bit integers, twiddles
// scaled by 1024. Bit-exact: the same input always gives the same output, on
// every processor and in every build.

#include <cstdint>
#include <vector>

struct TComplex32 {
  int32_t re;
  int32_t im;
};
static_assert(sizeof(TComplex32) == 8);

constexpr int MaxFFTSize = 2048;

// 7 for 128 points ... 11 for 2048; 0 for any size that is not one of the five.
int FFTStageCount(int n);

// Fills `table` with W^(t+1), t = 0 .. n/2-2, W = exp(-j 2pi/n), by the
// single-precision recurrence and the add-0.5-then-truncate rule. The table
// has n entries; only the first n/2-1 are meaningful. Returns false when the
// memory could not be had (the table is then empty).
bool BuildTwiddleTable(std::vector<TComplex32>& table, int n);

// Called between stages when the program should give others a turn.
using TYieldFunction = void (*)();

// In-place transform of x[0 .. n), natural order in and out. `twiddles` must
// come from BuildTwiddleTable(n). Products are widened to 64 bits before the
// rounding shift; sums and differences wrap in 32 bits.
void ComputeFFT(TComplex32* x, int n, const TComplex32* twiddles, TYieldFunction yield = nullptr);
