// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Getting one block of samples ready for the transform: copying it out of the
// capture buffer or the document, and the level trigger.

#include <cstdint>

#include "analysis/fft.h"

// Copies n samples of `bytesPerSample` (1: unsigned 8-bit, 2: signed 16-bit LE)
// from src (n * bytesPerSample bytes) into dest (16-bit slots, 8-bit data
// zero-extended, not re-centred) and into fft (re = sample, im = 0).
// By the fastest path this processor offers; both give the same values.
void CopyBlock(const uint8_t* src, int n, int bytesPerSample, int16_t* dest, TComplex32* fft);
void CopyBlockScalar(const uint8_t* src, int n, int bytesPerSample, int16_t* dest, TComplex32* fft);
// Needs VectorPathAvailable().
void CopyBlockVector(const uint8_t* src, int n, int bytesPerSample, int16_t* dest, TComplex32* fft);

// True when the block meets the trigger. The threshold is in signed sample
// units (silence = 0); for 8-bit data it is moved to the raw scale with +127.
// A threshold >= 0 fires on the first sample at or above the level, one <= 0
// on the first sample at or below it; 0 fires on every block.
bool BlockMeetsTrigger(const int16_t* block, int n, int bitsPerSample, int32_t threshold);
