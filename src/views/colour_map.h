// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A continuous perceptual colour map for level pictures (spectrogram, file
// overview): dark blue through green to yellow, lightness rising evenly with
// the level, readable by colour-blind eyes and in grey print. Standard C++
// only, so any view or tool can colour with it.

#include <array>
#include <cstdint>

// Entries of the table: one per level step.
constexpr int ColourMapSteps = 256;

// The colour of level t (0 lowest .. 1 highest, limited to that range) as
// 0xFFRRGGBB, the layout of a QRgb.
uint32_t PerceptualColour(double t);

// PerceptualColour at t = i / (ColourMapSteps - 1), built once.
const std::array<uint32_t, ColourMapSteps>& PerceptualColourTable();
