// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: program icon, name, version, one sentence, OK.

#include <QDialog>

class TAboutDialog : public QDialog {
 public:
  explicit TAboutDialog(QWidget* parent);
};
