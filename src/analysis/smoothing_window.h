// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Smoothing (taper) windows as integer tables scaled by 1024 and normalised
// for amplitude, so that windowing a block is one multiply and one shift per sample.

#include <cstdint>

#include "analysis/fft.h"

enum : int16_t { WindowUniform = 0, WindowRamp = 1, WindowHanning = 2, WindowHamming = 3, WindowBlackman = 4 };

// True for the windows that have a table and are multiplied in (Hanning,
// Hamming, Blackman). Uniform, the old ramp value 1 that no dialog offers,
// and any other value a settings file may hold all mean "no window".
bool WindowIsApplied(int16_t window);

// Fills table[0 .. n) for `window` (n >= 2). For a window that is not
// applied the table is left as it is.
void BuildWindowTable(int32_t* table, int16_t window, int n);

// The window's spectrum, in the limit of a long block, at `bins` bins from
// the frequency of a tone (real; its sign flips from lobe to lobe). Windows
// that are not applied answer for the uniform window. Unnormalised: only
// ratios mean anything.
double WindowKernel(int16_t window, double bins);

// x[j].re = (x[j].re * table[j]) >> 10 for j in [0, n): the product keeps its
// low 32 bits, the shift is arithmetic. Imaginary parts untouched.
void ApplyWindow(TComplex32* x, const int32_t* table, int n);

// The two paths ApplyWindow chooses from; the vector one needs VectorPathAvailable().
void ApplyWindowScalar(TComplex32* x, const int32_t* table, int n);
void ApplyWindowVector(TComplex32* x, const int32_t* table, int n);
