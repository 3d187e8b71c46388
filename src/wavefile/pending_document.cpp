// Placeholders until the document code lands; deleted by its owner.
#include "acquisition/analyzer.h"
void TAnalyzer::LoadWaveFile() {}
// False means nothing was written, so a caller cannot take the samples as saved.
bool TAnalyzer::WriteWaveFile(const std::string&) { return false; }
void TAnalyzer::CloseDocument() {}
// True lets the caller go on: no samples are loaded here that could be lost.
bool TAnalyzer::QuerySave() { return true; }
bool TAnalyzer::CanClose() { return true; }
void TAnalyzer::CMFileNew() {}
void TAnalyzer::CMFileOpen() {}
void TAnalyzer::CMFileClose() {}
void TAnalyzer::CMFileSave() {}
bool TAnalyzer::CMFileSaveAs() { return false; }
void TAnalyzer::OpenDroppedFile(const std::string&) {}
void TAnalyzer::UpdateDocumentCaption() {}
