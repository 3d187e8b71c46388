// Placeholders until the device and run-loop code lands; deleted by its owner.
#include "acquisition/analyzer.h"
void TAnalyzer::ProbeDevice() {}
// The rate comes back unchanged, with no rounding to a neighbouring one.
int32_t TAnalyzer::NearestSB16Rate(int32_t rate) { return rate; }
// Opens nothing and reports failure, so a caller that checks the result does not go on to use a
// device.
bool TAnalyzer::OpenWaveIn() { return false; }
void TAnalyzer::OpenCapture() {}
void TAnalyzer::CloseCapture() {}
bool TAnalyzer::OpenWaveOut() { return false; }
void TAnalyzer::OpenPlayback() {}
void TAnalyzer::ClosePlayback() {}
// Answers a default format without reading the settings.
TWaveFormat TAnalyzer::CurrentWaveFormat() const { return {}; }
void TAnalyzer::StartRun() {}
void TAnalyzer::StopRun() {}
// Ignores the timer id and changes no state.
void TAnalyzer::OnTimer(int) {}
void TAnalyzer::RefreshViews(int) {}
void TAnalyzer::ApplySettings() {}
void TAnalyzer::CMRealTime() {}
void TAnalyzer::CMPostProcess() {}
void TAnalyzer::CMRecorder() {}
void TAnalyzer::ActionRun() {}
void TAnalyzer::ActionStop() {}
void TAnalyzer::ActionRec() {}
void TAnalyzer::ActionPlay() {}
void TAnalyzer::ActionRewind() {}
void TAnalyzer::ActionForward() {}
