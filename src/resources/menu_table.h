#pragma once
// The main menu "MENU_VELKOR" as data: the program's command numbers and
// item texts, in menu order. The shell's builder turns it into Qt menus.

#include <cstddef>

// One row: a top-level menu (Command 0, Popup true), one of its items, or a
// separator (Text null). Items belong to the nearest popup row above them.
struct TMenuEntry {
  bool Popup;
  const char* Text;
  int Command;
};

// Command numbers of the main window, menu items and others.
enum : int {
  CM_FILENEW = 24329,
  CM_FILEOPEN = 24330,
  CM_FILECLOSE = 141,
  CM_FILESAVE = 24333,
  CM_FILESAVEAS = 24334,
  CM_PRINT = 173,
  CM_PRINTERSETUP = 174,
  CM_EXIT = 24340,
  CM_REALTIME = 137,
  CM_RECORDER = 139,
  CM_POSTPROCESS = 138,
  CM_TIMESERIES = 143,
  CM_SPECTRUM = 144,
  CM_SPECTROGRAM = 130,
  CM_SURFACE = 182,
  CM_CLEARALL = 184,
  CM_SETTINGS = 119,
  CM_SCALING = 117,
  CM_MARKERS = 160,
  CM_OVERLAP = 175,
  CM_TRIGGER = 129,
  CM_DEVICE = 172,
  CM_CASCADECHILDREN = 24337,
  CM_TILECHILDREN = 24336,
  CM_ARRANGEICONS = 24335,
  CM_CLOSECHILDREN = 24338,
  CM_CREATECHILD = 24339,
  CM_HELPCONTENTS = 105,
  CM_ABOUT = 118,
  CM_KEYRUN = 901,
  CM_KEYSTOP = 902,
  CM_KEYPLAY = 903,
  CM_KEYREWIND = 904,
  CM_KEYFORWARD = 905,
};

// Index of the top-level menu that also lists the open views ("&Window").
constexpr int WindowMenuIndex = 4;

const TMenuEntry* MenuTableBegin();
const TMenuEntry* MenuTableEnd();
