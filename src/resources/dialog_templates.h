// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog templates of the program as data: each dialog's name, caption,
// position and size, and its controls with their ids, texts and geometry, all
// in dialog units. One builder turns a template into widgets.

#include <cstddef>

#include "resources/ids.h"

enum class TControlKind {
  Static,          // left-aligned text
  CenteredStatic,  // centred, word-wrapped text
  GroupBox,
  AutoRadio,       // belongs to the group box before it
  AutoCheck,
  Edit,
  CenteredEdit,
  RightEdit,
  SpinBar,         // vertical scroll bar beside an edit
  DropDownList,    // list only; the height includes the dropped list
  PushButton,
  DefaultButton,
};

struct TControlTemplate {
  TControlKind Kind;
  int Id;  // -1 for controls nobody addresses
  const char* Text;
  int X, Y, W, H;
};

struct TDialogTemplate {
  const char* Name;
  const char* Caption;
  int X, Y, W, H;
  int HelpString;  // string-table number of the help keyword; 0 = none
  const TControlTemplate* Controls;
  size_t ControlCount;
};

// The template called `name` ("DIALOG_SETTINGS", ...), or null.
const TDialogTemplate* FindDialogTemplate(const char* name);

// Every template, for tests.
const TDialogTemplate* DialogTemplatesBegin();
const TDialogTemplate* DialogTemplatesEnd();
