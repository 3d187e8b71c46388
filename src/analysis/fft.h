// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed-point radix-2 decimation-in-frequency FFT on 32-bit integers, twiddles
// scaled by 1024. Bit-exact: the same input always gives the same output, on
// every processor, in every build and on every code path (scalar or vector).

#include <cstdint>
#include <vector>

struct TComplex32 {
  int32_t re;
  int32_t im;
};
static_assert(sizeof(TComplex32) == 8);

// The block sizes the transform takes, smallest first. The first five are
// the standard choices; the larger three are offered to users only when they
// ask for them (the analysis options).
constexpr int FFTSizes[] = {128, 256, 512, 1024, 2048, 4096, 8192, 16384};
constexpr int StandardFFTSizeCount = 5;
constexpr int LargestStandardFFTSize = 2048;
constexpr int MaxFFTSize = 16384;

// 7 for 128 points ... 14 for 16384; 0 for any size that is not one of FFTSizes.
int FFTStageCount(int n);

// Fills `table` with W^(t+1), t = 0 .. n/2-2, W = exp(-j 2pi/n), by the
// single-precision recurrence and the add-0.5-then-truncate rule. The table
// has n entries; only the first n/2-1 are meaningful (the rest are zero).
// Returns false when n is not a valid size or the memory could not be had
// (the table is then empty).
bool BuildTwiddleTable(std::vector<TComplex32>& table, int n);

// Called between stages when the program should give others a turn.
using TYieldFunction = void (*)();

// The reference transform: in place on x[0 .. n), natural order in and out,
// written as the plain loops (k outer, i inner, then the bit-reversal loop).
// `twiddles` must come from BuildTwiddleTable(n). Products are widened to 64
// bits before the +512 >> 10; sums and differences wrap in 32 bits. `yield`
// (when set) is called at the start of every stage, between the twiddle-free
// and the twiddled butterflies of every stage, and once before the reordering.
void ComputeFFT(TComplex32* x, int n, const TComplex32* twiddles, TYieldFunction yield = nullptr);

// What the fast paths need for one size besides the twiddle table: the
// bit-reversal permutation and every stage's twiddles laid out contiguously
// (k = 0 as 1024 + 0j, which gives exactly the twiddle-free butterfly).
// Built from the twiddle table, so every path uses the very same values.
// Four twiddles w = c + js, one per lane, as the vector path multiplies by
// them: the words (c, -s, s, c) of each, which multiply the 16-bit halves of a
// difference in pairs, and the constants 32768 (c - s) + 512, 32768 (s + c) + 512
// that undo the sign bias of the low halves and round.
struct alignas(64) TVectorTwiddles {
  int16_t Words[16];
  int32_t Rounding[8];
};
static_assert(sizeof(TVectorTwiddles) == 64);

struct TFFTPlan {
  int N = 0;
  int Stages = 0;
  std::vector<TComplex32> StageTwiddles;  // stage s (half = N >> (s+1)) starts at N - 2*half
  std::vector<uint16_t> Reversed;         // bit-reversed index of every i
  std::vector<uint32_t> Swaps;            // pairs i < j to exchange, i in the low half-word
  // In the order the vector passes read them (see BuildVectorTwiddles). Empty
  // when a twiddle is too large for the 16-bit products (no table ever has
  // one); the vector path then runs scalar.
  std::vector<TVectorTwiddles> VectorTwiddles;
  bool Valid() const { return N != 0; }
};

// Fills `blocks` from a plan's StageTwiddles for size n, one run per pass of
// the vector path, each run in the order its loop reads it, so that a pass
// streams through its twiddles once. False, with `blocks` empty, when a
// twiddle is too large for the vector products or memory ran out.
bool BuildVectorTwiddles(std::vector<TVectorTwiddles>& blocks, const std::vector<TComplex32>& stageTwiddles, int n);

// Builds `plan` for `twiddles` (from BuildTwiddleTable(n)). False, with the
// plan left empty, when n is not a valid size or memory ran out.
bool BuildFFTPlan(TFFTPlan& plan, const std::vector<TComplex32>& twiddles, int n);

// The same transform as the reference, by the fastest path this processor
// offers. The result is identical bit for bit. The yield calls are as many
// as the reference makes, at stage boundaries.
void ComputeFFT(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield = nullptr);

// The two paths ComputeFFT(x, plan) chooses from, for tests and benchmarks.
// ComputeFFTVector may only be called when VectorPathAvailable().
void ComputeFFTScalar(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield = nullptr);
void ComputeFFTVector(TComplex32* x, const TFFTPlan& plan, TYieldFunction yield = nullptr);

// True when the processor has AVX2 and FMA (checked at run time).
bool VectorPathAvailable();
// True when the fast entry points use the vector paths: AVX2 is there and the
// environment does not set VELKOR_FORCE_SCALAR=1. Read once per process.
bool VectorPathsEnabled();
