/*
 * Describes the main menu as one flat list of rows whose order gives the structure: a popup row
 * opens a menu and the rows after it belong to it until the next popup. Small constexpr helpers
 * build the rows, and the begin/end pair exposes them to whoever builds the menus.
 */
#include "resources/menu_table.h"

#include <iterator>

namespace {

constexpr TMenuEntry Popup(const char* text) { return {true, text, 0}; }
constexpr TMenuEntry Item(const char* text, int command) { return {false, text, command}; }
constexpr TMenuEntry Item(const char* text, int command, const char* shortcut) { return {false, text, command, shortcut}; }
// Popup stays false, so the line remains inside the current menu. Readers must test Text for null
// before using it.
constexpr TMenuEntry Separator() { return {false, nullptr, 0}; }

// WindowMenuIndex counts popups from 0, which makes Window number 5; a popup added before it
// shifts that number. Popup letters must also keep clear of the Alt keys R, S, P, E and D in the
// accelerator table.
const TMenuEntry MenuTable[] = {
    Popup("&File"),
    Item("&Open...", CM_FILEOPEN),
    Item("&Close", CM_FILECLOSE),
    Item("&Save", CM_FILESAVE),
    Item("Save &As...", CM_FILESAVEAS),
    Item("&Export...", CM_EXPORT, "Ctrl+E"),
    Separator(),
    Item("&Print", CM_PRINT),
    Item("Printer Se&tup...", CM_PRINTERSETUP),
    Separator(),
    Item("E&xit", CM_EXIT),

    Popup("Ed&it"),  // Alt+E belongs to the Rewind key
    Item("&Copy", CM_COPY, "Ctrl+C"),

    Popup("&Mode"),
    Item("&Real Time", CM_REALTIME),
    Item("R&ecorder", CM_RECORDER),
    Item("&Post Process", CM_POSTPROCESS),

    Popup("&View"),
    Item("&Time Series", CM_TIMESERIES),
    Item("&Spectrum", CM_SPECTRUM),
    Item("Spectro&gram", CM_SPECTROGRAM),
    Item("3&D Surface", CM_SURFACE),
    Item("File O&verview", CM_OVERVIEW),
    Separator(),
    Item("&Clear All", CM_CLEARALL),
    Separator(),
    Item("Zoom &In", CM_ZOOMIN),
    Item("Zoom &Out", CM_ZOOMOUT),
    Item("&Whole Band", CM_WHOLEBAND),
    Item("Reset &Peak Hold", CM_RESETPEAKHOLD),

    Popup("&Options"),
    Item("&Settings...", CM_SETTINGS),
    Item("Sc&aling...", CM_SCALING),
    Item("&Markers...", CM_MARKERS),
    Item("&Overlap...", CM_OVERLAP),
    Item("&Trigger...", CM_TRIGGER),
    Item("&Device...", CM_DEVICE),
    Item("Dis&play...", CM_DISPLAY),
    Item("Sp&eed...", CM_SPEED),
    Item("A&nalysis...", CM_ANALYSISOPTIONS),

    Popup("&Window"),
    Item("&Cascade", CM_CASCADECHILDREN),
    Item("&Tile", CM_TILECHILDREN),
    Item("Arrange &Icons", CM_ARRANGEICONS),

    // Sits at the right end of the menu bar.
    Popup("&Help"),
    Item("&Contents", CM_HELPCONTENTS),
    Separator(),
    Item("&About", CM_ABOUT),
};

}  // namespace

const TMenuEntry* MenuTableBegin() { return std::begin(MenuTable); }
const TMenuEntry* MenuTableEnd() { return std::end(MenuTable); }
