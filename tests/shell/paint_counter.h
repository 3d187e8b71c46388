// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts the paint events a widget gets: whether (and how often) it repainted.

#include <QEvent>
#include <QObject>
#include <QWidget>

class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};
