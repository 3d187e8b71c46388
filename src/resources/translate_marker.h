// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marks a table's text for Qt's lupdate, which finds QT_TRANSLATE_NOOP by name
// in the sources; the tables stay plain C data and this library stays free of
// Qt, so without Qt's own definition the marker is the text itself.

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif
