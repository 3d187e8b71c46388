// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/string_table.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "resources/translate_marker.h"

namespace {

// Looks up the program's texts by number, translates them on the way out and formats values into
// them. LoadResString finds the English text with EnglishResString, passes it through
// TranslateText and copies the result into the one shared buffer. The translator and the error
// handler are plain function pointers, null until set, and like the buffer they are shared by all
// callers without a lock. FormatText and FormatInto stand apart from the table: they switch the
// calling thread to the C locale while they format, then put its former locale back.
const TStringEntry StringTable[] = {
    {1, QT_TRANSLATE_NOOP("StringTable", "Insufficient Memory to continue.  Please close some applications to free up memory.")},
    {2, QT_TRANSLATE_NOOP("StringTable", "Time")},
    {3, QT_TRANSLATE_NOOP("StringTable", "(secs)")},
    {4, QT_TRANSLATE_NOOP("StringTable", "Frequency")},
    {5, QT_TRANSLATE_NOOP("StringTable", "(Hz)")},
    {6, QT_TRANSLATE_NOOP("StringTable", "In")},
    {7, QT_TRANSLATE_NOOP("StringTable", "Out")},
    {8, QT_TRANSLATE_NOOP("StringTable", "Value")},
    {9, QT_TRANSLATE_NOOP("StringTable", "(msecs)")},
    {10, QT_TRANSLATE_NOOP("StringTable", "Zoom")},
    {11, QT_TRANSLATE_NOOP("StringTable", "dB")},
    {12, QT_TRANSLATE_NOOP("StringTable", "Stopped")},
    {13, QT_TRANSLATE_NOOP("StringTable", "Running...")},
    {14, QT_TRANSLATE_NOOP("StringTable", "Recording...")},
    {15, QT_TRANSLATE_NOOP("StringTable", "Waiting for Trigger...")},
    {16, QT_TRANSLATE_NOOP("StringTable", "Playing...")},
    {17, QT_TRANSLATE_NOOP("StringTable", "FFT: %d pts")},
    {18, QT_TRANSLATE_NOOP("StringTable", "Failure on SetTimer() - all timers in use. Close some applications and try again.")},
    {19, QT_TRANSLATE_NOOP("StringTable", "Peak: %ld Hz")},
    {20, QT_TRANSLATE_NOOP("StringTable", "Sampling: %ld Hz")},
    {21, QT_TRANSLATE_NOOP("StringTable", "Sampling Rate must be between %ld Hz and %ld Hz.")},
    {22, QT_TRANSLATE_NOOP("StringTable", "Peak: N/A")},
    {23, QT_TRANSLATE_NOOP("StringTable", "Avg:")},
    {24, QT_TRANSLATE_NOOP("StringTable", "Gain:")},
    {25, QT_TRANSLATE_NOOP("StringTable", "Infinite")},
    {26, QT_TRANSLATE_NOOP("StringTable", "Auto")},
    {27, QT_TRANSLATE_NOOP("StringTable", "Gain must be between 0 dB and %d dB")},
    {28, QT_TRANSLATE_NOOP("StringTable", "Spectrum")},
    {29, QT_TRANSLATE_NOOP("StringTable", "Time Series")},
    {30, QT_TRANSLATE_NOOP("StringTable", "Spectrogram")},
    {31, QT_TRANSLATE_NOOP("StringTable", "3-D Surface")},
    {33, QT_TRANSLATE_NOOP("StringTable", "This program requires a 386 or higher CPU")},
    {34, QT_TRANSLATE_NOOP("StringTable", "Please Open a .WAV file for processing")},
    {35, QT_TRANSLATE_NOOP("StringTable", "Settings")},
    {36, QT_TRANSLATE_NOOP("StringTable", "Smoothing Windows")},
    {37, QT_TRANSLATE_NOOP("StringTable", "Overlap Percentage")},
    {38, QT_TRANSLATE_NOOP("StringTable", "Scaling")},
    {39, QT_TRANSLATE_NOOP("StringTable", "Markers")},
    {40, QT_TRANSLATE_NOOP("StringTable", "Triggering")},
    {41, QT_TRANSLATE_NOOP("StringTable", "Device Options")},
    {42, QT_TRANSLATE_NOOP("StringTable", "Sampling Rate must be 11025 Hz")},
    {43, QT_TRANSLATE_NOOP("StringTable", "Sampling Rate must be either 11025 or 22050 Hz")},
    {44, QT_TRANSLATE_NOOP("StringTable", "Sampling Rate must be either 11025, 22050 or 44100 Hz")},
    {45, QT_TRANSLATE_NOOP("StringTable", "The Sound Blaster 16 card only supports 228 discrete sampling rates between 5,000Hz and 45,000Hz. "
         "Your selected rate of %ld will be changed to %ld Hz (the nearest supported rate).")},
    {46, QT_TRANSLATE_NOOP("StringTable", "Overlap Percentage must be between 0 and 99%")},
    {47, QT_TRANSLATE_NOOP("StringTable", "Plot Range must be between %d dB and %d dB")},
    {48, QT_TRANSLATE_NOOP("StringTable", "Threshold must be between %ld and %ld")},
    {49, QT_TRANSLATE_NOOP("StringTable", "Cannot access the sound board because a Sound driver is not installed.  "
         "Use the driver option in Control Panel to install a driver")},
    {50, QT_TRANSLATE_NOOP("StringTable", "milliseconds")},
    {51, QT_TRANSLATE_NOOP("StringTable", "Failure accessing sound device.")},
    {52, QT_TRANSLATE_NOOP("StringTable", "Max recording length = %d seconds...")},
    {53, QT_TRANSLATE_NOOP("StringTable", "Untitled")},
    {54, QT_TRANSLATE_NOOP("StringTable", "The Sound Board is in use by another application (e.g. Sound Recorder).  "
         "Either interrupt the application or wait until the device is free and then try again.")},
    {55, QT_TRANSLATE_NOOP("StringTable", "The Sound Board does not support the selected Sampling Rate.  Rate must be between %ld Hz and %ld Hz.")},
    {56, QT_TRANSLATE_NOOP("StringTable", "The wave file format is invalid")},
    {57, QT_TRANSLATE_NOOP("StringTable", "Failure writing wave file.")},
    {58, QT_TRANSLATE_NOOP("StringTable", "Stereo files are not supported.")},
    {59, QT_TRANSLATE_NOOP("StringTable", "Insufficient memory to load wave data.  %ld bytes needed.")},
    {60, QT_TRANSLATE_NOOP("StringTable", "File has changed. Save file before closing?")},
    {61, QT_TRANSLATE_NOOP("StringTable", "Failure Opening file: %s")},
    {62, QT_TRANSLATE_NOOP("StringTable", "Open File")},
    {63, QT_TRANSLATE_NOOP("StringTable", "Save File")},
    {64, QT_TRANSLATE_NOOP("StringTable", "The page could not be printed on %s.")},
    // Sound files beyond mono PCM wave files.
    {220, QT_TRANSLATE_NOOP("StringTable", "This sound file is not supported: %s.")},
    {221, QT_TRANSLATE_NOOP("StringTable", "Channel %d is not in the file; it has %d channel(s).")},
    {222, QT_TRANSLATE_NOOP("StringTable", "The file is too long to load: %llu bytes of samples.")},
    {223, QT_TRANSLATE_NOOP("StringTable", "A converted file is not saved over the file it came from. Choose another name.")},
    {225, QT_TRANSLATE_NOOP("StringTable", "The file has %d channels. Analyse:")},
    {226, QT_TRANSLATE_NOOP("StringTable", "Mix of all channels")},
    {227, QT_TRANSLATE_NOOP("StringTable", "Channel %d")},
    {228, QT_TRANSLATE_NOOP("StringTable", "cut short")},
    {229, QT_TRANSLATE_NOOP("StringTable", "Sound Files")},
    {230, QT_TRANSLATE_NOOP("StringTable", "Cannot read %s: %s.")},
    {231, QT_TRANSLATE_NOOP("StringTable", "header repaired")},
    {232, QT_TRANSLATE_NOOP("StringTable", "header repaired: block align %u, read as %u")},
    {233, QT_TRANSLATE_NOOP("StringTable", "header repaired: 0 bits per sample, read as %d-bit")},
    {234, QT_TRANSLATE_NOOP("StringTable", "damaged tag: %llu bytes skipped to the first frame")},
    {235, QT_TRANSLATE_NOOP("StringTable", "damaged tag skipped")},
    {236, QT_TRANSLATE_NOOP("StringTable", "not a sound file")},
    {237, QT_TRANSLATE_NOOP("StringTable", "no audio stream")},
    {238, QT_TRANSLATE_NOOP("StringTable", "no samples")},
    {239, QT_TRANSLATE_NOOP("StringTable", "a read error stopped the decoder")},
    {240, QT_TRANSLATE_NOOP("StringTable", "a folder, not a file")},
    {241, QT_TRANSLATE_NOOP("StringTable", "not a regular file")},
    // Toolbar tooltips, beyond the original texts.
    {300, QT_TRANSLATE_NOOP("StringTable", "Run (Alt+R)")},
    {301, QT_TRANSLATE_NOOP("StringTable", "Stop (Alt+S)")},
    {302, QT_TRANSLATE_NOOP("StringTable", "Record (Alt+R)")},
    {303, QT_TRANSLATE_NOOP("StringTable", "Play (Alt+P)")},
    {304, QT_TRANSLATE_NOOP("StringTable", "Rewind to the start (Alt+E)")},
    {305, QT_TRANSLATE_NOOP("StringTable", "Forward to the end (Alt+D)")},
    {306, QT_TRANSLATE_NOOP("StringTable", "Blocks averaged")},
    {307, QT_TRANSLATE_NOOP("StringTable", "Display gain in dB")},
    {308, QT_TRANSLATE_NOOP("StringTable", "Position in the file")},
    // The display options, beyond the original texts.
    {285, QT_TRANSLATE_NOOP("StringTable", "Display Options")},
    // The sound server, in the window: the state field while stopped, and the device dialog.
    {StrNoSoundServer, QT_TRANSLATE_NOOP("StringTable", "No sound server")},
    {StrNoSoundServerNote, QT_TRANSLATE_NOOP("StringTable", "No sound server answers: its inputs and outputs cannot be used until it is back (the next Run asks "
          "again). The Signal Generator works meanwhile.")},
    {250, QT_TRANSLATE_NOOP("StringTable", "Speed")},
    {251, QT_TRANSLATE_NOOP("StringTable", "As fast as possible")},
    {252, QT_TRANSLATE_NOOP("StringTable", "File Overview")},
    {253, QT_TRANSLATE_NOOP("StringTable", "Computing the overview... %d %%")},
    {254, QT_TRANSLATE_NOOP("StringTable", "Open a wave file to see all of it here")},
    {255, QT_TRANSLATE_NOOP("StringTable", "Cannot write %s.")},
    {256, QT_TRANSLATE_NOOP("StringTable", "No memory for a picture of %d x %d pixels.")},
    {257, QT_TRANSLATE_NOOP("StringTable", "The %s view has no data to export as CSV.")},
    {258, QT_TRANSLATE_NOOP("StringTable", "Export needs a file name ending in .png, .svg or .csv.")},
    {259, QT_TRANSLATE_NOOP("StringTable", "Export View")},
    {260, QT_TRANSLATE_NOOP("StringTable", "Export")},
    {261, QT_TRANSLATE_NOOP("StringTable", "Width and height must be between %d and %d pixels.")},
    // Our own analysis options.
    {270, QT_TRANSLATE_NOOP("StringTable", "Analysis Options")},
    {271, QT_TRANSLATE_NOOP("StringTable", "Peak: %.1f Hz")},
    // Measuring and desktop use.
    {StrCannotWriteReason, QT_TRANSLATE_NOOP("StringTable", "Cannot write %s: %s.")},
    {StrDBFS, QT_TRANSLATE_NOOP("StringTable", "dBFS")},
    // What was not written, and why; the recording kept through a crash.
    {StrSettingsNotSaved, QT_TRANSLATE_NOOP("StringTable", "The settings could not be saved in %s: %s.")},
    {StrJournalFound, QT_TRANSLATE_NOOP("StringTable", "A recording that was not saved was found: %s long, made %s.\n\nSave it to a file, open it, or discard it?")},
    {StrJournalTitle, QT_TRANSLATE_NOOP("StringTable", "Unsaved Recording")},
    {StrJournalSave, QT_TRANSLATE_NOOP("StringTable", "&Save...")},
    {StrJournalOpen, QT_TRANSLATE_NOOP("StringTable", "&Open")},
    {StrJournalDiscard, QT_TRANSLATE_NOOP("StringTable", "&Discard")},
    {StrJournalNotMade, QT_TRANSLATE_NOOP("StringTable", "The recording journal %s cannot be made: %s. The recording goes on in memory only, unprotected against a crash; save it to keep it.")},
    {StrJournalNotWritten, QT_TRANSLATE_NOOP("StringTable", "The recording journal %s cannot be written: %s. The recording goes on in memory only, unprotected against a crash; save it to keep it.")},
};

// Room for the longest translation; every English text fits in 256 bytes.
char SharedBuffer[1024];
// Null means that an unknown id goes unreported.
TStringErrorHandler ErrorHandler = nullptr;
// Null means English: TranslateText then returns its argument untouched.
TTextTranslator Translator = nullptr;

}  // namespace

// Two results can't be held at once, as both are the same pointer: two calls among the arguments
// of one FormatText would print the same text twice. Copy the first into a std::string before
// loading the second.
const char* LoadResString(int id) {
  if (const char* english = EnglishResString(id)) {
    // The context has to be the one written in the table's QT_TRANSLATE_NOOP rows, since lupdate
    // files the texts under it. The copy is needed because a translation is valid only until the
    // translator's next call. It goes through "%s" so that placeholders such as %ld stay in the
    // text for a later FormatText, and a text longer than 1023 bytes is cut to fit.
    std::snprintf(SharedBuffer, sizeof SharedBuffer, "%s", TranslateText("StringTable", english));
    return SharedBuffer;
  }
  if (ErrorHandler) {
    // Just large enough for the longest int: 18 characters before the number, 11 for -2147483648,
    // 10 after it and the terminator make 40.
    char message[40];
    std::snprintf(message, sizeof message, "StringTable entry %d not found", id);
    // The message lives on this stack frame, so a handler that wants to keep the text must copy it
    // before returning.
    ErrorHandler(message);
  }
  // Not null even for an unknown id: the caller gets the text of the last successful load, for
  // example "Stopped" if that was string 12, or an empty string if nothing has been loaded yet.
  return SharedBuffer;
}

// The result points at a literal in the table, so unlike that of LoadResString it stays valid for
// the whole run and later calls don't change it.
const char* EnglishResString(int id) {
  // A linear search, because the rows aren't sorted by number: 285 comes after 308, and 250 after
  // that. If two rows had the same id, the first would win and the second could not be reached.
  for (const TStringEntry& entry : StringTable)
    if (entry.Id == id) return entry.Text;
  return nullptr;
}

// Replaces the handler before it; null turns reporting off again.
void SetStringErrorHandler(TStringErrorHandler handler) { ErrorHandler = handler; }

// Takes effect from the next lookup, since translations aren't cached here. Texts that callers
// have already copied keep their old language, and null goes back to English.
void SetTextTranslator(TTextTranslator translator) { Translator = translator; }

// Tells only that a translator is set, not that it has a translation for a given text.
bool TextTranslatorSet() { return Translator != nullptr; }

// The result may be the caller's own pointer or the translator's storage, so it must be used or
// copied before the next translation.
const char* TranslateText(const char* context, const char* english) {
  // A null text, as in a menu separator, or an empty one comes back as it is, so the translator is
  // never called with either.
  if (!Translator || !english || !english[0]) return english;
  const char* translated = Translator(context, english);
  // Null from the translator means it has no translation, and the English text stands in.
  return translated ? translated : english;
}

namespace {

// The C locale on this thread while it lives: numbers take a decimal point
// whatever the desktop's LC_NUMERIC says.
class TCNumbers {
 public:
  // uselocale returns the locale it replaces, which is kept for the destructor. It acts on the
  // calling thread alone, where setlocale would change the whole process.
  TCNumbers() : Previous(uselocale(CLocale())) {}
  ~TCNumbers() { uselocale(Previous); }
  // A copy would restore the locale a second time, at the end of its own life.
  TCNumbers(const TCNumbers&) = delete;
  TCNumbers& operator=(const TCNumbers&) = delete;

 private:
  static locale_t CLocale() {
    // Made once, at the first use, and shared by all threads; it is never freed, because some
    // thread may still have it in force.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;  // null if it could not be made: uselocale then changes nothing
  }
  // May be LC_GLOBAL_LOCALE, when the thread had no locale of its own; uselocale takes that back
  // as well.
  locale_t Previous;
};

}  // namespace

std::string FormatText(const char* format, ...) {
  // Declared first so that both passes run under the same locale; a decimal separator of another
  // length in one of them would make the measured size wrong.
  const TCNumbers numbers;
  va_list args;
  va_start(args, format);
  va_list copy;
  // vsnprintf uses up the list it is given, so the measuring pass takes a copy and leaves args for
  // the writing pass.
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative length, which reports a formatting error, gives an empty string, as does an empty
  // result.
  std::string result(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The extra byte is for the terminator, which lands on the string's own closing null.
  if (length > 0) std::vsnprintf(result.data(), result.size() + 1, format, args);
  va_end(args);
  return result;
}

// Returns what vsnprintf returns: the length the full text needs, not what was stored. With size
// 8, "%d Hz" and 11025 it stores "11025 H" and returns 8, so a result of size or more means the
// text was cut, and a negative one means an error.
int FormatInto(char* buffer, size_t size, const char* format, ...) {
  const TCNumbers numbers;
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return length;
}

// Gives the rows in the order written, with the English texts; no translator is involved.
const TStringEntry* StringTableBegin() { return std::begin(StringTable); }
const TStringEntry* StringTableEnd() { return std::end(StringTable); }
