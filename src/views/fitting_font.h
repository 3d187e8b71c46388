// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts that must fit a fixed field of the layout.

#include <QFont>
#include <QString>

// `font` when `text` fits into `width` pixels; else the same font condensed
// (down to half its width) until it fits. Height and weight stay.
QFont CondensedToFit(const QFont& font, const QString& text, int width);
