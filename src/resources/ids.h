// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every number the program's resources are addressed by, with a name: the
// string table, the commands of menus, accelerators and toolbar, and the
// controls of dialogs, toolbar and views. A number, once given, stays;
// the tables in this folder hold the data.
//
// Adding one: pick the next free number in the range of your subsystem below,
// add the name there (each range has its own block, so parallel additions do
// not touch the same lines), and use the name in the table and the callers.
// The enums are plain (not scoped), so a name is an int wherever one is taken.

// ---- String table ----
enum TStringId : int {
  StrInsufficientMemory = 1,    // "Insufficient Memory to continue. ..."
  StrTime = 2,
  StrSeconds = 3,               // "(secs)"
  StrFrequency = 4,
  StrHertz = 5,                 // "(Hz)"
  StrZoomIn = 6,                // "In"
  StrZoomOut = 7,               // "Out"
  StrValue = 8,
  StrMilliseconds = 9,          // "(msecs)"
  StrZoom = 10,
  StrDecibels = 11,             // "dB"
  StrStopped = 12,
  StrRunning = 13,
  StrRecording = 14,
  StrWaitingForTrigger = 15,
  StrPlaying = 16,
  StrFFTPoints = 17,            // "FFT: %d pts"
  StrTimerFailure = 18,
  StrPeakHz = 19,               // "Peak: %ld Hz"
  StrSamplingHz = 20,           // "Sampling: %ld Hz"
  StrRateRange = 21,            // "Sampling Rate must be between %ld Hz and %ld Hz."
  StrPeakNotAvailable = 22,
  StrAverageLabel = 23,         // "Avg:"
  StrGainLabel = 24,            // "Gain:"
  StrInfinite = 25,
  StrAuto = 26,
  StrGainRange = 27,            // "Gain must be between 0 dB and %d dB"
  StrSpectrum = 28,             // view titles 28..31
  StrTimeSeries = 29,
  StrSpectrogram = 30,
  StrSurface = 31,
  StrNeeds386 = 33,
  StrOpenWaveFile = 34,         // "Please Open a .WAV file for processing"
  StrHelpSettings = 35,         // help keywords 35..41
  StrHelpSmoothing = 36,
  StrHelpOverlap = 37,
  StrHelpScaling = 38,
  StrHelpMarkers = 39,
  StrHelpTrigger = 40,
  StrHelpDevice = 41,
  StrRateOnly11025 = 42,
  StrRateUpTo22050 = 43,
  StrRateUpTo44100 = 44,
  StrNearestSB16Rate = 45,
  StrOverlapRange = 46,
  StrPlotRangeRange = 47,       // "Plot Range must be between %d dB and %d dB"
  StrThresholdRange = 48,
  StrNoSoundDriver = 49,
  StrMillisecondsWord = 50,     // "milliseconds"
  StrDeviceFailure = 51,        // "Failure accessing sound device."
  StrMaxRecordingLength = 52,
  StrUntitled = 53,
  StrDeviceBusy = 54,
  StrRateNotSupported = 55,
  StrInvalidWaveFormat = 56,
  StrWriteFailure = 57,
  StrStereoNotSupported = 58,
  StrNoMemoryForWave = 59,
  StrSaveChanges = 60,          // "File has changed. Save file before closing?"
  StrOpenFailure = 61,          // "Failure Opening file: %s"
  StrOpenFileTitle = 62,
  StrSaveFileTitle = 63,
  StrPrintFailure = 64,         // "The page could not be printed on %s."

  // -- 200..219: sound --
  StrNoSoundServer = 200,       // the state field while stopped without a server
  StrNoSoundServerNote = 201,   // the device dialog's line while no server answers
  // -- 220..249: files --
  StrUnsupportedSoundFile = 220,  // "This sound file is not supported: %s."
  StrNoSuchChannel = 221,         // "Channel %d is not in the file; it has %d channel(s)."
  StrFileTooLong = 222,
  StrNotOverSource = 223,         // Save As chose the file a converted document came from
  StrChannelPrompt = 225,         // "The file has %d channels. Analyse:"
  StrChannelMix = 226,
  StrChannelNumber = 227,         // "Channel %d"
  StrCutShort = 228,
  StrSoundFilesHelp = 229,        // help keyword of the channel dialog
  StrCannotRead = 230,            // "Cannot read %s: %s." (the file, why)
  StrHeaderRepaired = 231,        // "header repaired"
  StrAlignmentRepaired = 232,     // "header repaired: block align %u, read as %u"
  StrZeroBitsRepaired = 233,      // "header repaired: 0 bits per sample, read as %d-bit"
  StrBytesSkipped = 234,          // "damaged tag: %llu bytes skipped to the first frame"
  StrBytesSkippedBriefly = 235,   // "damaged tag skipped"
  StrNotASoundFile = 236,         // why a file is refused: "not a sound file"
  StrNoAudioStream = 237,
  StrNoSamples = 238,
  StrDecoderReadError = 239,
  StrFolderNotFile = 240,
  StrNotRegularFile = 241,
  // -- 250..269: overview --
  StrSpeedHelp = 250,           // "Speed": help keyword of the speed dialog
  StrAsFastAsPossible = 251,
  StrOverviewTitle = 252,       // "File Overview"
  StrOverviewProgress = 253,    // "Computing the overview... %d %%"
  StrOverviewEmpty = 254,
  StrExportCannotWrite = 255,   // "Cannot write %s."
  StrExportNoMemory = 256,      // "No memory for a picture of %d x %d pixels."
  StrExportNoData = 257,        // "The %s view has no data to export as CSV."
  StrExportWhichFormat = 258,
  StrExportTitle = 259,         // "Export View"
  StrExportHelp = 260,          // "Export": help keyword of the export dialog
  StrExportSizeRange = 261,     // "Width and height must be between %d and %d pixels."
  // -- 270..284: measurements, engine --
  StrAnalysisOptionsHelp = 270,   // "Analysis Options": help keyword of our analysis options
  StrPeakRefined = 271,           // "Peak: %.1f Hz"
  // -- 285..299: measurements, views --
  StrDisplayOptions = 285,      // "Display Options" (its dialog's help keyword)
  // -- 300..309: desktop fixes --
  StrTipRun = 300,                // toolbar tooltips; the text before " (" is the accessible name
  StrTipStop = 301,
  StrTipRecord = 302,
  StrTipPlay = 303,
  StrTipRewind = 304,
  StrTipForward = 305,
  StrTipAverage = 306,
  StrTipGain = 307,
  StrTipPosition = 308,
  // -- 310..319: structure --
  // -- 320..359: measuring and desktop use --
  StrCannotWriteReason = 320,     // "Cannot write %s: %s."
  StrDBFS = 321,                  // "dBFS": the unit of levels against full scale
  // -- 360..379: faults --
  StrSettingsNotSaved = 360,      // "The settings could not be saved in %s: %s."
  StrJournalFound = 361,          // the recording journal found at start-up
  StrJournalTitle = 362,
  StrJournalSave = 363,
  StrJournalOpen = 364,
  StrJournalDiscard = 365,
  StrJournalNotMade = 366,       // "The recording journal %s cannot be made: %s. ..."
  StrJournalNotWritten = 367,
};

// ---- Commands: menus, accelerators, toolbar ----
enum TCommandId : int {
  CM_FILENEW = 24329,
  CM_FILEOPEN = 24330,
  CM_FILECLOSE = 141,
  CM_FILESAVE = 24333,
  CM_FILESAVEAS = 24334,
  CM_PRINT = 173,
  CM_PRINTERSETUP = 174,
  CM_EXIT = 24340,
  CM_REALTIME = 137,
  CM_RECORDER = 139,
  CM_POSTPROCESS = 138,
  CM_TIMESERIES = 143,
  CM_SPECTRUM = 144,
  CM_SPECTROGRAM = 130,
  CM_SURFACE = 182,
  CM_CLEARALL = 184,
  CM_SETTINGS = 119,
  CM_SCALING = 117,
  CM_MARKERS = 160,
  CM_OVERLAP = 175,
  CM_TRIGGER = 129,
  CM_DEVICE = 172,
  CM_CASCADECHILDREN = 24337,
  CM_TILECHILDREN = 24336,
  CM_ARRANGEICONS = 24335,
  CM_CLOSECHILDREN = 24338,
  CM_CREATECHILD = 24339,
  CM_HELPCONTENTS = 105,
  CM_ABOUT = 118,
  // Accelerator-only commands: the toolbar's transport keys.
  CM_KEYRUN = 901,
  CM_KEYSTOP = 902,
  CM_KEYPLAY = 903,
  CM_KEYREWIND = 904,
  CM_KEYFORWARD = 905,

  // -- 1600..1649: overview --
  CM_SPEED = 1600,
  CM_OVERVIEW = 1610,
  CM_EXPORT = 1611,
  CM_COPY = 1612,
  // -- 1700..1749: measurements, engine --
  CM_ANALYSISOPTIONS = 1700,
  // -- 1750..1799: measurements, views --
  CM_DISPLAY = 1750,
  CM_RESETPEAKHOLD = 1751,
  CM_ZOOMIN = 1752,
  CM_ZOOMOUT = 1753,
  CM_WHOLEBAND = 1754,
  // -- 2000..2049: sound --
  // -- 2200..2299: files --
  // -- 2300..2349: measuring and desktop use --
  CM_MEASURINGDEFAULTS = 2300,
};

// ---- Controls ----
// Shared by every template dialog.
enum TDialogButtonId : int { IdOk = 1, IdCancel = 2, IdDefaults = 116, IdHelp = 183 };

// DIALOG_SETTINGS
enum TSettingsControlId : int {
  IdSettingsResolution = 146,
  IdSettingsSizeGroup = 101,
  IdSettingsSize128 = 111,  // 111..115: 128 .. 2048 points
  IdSettingsSize256 = 112,
  IdSettingsSize512 = 113,
  IdSettingsSize1024 = 114,
  IdSettingsSize2048 = 115,
  IdSettingsRateGroup = 108,
  IdSettingsRateEdit = 110,
  IdSettingsRateSpin = 109,
  IdSettingsAverageGroup = 102,
  IdSettingsAverageList = 145,
  IdSettingsSmoothing = 178,
};

// DIALOG_SMOOTHING
enum TSmoothingControlId : int {
  IdSmoothingGroup = 101,
  IdSmoothingUniform = 132,
  IdSmoothingHanning = 133,
  IdSmoothingHamming = 134,
  IdSmoothingBlackman = 177,
};

// DIALOG_OVERLAP
enum TOverlapControlId : int {
  IdOverlapTime = 146,
  IdOverlapGroup = 102,
  IdOverlapEdit = 130,
  IdOverlapSpin = 131,
};

// DIALOG_SCALING
enum TScalingControlId : int {
  IdScalingGainGroup = 202,
  IdScalingAuto = 101,
  IdScalingManual = 102,
  IdScalingGainLabel = 159,
  IdScalingGainEdit = 103,
  IdScalingGainSpin = 104,
  IdScalingTypeGroup = 105,
  IdScalingLinear = 135,
  IdScalingLog = 136,
  IdScalingRangeLabel = 161,
  IdScalingRangeEdit = 125,
  IdScalingRangeSpin = 126,
};

// DIALOG_MARKERS: three rows of check box, frequency edit and spin.
enum TMarkersControlId : int {
  IdMarkersGroup = 201,
  IdMarker1Check = 153,
  IdMarker2Check = 154,
  IdMarker3Check = 155,
  IdMarker1Edit = 140,
  IdMarker2Edit = 151,
  IdMarker3Edit = 152,
  IdMarker1Spin = 156,
  IdMarker2Spin = 157,
  IdMarker3Spin = 158,
};

// DIALOG_TRIGGER
enum TTriggerControlId : int {
  IdTriggerGroup = 105,
  IdTriggerEdit = 121,
  IdTriggerSpin = 122,
  IdTriggerEnable = 123,
  IdTriggerReArm = 124,
};

// DIALOG_DEVICE
enum TDeviceControlId : int {
  IdDeviceList = 179,
  IdDeviceBitsGroup = 210,
  IdDevice16Bit = 180,
  IdDevice8Bit = 181,
};

// AbortDialog (Cancel is IdCancel)
enum TAbortControlId : int { IdAbortTitle = 101, IdAbortPrinter = 102, IdAbortPort = 103 };

// The toolbar's children.
enum TToolbarControlId : int {
  ToolRun = 162,
  ToolStop = 163,
  ToolRec = 164,
  ToolRwd = 165,
  ToolPlay = 166,
  ToolPositionBar = 167,
  ToolGainEdit = 168,
  ToolGainSpin = 169,
  ToolFwd = 170,
  ToolAverageList = 171,
};

// Added controls, by subsystem (command ranges above are shared with these):
// 1600..1649 overview, 1700..1749 measurements (engine), 1750..1799
// measurements (views), 2000..2049 sound, 2200..2299 files.

// DIALOG_SETTINGS_LARGE: DIALOG_SETTINGS with three more sizes; DIALOG_ANALYSIS.
enum TAnalysisControlId : int {
  IdFFTSize4096 = 1710,
  IdFFTSize8192 = 1711,
  IdFFTSize16384 = 1712,
  IdLargeTransforms = 1720,
  IdPrecisePeak = 1721,
  IdGaplessRealTime = 1722,
};

// DIALOG_CHANNEL
enum TChannelControlId : int { IdChannelPrompt = 2200, IdChannelList = 2201 };

// DIALOG_DISPLAY (measurements, views)
enum TDisplayControlId : int {
  IdDisplayLog = 1755,
  IdDisplayFit = 1756,
  IdDisplayBandLow = 1757,
  IdDisplayBandHigh = 1758,
  IdDisplayMarkerLevels = 1759,
  IdDisplayBarReadout = 1760,
  IdDisplayPeakHold = 1761,
  IdDisplayColourMap = 1762,
  IdDisplayLevelsDBFS = 1763,
  IdDisplayHoverReadout = 1764,
};
enum TOverviewControlId : int {
  IdSpeedList = 1601,
  IdExportFile = 1620,
  IdExportBrowse = 1621,
  IdExportWidth = 1622,
  IdExportHeight = 1624,
  IdExportViewSize = 1626,
};
