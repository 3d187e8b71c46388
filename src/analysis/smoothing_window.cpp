// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/smoothing_window.h"

#include <cmath>
#include <numbers>

namespace {

// w(x) = a0 + a1 cos x + a2 cos 2x, then the amplitude factor that lifts the
// mean coefficient to about 1024.
struct TWindowFormula {
  int16_t Window;
  double A0, A1, A2;
  double Gain;
};
constexpr TWindowFormula WindowFormulas[] = {
    {WindowHanning, 0.5, -0.5, 0.0, 1.95},
    {WindowHamming, 0.54, -0.46, 0.0, 1.82},
    {WindowBlackman, 0.42, -0.5, 0.08, 2.37},
};

const TWindowFormula* FormulaOf(int16_t window) {
  for (const auto& f : WindowFormulas)
    if (f.Window == window) return &f;
  return nullptr;
}

double Sinc(double x) {
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

}  // namespace

double WindowKernel(int16_t window, double bins) {
  // About the block's centre w = A0 - A1 cos 2 pi t + A2 cos 4 pi t, each
  // cosine a pair of sincs one and two bins away.
  const TWindowFormula* f = FormulaOf(window);
  if (!f) return Sinc(bins);
  return f->A0 * Sinc(bins) - f->A1 / 2 * (Sinc(bins - 1) + Sinc(bins + 1)) +
         f->A2 / 2 * (Sinc(bins - 2) + Sinc(bins + 2));
}

bool WindowIsApplied(int16_t window) { return FormulaOf(window) != nullptr; }

void BuildWindowTable(int32_t* table, int16_t window, int n) {
  const TWindowFormula* f = FormulaOf(window);
  if (!f || n < 2) return;
  // Denominator n - 1: the window is symmetric, entry 0 equals entry n - 1.
  const double delta = 8.0 * std::atan(1.0) / (n - 1);
  for (int i = 0; i < n; ++i) {
    const double x = i * delta;
    const double w = f->A0 + f->A1 * std::cos(x) + f->A2 * std::cos(2.0 * x);
    table[i] = static_cast<int32_t>(w * 1024.0 * f->Gain + 0.5);
  }
}

void ApplyWindowScalar(TComplex32* x, const int32_t* table, int n) {
  for (int j = 0; j < n; ++j) {
    // The low 32 bits of the product: the fixed-point window is defined so,
    // and the vector path gives the same.
    const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(x[j].re) * static_cast<uint32_t>(table[j]));
    x[j].re = p >> 10;
  }
}

void ApplyWindow(TComplex32* x, const int32_t* table, int n) {
  if (VectorPathsEnabled())
    ApplyWindowVector(x, table, n);
  else
    ApplyWindowScalar(x, table, n);
}
