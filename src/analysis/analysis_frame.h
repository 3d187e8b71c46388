#pragma once
// Getting one block of samples ready for the transform: copying it out of the
// capture buffer or the document, and the level trigger.

#include <cstdint>

#include "analysis/fft.h"

// Copies n samples of `bytesPerSample` (1: unsigned 8-bit, 2: signed 16-bit LE)
// from src into dest (16-bit slots, 8-bit data zero-extended) and into fft
// (re = sample, im = 0).
void CopyBlock(const uint8_t* src, int n, int bytesPerSample, int16_t* dest, TComplex32* fft);

// True when the block meets the trigger: threshold in signed sample units,
// compared on the raw scale (8-bit: threshold + 127).
bool BlockMeetsTrigger(const int16_t* block, int n, int bitsPerSample, int32_t threshold);
