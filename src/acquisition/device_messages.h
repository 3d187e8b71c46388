#pragma once
// What capture and playback share: the user's words for a refused open, and
// the device header, which costs a block of its own.

#include <cstdint>
#include <string>

#include "platform/sound_system.h"

class TAnalyzer;

// Text 54 (in use), 55 with the accepted range (bad format) or 51 (anything else).
std::string WaveOpenFailureText(TWaveResult result, int32_t minRate, int32_t maxRate);

// The header counts as a 32-byte block against TAnalyzer::AllocationLimit.
constexpr uint32_t WaveHeaderBytes = 32;
// A fresh header in a.WaveHeader; false when memory ran out.
bool AllocateWaveHeader(TAnalyzer& a);
