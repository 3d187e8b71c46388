#pragma once
// Smoothing (taper) windows as integer tables scaled by 1024 and normalised
// for amplitude, so that windowing a block is one multiply and one shift per sample.

#include <cstdint>

#include "analysis/fft.h"

enum : int16_t { WindowUniform = 0, WindowRamp = 1, WindowHanning = 2, WindowHamming = 3, WindowBlackman = 4 };

// Fills table[0 .. n) for `window`. Uniform leaves the table as it is.
void BuildWindowTable(int32_t* table, int16_t window, int n);

// x[j].re = (x[j].re * table[j]) >> 10 for j in [0, n); imaginary parts untouched.
void ApplyWindow(TComplex32* x, const int32_t* table, int n);
