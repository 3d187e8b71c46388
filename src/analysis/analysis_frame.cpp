// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysis_frame.h"

void CopyBlock(const uint8_t* src, int n, int bytesPerSample, int16_t* dest, TComplex32* fft) {
  if (VectorPathsEnabled())
    CopyBlockVector(src, n, bytesPerSample, dest, fft);
  else
    CopyBlockScalar(src, n, bytesPerSample, dest, fft);
}

void CopyBlockScalar(const uint8_t* __restrict src, int n, int bytesPerSample, int16_t* __restrict dest,
                     TComplex32* __restrict fft) {
  // One plain loop per width and a separate widening pass: each of them
  // vectorises, where one loop with the width test inside did not.
  if (bytesPerSample == 2) {
    for (int j = 0; j < n; ++j)
      dest[j] = static_cast<int16_t>(static_cast<uint16_t>(src[2 * j] | (src[2 * j + 1] << 8)));
  } else {
    for (int j = 0; j < n; ++j) dest[j] = src[j];
  }
  for (int j = 0; j < n; ++j) fft[j] = {dest[j], 0};
}

bool BlockMeetsTrigger(const int16_t* block, int n, int bitsPerSample, int32_t threshold) {
  // 8-bit data is raw 0..255; the level is measured from 127 (not 128), so
  // that stored trigger thresholds keep firing at the same samples.
  // Wide, so that no threshold a settings file may hold can overflow.
  const int64_t reference = bitsPerSample == 8 ? 127 : 0;
  const int64_t level = static_cast<int64_t>(threshold) + reference;
  if (level >= reference)
    for (int j = 0; j < n; ++j)
      if (block[j] >= level) return true;
  if (level <= reference)
    for (int j = 0; j < n; ++j)
      if (block[j] <= level) return true;
  return false;
}
