// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/fitting_font.h"

#include <QFontMetrics>

QFont CondensedToFit(const QFont& font, const QString& text, int width) {
  QFont fitted = font;
  // Tries 95 down to 50 percent in steps of 5. Text still too wide at 50 is returned that way.
  for (int stretch = 95; stretch >= 50 && QFontMetrics(fitted).horizontalAdvance(text) > width; stretch -= 5)
    fitted.setStretch(stretch);
  return fitted;
}
