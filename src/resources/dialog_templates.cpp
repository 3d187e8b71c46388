// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/dialog_templates.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "resources/translate_marker.h"

namespace {

using K = TControlKind;

// Holds the dialogs as constant data and finds them by name. Each control array is tied to a
// caption, a geometry and a help number by one row of Templates, and FindDialogTemplate hands out
// a pointer to that row. The large variant of Processing Settings has no row: it is derived from
// the first one when it is first asked for, then kept. Order inside an array matters, because a
// radio button belongs to the group box before it. Nothing returned here is owned by the caller.
constexpr TControlTemplate SettingsControls[] = {
    {K::Static, -1, QT_TRANSLATE_NOOP("Dialog", "Spectral Line Resolution:"), 15, 9, 87, 8},
    {K::Static, 146, "", 105, 9, 35, 8},
    {K::GroupBox, 101, QT_TRANSLATE_NOOP("Dialog", "FFT Size"), 13, 22, 44, 101},
    {K::AutoRadio, 111, "128", 21, 36, 28, 12},
    {K::AutoRadio, 112, "256", 21, 52, 28, 12},
    {K::AutoRadio, 113, "512", 21, 68, 28, 12},
    {K::AutoRadio, 114, "1024", 21, 84, 28, 12},
    {K::AutoRadio, 115, "2048", 21, 100, 28, 12},
    {K::GroupBox, 108, QT_TRANSLATE_NOOP("Dialog", "Sampling Rate (Hz)"), 65, 22, 76, 32},
    {K::Edit, 110, "", 74, 35, 45, 12},
    {K::SpinBar, 109, "", 122, 35, 7, 12},
    {K::GroupBox, 102, QT_TRANSLATE_NOOP("Dialog", "Averaging Block Size"), 65, 58, 76, 33},
    {K::DropDownList, 145, "", 72, 71, 63, 48},
    {K::PushButton, 178, QT_TRANSLATE_NOOP("Dialog", "&Smoothing Window..."), 67, 104, 75, 16},
    {K::PushButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 153, 27, 38, 14},
    {K::DefaultButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 153, 50, 38, 14},
    {K::PushButton, IdDefaults, QT_TRANSLATE_NOOP("Dialog", "&Defaults"), 153, 82, 38, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 153, 105, 38, 14},
};

// The three larger sizes continue the column of FFT sizes; the box and the
// dialog grow by their height, nothing else moves.
constexpr int LargeSizesHeight = 48;
// The rows keep the 16-unit step of the written sizes: 2048 sits at y 100, so these follow at 116,
// 132 and 148. Three steps make the 48 units of LargeSizesHeight; another size here needs that
// constant raised by 16 as well. They are 34 wide instead of 28 to hold the longer numbers.
constexpr TControlTemplate LargeSizeControls[] = {
    {K::AutoRadio, IdFFTSize4096, "4096", 21, 116, 34, 12},
    {K::AutoRadio, IdFFTSize8192, "8192", 21, 132, 34, 12},
    {K::AutoRadio, IdFFTSize16384, "16384", 21, 148, 34, 12},
};

// Our own dialogs (Analysis, Display, Speed, Export) take Enter as Ok: a
// dialog whose purpose is to be filled in should accept what was filled in.
constexpr TControlTemplate AnalysisControls[] = {
    {K::GroupBox, -1, QT_TRANSLATE_NOOP("Dialog", "Analysis"), 9, 6, 170, 62},
    {K::AutoCheck, IdLargeTransforms, QT_TRANSLATE_NOOP("Dialog", "Offer &larger FFT sizes (4096 to 16384)"), 17, 18, 158, 12},
    {K::AutoCheck, IdPrecisePeak, QT_TRANSLATE_NOOP("Dialog", "&Precise peak frequency"), 17, 33, 158, 12},
    {K::AutoCheck, IdGaplessRealTime, QT_TRANSLATE_NOOP("Dialog", "&Gapless Real Time input"), 17, 48, 158, 12},
    {K::DefaultButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 189, 9, 38, 14},
    {K::PushButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 189, 27, 38, 14},
    {K::PushButton, IdDefaults, QT_TRANSLATE_NOOP("Dialog", "&Defaults"), 189, 45, 38, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 189, 63, 38, 14},
};

// The four window ids are not consecutive (132, 133, 134, then 177), so a choice can't be computed
// as 132 plus an index. The texts are also the keys translations are looked up by, so even the
// trailing space in "Hamming " must match the translation files exactly.
constexpr TControlTemplate SmoothingControls[] = {
    {K::GroupBox, 101, QT_TRANSLATE_NOOP("Dialog", "Smoothing Window"), 9, 8, 79, 88},
    {K::AutoRadio, 132, QT_TRANSLATE_NOOP("Dialog", "Uniform"), 21, 23, 64, 12},
    {K::AutoRadio, 133, QT_TRANSLATE_NOOP("Dialog", "Hanning"), 21, 40, 64, 12},
    {K::AutoRadio, 134, QT_TRANSLATE_NOOP("Dialog", "Hamming "), 21, 57, 65, 12},
    {K::AutoRadio, 177, QT_TRANSLATE_NOOP("Dialog", "Blackman"), 21, 74, 54, 12},
    {K::PushButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 101, 13, 34, 14},
    {K::DefaultButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 101, 33, 34, 14},
    {K::PushButton, IdDefaults, QT_TRANSLATE_NOOP("Dialog", "&Defaults"), 101, 63, 34, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 101, 82, 34, 14},
};

// Ids need to be unique within one dialog, not across them: 146 and 102 also occur in
// SettingsControls, for another text and another group box. The centred note is 19 units high,
// where a one-line text gets 8, to leave room for wrapping.
constexpr TControlTemplate OverlapControls[] = {
    {K::Static, -1, QT_TRANSLATE_NOOP("Dialog", "Time Resolution:"), 10, 9, 57, 8},
    {K::Static, 146, "", 69, 9, 78, 8},
    {K::GroupBox, 102, QT_TRANSLATE_NOOP("Dialog", "Overlap Percentage"), 9, 20, 95, 72},
    {K::Edit, 130, "", 21, 40, 59, 12},
    {K::SpinBar, 131, "", 83, 40, 8, 12},
    {K::CenteredStatic, -1, QT_TRANSLATE_NOOP("Dialog", "Post Processing mode only."), 19, 61, 71, 19},
    {K::PushButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 113, 24, 34, 14},
    {K::DefaultButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 113, 41, 34, 14},
    {K::PushButton, IdDefaults, QT_TRANSLATE_NOOP("Dialog", "&Defaults"), 113, 61, 34, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 113, 78, 34, 14},
};

// Two independent radio pairs: 101 and 102 follow the Gain box, 135 and 136 the Scaling box.
// Moving a radio past the other GroupBox entry would change which pair it excludes. Note that 101,
// 102 and 105 are group boxes in some other dialogs, so an id says nothing without its template.
constexpr TControlTemplate ScalingControls[] = {
    {K::GroupBox, 202, QT_TRANSLATE_NOOP("Dialog", "Gain"), 8, 6, 74, 70},
    {K::AutoRadio, 101, QT_TRANSLATE_NOOP("Dialog", "Auto"), 25, 20, 28, 12},
    {K::AutoRadio, 102, QT_TRANSLATE_NOOP("Dialog", "Manual"), 25, 37, 35, 12},
    {K::Static, 159, QT_TRANSLATE_NOOP("Dialog", "Gain (dB)"), 13, 58, 31, 8},
    {K::CenteredEdit, 103, "", 46, 56, 21, 12},
    {K::SpinBar, 104, "", 68, 56, 7, 12},
    {K::GroupBox, 105, QT_TRANSLATE_NOOP("Dialog", "Scaling"), 96, 6, 105, 70},
    {K::AutoRadio, 135, QT_TRANSLATE_NOOP("Dialog", "Linear"), 119, 20, 34, 12},
    {K::AutoRadio, 136, QT_TRANSLATE_NOOP("Dialog", "Logarithmic"), 119, 37, 50, 12},
    {K::Static, 161, QT_TRANSLATE_NOOP("Dialog", "Plot Range (dB)"), 106, 58, 53, 8},
    {K::CenteredEdit, 125, "", 163, 56, 21, 12},
    {K::SpinBar, 126, "", 185, 56, 7, 12},
    {K::PushButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 13, 87, 38, 14},
    {K::DefaultButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 62, 87, 38, 14},
    {K::PushButton, IdDefaults, QT_TRANSLATE_NOOP("Dialog", "&Defaults"), 111, 87, 38, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 160, 87, 38, 14},
};

// Three rows, 22 units apart (y 24, 46, 68), each a check box, an edit and a spin bar. Check boxes
// (153 to 155) and spin bars (156 to 158) are numbered in row order, but the edits are 140, 151
// and 152, so code that walks the rows needs the edit ids listed, not counted up from the first.
constexpr TControlTemplate MarkersControls[] = {
    {K::GroupBox, 201, QT_TRANSLATE_NOOP("Dialog", "Markers (Hz)"), 10, 4, 73, 84},
    {K::AutoCheck, 153, "", 18, 24, 8, 12},
    {K::CenteredEdit, 140, "", 34, 24, 28, 12},
    {K::SpinBar, 156, "", 63, 24, 7, 12},
    {K::AutoCheck, 154, "", 18, 46, 8, 12},
    {K::CenteredEdit, 151, "", 34, 46, 28, 12},
    {K::SpinBar, 157, "", 63, 46, 7, 12},
    {K::AutoCheck, 155, "", 18, 68, 9, 12},
    {K::CenteredEdit, 152, "", 34, 68, 28, 12},
    {K::SpinBar, 158, "", 63, 68, 7, 12},
    {K::PushButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 93, 8, 38, 14},
    {K::DefaultButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 93, 27, 38, 14},
    {K::PushButton, IdDefaults, QT_TRANSLATE_NOOP("Dialog", "&Defaults"), 93, 55, 38, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 93, 74, 38, 14},
};

// The two check boxes lie below the group box, which ends at y 44 (6 + 38), and are independent of
// each other as far as this table goes: unlike radios, they form no exclusive group.
constexpr TControlTemplate TriggerControls[] = {
    {K::GroupBox, 105, QT_TRANSLATE_NOOP("Dialog", "Threshold (sample value)"), 10, 6, 100, 38},
    {K::RightEdit, 121, "", 31, 21, 53, 12},
    {K::SpinBar, 122, "", 87, 21, 7, 12},
    {K::AutoCheck, 123, QT_TRANSLATE_NOOP("Dialog", "Enable Trigger"), 18, 52, 76, 12},
    {K::AutoCheck, 124, QT_TRANSLATE_NOOP("Dialog", "Re-Arm after triggering"), 18, 68, 87, 12},
    {K::PushButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 124, 10, 40, 14},
    {K::DefaultButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 124, 28, 40, 14},
    {K::PushButton, IdDefaults, QT_TRANSLATE_NOOP("Dialog", "&Defaults"), 124, 52, 40, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 124, 72, 40, 14},
};

// Ours: how the frequency views draw (off by default).
constexpr TControlTemplate DisplayControls[] = {
    {K::GroupBox, -1, QT_TRANSLATE_NOOP("Dialog", "Frequency Axis"), 8, 5, 138, 62},
    {K::AutoCheck, 1755, QT_TRANSLATE_NOOP("Dialog", "&Logarithmic"), 15, 17, 120, 12},
    {K::AutoCheck, 1756, QT_TRANSLATE_NOOP("Dialog", "&Fit all bins to the window"), 15, 31, 120, 12},
    {K::Static, -1, QT_TRANSLATE_NOOP("Dialog", "Band:"), 15, 49, 24, 8},
    {K::RightEdit, 1757, "", 40, 47, 38, 12},
    {K::Static, -1, QT_TRANSLATE_NOOP("Dialog", "to"), 81, 49, 10, 8},
    {K::RightEdit, 1758, "", 92, 47, 38, 12},
    {K::Static, -1, QT_TRANSLATE_NOOP("Dialog", "Hz"), 133, 49, 11, 8},
    {K::GroupBox, -1, QT_TRANSLATE_NOOP("Dialog", "Spectrum"), 8, 71, 138, 54},
    {K::AutoCheck, 1759, QT_TRANSLATE_NOOP("Dialog", "Marker le&vels"), 15, 83, 120, 12},
    {K::AutoCheck, 1760, QT_TRANSLATE_NOOP("Dialog", "Cursor reads the ba&r"), 15, 97, 120, 12},
    {K::AutoCheck, 1761, QT_TRANSLATE_NOOP("Dialog", "&Peak hold"), 15, 111, 120, 12},
    {K::GroupBox, -1, QT_TRANSLATE_NOOP("Dialog", "Spectrogram"), 8, 129, 138, 28},
    {K::AutoCheck, 1762, QT_TRANSLATE_NOOP("Dialog", "Co&ntinuous colour map"), 15, 141, 120, 12},
    {K::GroupBox, -1, QT_TRANSLATE_NOOP("Dialog", "Levels and Readout"), 8, 161, 138, 42},
    {K::AutoCheck, IdDisplayLevelsDBFS, QT_TRANSLATE_NOOP("Dialog", "Levels in dBFS (0 = full-scale &sine)"), 15, 173, 128, 12},
    {K::AutoCheck, IdDisplayHoverReadout, QT_TRANSLATE_NOOP("Dialog", "Readout while the pointer &moves"), 15, 187, 128, 12},
    {K::DefaultButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 154, 10, 40, 14},
    {K::PushButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 154, 28, 40, 14},
    {K::PushButton, IdDefaults, QT_TRANSLATE_NOOP("Dialog", "&Defaults"), 154, 52, 40, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 154, 72, 40, 14},
};

// The list's height of 49 counts its dropped part, so its rectangle reaches y 59 and overlaps the
// group box at y 31 without the closed list doing so. There is no Defaults button here, nor in the
// channel and export dialogs, so code shared by the dialogs can't count on finding IdDefaults.
constexpr TControlTemplate DeviceControls[] = {
    {K::DropDownList, 179, "", 11, 10, 115, 49},
    {K::GroupBox, 210, QT_TRANSLATE_NOOP("Dialog", "Sampling Precision"), 11, 31, 115, 52},
    {K::AutoRadio, 180, QT_TRANSLATE_NOOP("Dialog", "16 bit"), 28, 46, 33, 12},
    {K::AutoRadio, 181, QT_TRANSLATE_NOOP("Dialog", "8 bit"), 28, 62, 31, 12},
    {K::PushButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 142, 9, 34, 14},
    {K::DefaultButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 142, 31, 34, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 142, 67, 34, 14},
};

// Asked when a file with several channels is opened; Enter takes the choice shown.
constexpr TControlTemplate ChannelControls[] = {
    {K::CenteredStatic, 2200, "", 10, 8, 140, 10},
    {K::DropDownList, 2201, "", 30, 22, 100, 80},
    {K::DefaultButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 10, 46, 40, 14},
    {K::PushButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 60, 46, 40, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 110, 46, 40, 14},
};

// The list spans y 23 to 103 on paper, past the dialog's height of 84, because its 80 units
// include the dropped part. Don't shrink it to fit the box: that shortens the dropped list.
constexpr TControlTemplate SpeedControls[] = {
    {K::GroupBox, -1, QT_TRANSLATE_NOOP("Dialog", "Blocks per Tick"), 9, 8, 95, 38},
    {K::DropDownList, 1601, "", 17, 23, 79, 80},
    {K::CenteredStatic, -1, QT_TRANSLATE_NOOP("Dialog", "Post Processing mode only."), 19, 52, 75, 19},
    {K::DefaultButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 113, 10, 34, 14},
    {K::PushButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 113, 27, 34, 14},
    {K::PushButton, IdDefaults, QT_TRANSLATE_NOOP("Dialog", "&Defaults"), 113, 47, 34, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 113, 64, 34, 14},
};

// The edit ids skip a number: width is 1622 and height 1624. The limits for both and their message
// are not part of the template, which carries geometry and text alone.
constexpr TControlTemplate ExportControls[] = {
    {K::Static, -1, QT_TRANSLATE_NOOP("Dialog", "File:"), 9, 11, 20, 8},
    {K::Edit, 1620, "", 32, 9, 150, 12},
    {K::PushButton, 1621, QT_TRANSLATE_NOOP("Dialog", "&Browse..."), 186, 8, 44, 14},
    {K::GroupBox, -1, QT_TRANSLATE_NOOP("Dialog", "Picture Size (pixels)"), 9, 28, 173, 34},
    {K::Static, -1, QT_TRANSLATE_NOOP("Dialog", "Width:"), 17, 44, 24, 8},
    {K::RightEdit, 1622, "", 43, 42, 32, 12},
    {K::Static, -1, QT_TRANSLATE_NOOP("Dialog", "Height:"), 82, 44, 26, 8},
    {K::RightEdit, 1624, "", 110, 42, 32, 12},
    {K::PushButton, 1626, QT_TRANSLATE_NOOP("Dialog", "&View Size"), 186, 41, 44, 14},
    {K::CenteredStatic, -1, QT_TRANSLATE_NOOP("Dialog", "A .png or .svg file gets the picture, a .csv file the view's data."), 9, 68, 173, 18},
    {K::DefaultButton, IdOk, QT_TRANSLATE_NOOP("Dialog", "&Ok"), 40, 92, 38, 14},
    {K::PushButton, IdCancel, QT_TRANSLATE_NOOP("Dialog", "&Cancel"), 89, 92, 38, 14},
    {K::PushButton, IdHelp, QT_TRANSLATE_NOOP("Dialog", "&Help"), 138, 92, 38, 14},
};

// Expands to two initialisers, the Controls pointer and the ControlCount, so the count follows the
// array when a control is added; SmoothingControls gives 9. The argument must be the array itself,
// since std::size does not accept a pointer.
#define VELKOR_CONTROLS(table) table, std::size(table)

// Each row reads name, caption, x, y, width, height, help string number, controls. Processing
// Settings must stay first, because LargeSettingsTemplate copies Templates[0]. Names are lookup
// keys and stay unmarked for translation, while captions are marked. The help numbers are those of
// ids.h, for example 35 for StrHelpSettings and 285 for StrDisplayOptions.
constexpr TDialogTemplate Templates[] = {
    {"DIALOG_SETTINGS", QT_TRANSLATE_NOOP("Dialog", "Processing Settings"), 28, 26, 202, 132, 35, VELKOR_CONTROLS(SettingsControls)},
    {"DIALOG_SMOOTHING", QT_TRANSLATE_NOOP("Dialog", "Window Selection"), 44, 39, 146, 106, 36, VELKOR_CONTROLS(SmoothingControls)},
    {"DIALOG_OVERLAP", QT_TRANSLATE_NOOP("Dialog", "Overlap Processing"), 18, 18, 155, 98, 37, VELKOR_CONTROLS(OverlapControls)},
    {"DIALOG_SCALING", QT_TRANSLATE_NOOP("Dialog", "Scaling Control"), 18, 42, 211, 109, 38, VELKOR_CONTROLS(ScalingControls)},
    {"DIALOG_MARKERS", QT_TRANSLATE_NOOP("Dialog", "Markers"), 27, 21, 144, 97, 39, VELKOR_CONTROLS(MarkersControls)},
    {"DIALOG_TRIGGER", QT_TRANSLATE_NOOP("Dialog", "Trigger Setup"), 66, 31, 175, 93, 40, VELKOR_CONTROLS(TriggerControls)},
    {"DIALOG_DEVICE", QT_TRANSLATE_NOOP("Dialog", "Device Selection"), 54, 54, 187, 88, 41, VELKOR_CONTROLS(DeviceControls)},
    {"DIALOG_DISPLAY", QT_TRANSLATE_NOOP("Dialog", "Display Options"), 40, 20, 202, 210, 285, VELKOR_CONTROLS(DisplayControls)},
    {"DIALOG_CHANNEL", QT_TRANSLATE_NOOP("Dialog", "Choose Channel"), 40, 40, 160, 68, 229, VELKOR_CONTROLS(ChannelControls)},
    {"DIALOG_SPEED", QT_TRANSLATE_NOOP("Dialog", "Post Process Speed"), 30, 30, 155, 84, 250, VELKOR_CONTROLS(SpeedControls)},
    {"DIALOG_EXPORT", QT_TRANSLATE_NOOP("Dialog", "Export View"), 30, 30, 238, 114, 260, VELKOR_CONTROLS(ExportControls)},
    {"DIALOG_ANALYSIS", QT_TRANSLATE_NOOP("Dialog", "Analysis Options"), 30, 30, 236, 84, 270, VELKOR_CONTROLS(AnalysisControls)},
};

// Processing Settings with the larger sizes, made from the written one.
const TDialogTemplate& LargeSettingsTemplate() {
  // Built once, on the first call, and const from then on. It has to be a static declared before
  // `large`, which keeps a pointer into its storage. With 18 written controls and 3 added ones it
  // holds 21.
  static const std::vector<TControlTemplate> controls = [] {
    std::vector<TControlTemplate> list;
    // Takes each control by value, so the change of height below touches the copy and the constant
    // table keeps its own.
    for (TControlTemplate c : SettingsControls) {
      // The FFT Size box grows from 101 to 149 units and then ends at y 171, below the last added
      // button, which ends at 160.
      if (c.Id == IdSettingsSizeGroup) c.H += LargeSizesHeight;
      // Pushed before the insertion that follows, so 2048 comes first and the larger sizes next,
      // ahead of the Sampling Rate box. Added at the very end of the list they would fall under
      // the Averaging box instead.
      list.push_back(c);
      // Right after the last written size, so they join its exclusive group.
      if (c.Id == IdSettingsSize2048) list.insert(list.end(), std::begin(LargeSizeControls), std::end(LargeSizeControls));
    }
    // Returning the list from the lambda lets the static be const although it is filled step by
    // step.
    return list;
  }();
  // Also made once. Caption, position, width and help number are inherited from the written
  // dialog, so edits to that row carry over here.
  static const TDialogTemplate large = [] {
    // Copies the row, not the controls: the copy still points at SettingsControls until Controls
    // and ControlCount are replaced, and both must be replaced together. The height goes from 132
    // to 180.
    TDialogTemplate t = Templates[0];
    t.Name = "DIALOG_SETTINGS_LARGE";
    t.H += LargeSizesHeight;
    t.Controls = controls.data();
    t.ControlCount = controls.size();
    return t;
  }();
  // The reference stays valid until the statics are destroyed at program exit.
  return large;
}

#undef VELKOR_CONTROLS

}  // namespace

// Compares names exactly, including case. `name` must not be null, since strcmp reads it at once.
// The result points to static data: don't delete it.
const TDialogTemplate* FindDialogTemplate(const char* name) {
  // The loop variable must remain a reference; with a copy, the address returned would be that of
  // a local that is gone after the return.
  for (const TDialogTemplate& t : Templates)
    if (std::strcmp(t.Name, name) == 0) return &t;
  // Checked apart because the large variant is not in the table; it is built here on first
  // request.
  if (std::strcmp(name, "DIALOG_SETTINGS_LARGE") == 0) return &LargeSettingsTemplate();
  // An unknown name is reported by null, so callers have to test the result before using it.
  return nullptr;
}

// The range covers the 12 written templates. The large settings dialog is not among them, so a
// test that walks the range must fetch that one by name.
const TDialogTemplate* DialogTemplatesBegin() { return std::begin(Templates); }
// One past the last row: compare against it, never read through it.
const TDialogTemplate* DialogTemplatesEnd() { return std::end(Templates); }
