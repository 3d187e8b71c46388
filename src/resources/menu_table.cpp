// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/menu_table.h"

#include <iterator>

#include "resources/translate_marker.h"

namespace {

// Keeps the main menu as one flat table of rows and hands out its two ends as pointers. Small
// constexpr helpers build the row shapes: a popup, an item with or without a shortcut, and a
// separator. Nesting is by position alone, so a reader walks from MenuTableBegin to MenuTableEnd,
// starts a menu at a popup row and puts the rows that follow into it until the next popup.
constexpr TMenuEntry Popup(const char* text) { return {true, text, 0}; }
// Shortcut is left to the null default of TMenuEntry, so the only key such a row carries is the &
// mnemonic in its text.
constexpr TMenuEntry Item(const char* text, int command) { return {false, text, command}; }
constexpr TMenuEntry Item(const char* text, int command, const char* shortcut) { return {false, text, command, shortcut}; }
// Popup false with a null Text is what tells a separator from the other rows, so Text has to be
// tested before it is used as a string.
constexpr TMenuEntry Separator() { return {false, nullptr, 0}; }

// The place of a popup counts as well as its text: with File as 0, Edit 1, Mode 2, View 3 and
// Options 4, Window lands on 5, the value of WindowMenuIndex. Adding or removing a popup above
// Window means changing that constant too.
const TMenuEntry MenuTable[] = {
    Popup(QT_TRANSLATE_NOOP("Menu", "&File")),
    Item(QT_TRANSLATE_NOOP("Menu", "&Open..."), CM_FILEOPEN),
    Item(QT_TRANSLATE_NOOP("Menu", "&Close"), CM_FILECLOSE),
    Item(QT_TRANSLATE_NOOP("Menu", "&Save"), CM_FILESAVE),
    Item(QT_TRANSLATE_NOOP("Menu", "Save &As..."), CM_FILESAVEAS),
    Item(QT_TRANSLATE_NOOP("Menu", "&Export..."), CM_EXPORT, "Ctrl+E"),
    Separator(),
    Item(QT_TRANSLATE_NOOP("Menu", "&Print"), CM_PRINT),
    Item(QT_TRANSLATE_NOOP("Menu", "Printer Se&tup..."), CM_PRINTERSETUP),
    Separator(),
    Item(QT_TRANSLATE_NOOP("Menu", "E&xit"), CM_EXIT),

    Popup(QT_TRANSLATE_NOOP("Menu", "Ed&it")),  // Alt+E belongs to the Rewind key
    Item(QT_TRANSLATE_NOOP("Menu", "&Copy"), CM_COPY, "Ctrl+C"),

    Popup(QT_TRANSLATE_NOOP("Menu", "&Mode")),
    Item(QT_TRANSLATE_NOOP("Menu", "&Real Time"), CM_REALTIME),
    Item(QT_TRANSLATE_NOOP("Menu", "R&ecorder"), CM_RECORDER),
    Item(QT_TRANSLATE_NOOP("Menu", "&Post Process"), CM_POSTPROCESS),

    Popup(QT_TRANSLATE_NOOP("Menu", "&View")),
    Item(QT_TRANSLATE_NOOP("Menu", "&Time Series"), CM_TIMESERIES),
    Item(QT_TRANSLATE_NOOP("Menu", "&Spectrum"), CM_SPECTRUM),
    Item(QT_TRANSLATE_NOOP("Menu", "Spectro&gram"), CM_SPECTROGRAM),
    Item(QT_TRANSLATE_NOOP("Menu", "3&D Surface"), CM_SURFACE),
    Item(QT_TRANSLATE_NOOP("Menu", "File O&verview"), CM_OVERVIEW),
    Separator(),
    Item(QT_TRANSLATE_NOOP("Menu", "&Clear All"), CM_CLEARALL),
    Separator(),
    Item(QT_TRANSLATE_NOOP("Menu", "Zoom &In"), CM_ZOOMIN),
    Item(QT_TRANSLATE_NOOP("Menu", "Zoom &Out"), CM_ZOOMOUT),
    Item(QT_TRANSLATE_NOOP("Menu", "&Whole Band"), CM_WHOLEBAND),
    Item(QT_TRANSLATE_NOOP("Menu", "Reset &Peak Hold"), CM_RESETPEAKHOLD),

    Popup(QT_TRANSLATE_NOOP("Menu", "&Options")),
    Item(QT_TRANSLATE_NOOP("Menu", "&Settings..."), CM_SETTINGS),
    Item(QT_TRANSLATE_NOOP("Menu", "Sc&aling..."), CM_SCALING),
    Item(QT_TRANSLATE_NOOP("Menu", "&Markers..."), CM_MARKERS),
    Item(QT_TRANSLATE_NOOP("Menu", "&Overlap..."), CM_OVERLAP),
    Item(QT_TRANSLATE_NOOP("Menu", "&Trigger..."), CM_TRIGGER),
    Item(QT_TRANSLATE_NOOP("Menu", "&Device..."), CM_DEVICE),
    Item(QT_TRANSLATE_NOOP("Menu", "Dis&play..."), CM_DISPLAY),
    Item(QT_TRANSLATE_NOOP("Menu", "Sp&eed..."), CM_SPEED),
    Item(QT_TRANSLATE_NOOP("Menu", "A&nalysis..."), CM_ANALYSISOPTIONS),
    Separator(),
    Item(QT_TRANSLATE_NOOP("Menu", "&Use Measuring Defaults"), CM_MEASURINGDEFAULTS),

    Popup(QT_TRANSLATE_NOOP("Menu", "&Window")),
    Item(QT_TRANSLATE_NOOP("Menu", "&Cascade"), CM_CASCADECHILDREN),
    Item(QT_TRANSLATE_NOOP("Menu", "&Tile"), CM_TILECHILDREN),
    Item(QT_TRANSLATE_NOOP("Menu", "Arrange &Icons"), CM_ARRANGEICONS),

    // Sits at the right end of the menu bar.
    Popup(QT_TRANSLATE_NOOP("Menu", "&Help")),
    Item(QT_TRANSLATE_NOOP("Menu", "&Contents"), CM_HELPCONTENTS),
    Separator(),
    Item(QT_TRANSLATE_NOOP("Menu", "&About"), CM_ABOUT),
};

}  // namespace

const TMenuEntry* MenuTableBegin() { return std::begin(MenuTable); }
// One past the last row: a bound to compare with, not a row to read.
const TMenuEntry* MenuTableEnd() { return std::end(MenuTable); }
