// Placeholders until the settings file lands; deleted by its owner.
#include "acquisition/analyzer.h"
void TAnalyzer::LoadSettings() {}
void TAnalyzer::SaveSettings() {}
