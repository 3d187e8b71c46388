// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each view's window stands and how far it is scrolled, kept by the
// frame between one opening of a view and the next (section Position of the
// settings file, read when a view opens and written when it closes).

#include <QRect>
#include <map>

class TViewPlacements {
 public:
  struct TOpening {
    QRect Geometry;     // where the view's sub-window goes, in MDI client coordinates
    int ScrollPos = 0;  // where its scroll bar starts
  };

  // Reads the kind's placement from the settings file and keeps it while the view is open.
  TOpening Open(int viewKind);
  // The open view's window moved or was resized (the caller skips minimised
  // and maximised windows, whose geometry is not the one to come back to).
  void Move(int viewKind, const QRect& geometry);
  // The kept geometry of an open view; that of a new view otherwise.
  QRect Geometry(int viewKind) const;
  // Writes the kept geometry and the view's last scroll position back, and forgets them.
  void Close(int viewKind, int scrollPos);

 private:
  std::map<int, QRect> Kept;
};
