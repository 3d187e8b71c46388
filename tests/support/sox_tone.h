// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wave files made by sox, an independent writer: mono or more channels of
// 8-bit unsigned or 16-bit signed samples at any rate.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Runs `sox ... synth <synth>` into `path`; the rate and channels go on the
// null input too, so that sox does not resample what it synthesises.
inline std::string SoxSynth(const std::string& path, int rate, int bits, int channels, const std::string& synth) {
  const std::string format = "-r " + std::to_string(rate) + " -c " + std::to_string(channels);
  const std::string command = "sox -q " + format + " -n " + format + " -b " + std::to_string(bits) + " -e " +
                              (bits == 8 ? "unsigned-integer" : "signed-integer") + " " + path + " synth " + synth;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}
