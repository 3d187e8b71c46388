// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the document's File commands need from the parts around it: a run
// stopped before a command, the file's rate and width put in force, the menus
// and mode that follow an open or closed document, the device asked again,
// and the recording journal. The analyzer
// answers; the document knows nothing of run control or the shell's menus.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TDocumentHost {
 public:
  virtual ~TDocumentHost() = default;

  // A File command begins: no run goes on under it.
  virtual void StopRun() = 0;
  // The document's sampling rate and width (8 or 16 bits) are in force.
  virtual void PutFormatInForce(int32_t samplingRate, int bitsPerSample) = 0;
  // A document is open (loaded, or the empty one New makes): its menus are on,
  // and Real Time gives way to `mode`.
  virtual void DocumentOpened(int16_t mode) = 0;
  // No document is open (closed, or a load refused): its menus are off.
  virtual void DocumentClosed() = 0;
  // The closed document no longer holds the device: ask it again.
  virtual void ProbeDevice() = 0;
  // The recording is in a file, or the user let it go: its journal goes.
  virtual void DiscardJournal() = 0;
  // The journal at `path` is the document's now.
  virtual void AdoptJournal(const std::string& path) = 0;
};
