// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main menu "MENU_VELKOR" as data: the program's command numbers and
// item texts, in menu order. The shell's builder turns it into Qt menus.

#include <cstddef>

#include "resources/ids.h"

// One row: a top-level menu (Command 0, Popup true), one of its items, or a
// separator (Text null). Items belong to the nearest popup row above them.
struct TMenuEntry {
  bool Popup;
  const char* Text;
  int Command;
  const char* Shortcut = nullptr;  // a key sequence in Qt's portable text ("Ctrl+E"), or none
};

// Index of the top-level menu that also lists the open views ("&Window").
constexpr int WindowMenuIndex = 5;

const TMenuEntry* MenuTableBegin();
const TMenuEntry* MenuTableEnd();
