// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/about_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("ABOUT_VELKOR");
  setWindowTitle(QCoreApplication::translate("AboutDialog", "About Velkor"));
  // Widgets created with the dialog as parent are deleted with it, so none is kept or freed by
  // hand.
  auto* icon = new QLabel(this);
  icon->setPixmap(QPixmap(":/icons/velkor.png"));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  auto* name = new QLabel("Velkor", this);
  QFont bold = name->font();
  bold.setBold(true);
  // Scaled from the label's own font, so the name follows the desktop's font size: 10 points
  // become 14.
  bold.setPointSizeF(bold.pointSizeF() * 1.4);
  name->setFont(bold);
  auto* version = new QLabel(QCoreApplication::translate("AboutDialog", "Version 2.0"), this);
  auto* sentence = new QLabel(QCoreApplication::translate("AboutDialog",
                                                         "An audio spectrum analyzer that shows live sound or wave "
                                                         "files as a time series, a spectrum, a spectrogram and a "
                                                         "3-D surface."),
                              this);
  // Without wrapping, the sentence would ask for the width of one long line.
  sentence->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // Replaces Qt's standard label, so the text comes from this program's translations.
  ok->setText(QCoreApplication::translate("AboutDialog", "OK"));
  ok->setDefault(true);
  // The button box only emits a signal; this connection is what closes the dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  // Spans the three text rows beside it.
  grid->addWidget(icon, 0, 0, 3, 1);
  grid->addWidget(name, 0, 1);
  grid->addWidget(version, 1, 1);
  grid->addWidget(sentence, 2, 1);
  grid->addWidget(buttons, 3, 0, 1, 2, Qt::AlignHCenter);
  // Extra width goes to the text, and the icon column keeps its size.
  grid->setColumnStretch(1, 1);
  // About 264 x 147 dialog units at the usual dialog font.
  resize(396, 240);
}
