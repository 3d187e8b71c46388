// Placeholders until the analysis steps land; deleted by their owner.
#include "acquisition/analyzer.h"
bool TAnalyzer::BuildTwiddles(int) { return false; }
void TAnalyzer::ComputeFFT() {}
void TAnalyzer::BuildWindowTable() {}
void TAnalyzer::ApplyWindowToBlock() {}
void TAnalyzer::FetchBlock(int16_t*) {}
int TAnalyzer::TriggerTest() { return 0; }
void TAnalyzer::AverageSpectrum() {}
void TAnalyzer::ResetAverages() {}
void TAnalyzer::ClearSampleBlock() {}
