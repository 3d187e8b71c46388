// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The offer of the measuring defaults at a first start: a strip along the
// bottom of the views' area with "Use Measuring Defaults" and "Not now". It
// is no dialog: everything else stays usable while it is shown, and it takes
// no focus. Answered either way (or the switch turned on from the Options
// menu) it goes, and [Measuring] Offered keeps it from coming back. Left
// unanswered it writes nothing and comes again at the next start.

#include <QFrame>

class QAction;
class QLabel;
class QPushButton;
class TMainFrame;

class TMeasuringOffer : public QFrame {
 public:
  // Shows the offer over `frame` when it is due (see MeasuringOfferDue), else
  // does nothing; the result (owned by the frame's views' area) or null.
  static TMeasuringOffer* OfferOnce(TMainFrame& frame);

  // Due when the settings file never recorded an answer and the switch is
  // off. Scripted runs (VELKOR_EXIT_AFTER_MS set, or an offscreen display)
  // go without it; VELKOR_MEASURING_OFFER=1 asks for it anyway, =0 never.
  static bool MeasuringOfferDue(const TMainFrame& frame);

  QPushButton* UseButton() const { return Use; }
  QPushButton* NotNowButton() const { return NotNow; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit TMeasuringOffer(TMainFrame& frame);
  void Place();
  // Records the answer and takes the strip away.
  void Answered();

  TMainFrame& Frame;
  QLabel* Text = nullptr;
  QPushButton* Use = nullptr;
  QPushButton* NotNow = nullptr;
  bool Done = false;
};
