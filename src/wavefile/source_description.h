// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line that says where a document's samples came from, for the readouts:
// "flac 24-bit, 2 channels, mix", "pcm 16-bit, 1 channel, cut short",
// "pcm 8-bit, 1 channel, header repaired: block align 0, read as 1".

#include <string>

#include "wavefile/sample_source.h"

// Worth showing: the samples were converted, or the file was cut short.
bool SourceNeedsDescription(const TSourceInfo& source);
std::string DescribeSource(const TSourceInfo& source);
// The same in a few characters, for a narrow field: "flac, mix", "mp3", "pcm, cut short".
std::string DescribeSourceBriefly(const TSourceInfo& source);
