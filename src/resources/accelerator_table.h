// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The accelerator table "MAIN_ACCELERATORS": Alt plus a letter (either case)
// gives a command number.

struct TAcceleratorEntry {
  char Key;      // upper-case letter; the lower-case one maps the same
  int Command;
};

const TAcceleratorEntry* AcceleratorTableBegin();
const TAcceleratorEntry* AcceleratorTableEnd();
