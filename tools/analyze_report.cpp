// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyze_report.h"

#include <cinttypes>

#include "analyze_options.h"
#include "resources/string_table.h"
#include "wavefile/source_description.h"

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0.
size_t Utf8SequenceLength(const std::string& text, size_t at) {
  // Past the end it reads as 0, which no continuation range admits, so a sequence cut off by the
  // end of the text is refused without a separate length check.
  const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  const unsigned lead = byte(at);
  // The second byte's range per lead byte rules out overlong forms, surrogates and code points beyond U+10FFFF.
  const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return 0;
  const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  // ED A0 80 would encode the surrogate U+D800: its second byte lies above 0x9F, so the result is
  // 0.
  const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

// JSON text is UTF-8: a file name's bytes that are not (a name from an
// older system's code page) become U+FFFD, so that the line still parses.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        out += "\\ufffd";
      } else {
        out.append(text, i, length);
        i += length - 1;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// 1000 and above means no limit. JsonAverage() draws the line at the same value, so both have to
// change together for the forms to agree.
std::string AverageText(int16_t averageBlocks) {
  return averageBlocks >= 1000 ? std::string("infinite") : std::to_string(averageBlocks);
}

// Every byte of a name that is not plain printable ASCII as %XX, and '%'
// itself: the name's exact bytes, whatever its encoding.
std::string PercentEncoded(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A space is encoded too, as %20, and the byte E9 becomes %E9. Since '%' itself turns into
    // %25, decoding gives back exactly the original bytes.
    if (byte > 0x20 && byte < 0x7f && byte != '%') {
      out += c;
      continue;
    }
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
    out += escaped;
  }
  return out;
}

// Walks the text as JsonString() does, so it is false exactly when JsonString() would put in a
// U+FFFD. An empty text counts as UTF-8.
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x80) continue;
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length - 1;
  }
  return true;
}

const char* JsonBool(bool value) { return value ? "true" : "false"; }

// The fields whose meaning depends on another: present only where they have one.
std::string JsonFileBytes(const std::string& file) {
  // The exact bytes are added only when the "file" field lost some. The piece brings its own
  // leading comma, because PrintJson() sets it straight after the name without one.
  return IsUtf8(file) ? std::string() : ", \"file_bytes\": " + JsonString(PercentEncoded(file));
}
std::string JsonAverage(int16_t averageBlocks) {
  const bool infinite = averageBlocks >= 1000;
  // An average of 8 gives "average_blocks": 8, "average_infinite": false; 1000 gives
  // "average_infinite": true alone. There is no leading comma here: PrintJson()'s format supplies
  // it.
  return (infinite ? std::string() : "\"average_blocks\": " + std::to_string(averageBlocks) + ", ") +
         "\"average_infinite\": " + JsonBool(infinite);
}
std::string JsonChannel(const TSourceInfo& source) {
  const bool mix = source.Channel == ChannelMix;
  return (mix ? std::string() : "\"channel\": " + std::to_string(source.Channel) + ", ") + "\"channel_mix\": " + JsonBool(mix);
}

}  // namespace

int64_t PeakHz(const TAnalyzer& a) {
  // The cast comes before the multiplication, which would otherwise run in 32 bits. The division
  // drops the fraction: bin 100 at 44100 Hz and 4096 points is 4410000 / 4096, given as 1076.
  return a.Settings.FFTSize > 0 ? static_cast<int64_t>(a.Pipeline.PeakBin) * a.Settings.SamplingRate / a.Settings.FFTSize : 0;
}

// Writes one object on one line, so that several files give one JSON value per line. The arguments
// must stay in the order of the format's fields. The c_str() pointers are into temporaries that
// live until fprintf returns.
void PrintJson(std::FILE* out, const std::string& file, const TAnalyzer& a, long blocks) {
  std::fprintf(out,
               "{\"file\": %s%s, \"sampling_rate\": %" PRId32 ", \"bits_per_sample\": %d, \"data_length\": %" PRIu32
               ", \"fft_size\": %d, \"window\": \"%s\", %s, \"overlap_percent\": %d"
               ", \"hop_samples\": %d, \"trigger\": %s, \"trigger_threshold\": %" PRId32 ", \"rearm\": %s"
               ", \"blocks\": %ld, \"peak_bin\": %" PRId32 ", \"peak_hz\": %" PRId64 ", \"peak_hz_refined\": %.1f"
               ", \"peak_value\": %" PRIu32 ", \"channels\": %d, %s, \"source_bits\": %d"
               ", \"source_format\": %s, \"converted\": %s, \"truncated\": %s, \"schema\": %d}\n",
               JsonString(file).c_str(), JsonFileBytes(file).c_str(), a.Settings.SamplingRate, a.Settings.BitsPerSample(),
               a.Document.DataLength, a.Settings.FFTSize, WindowName(a.Settings.SmoothingWindow),
               JsonAverage(a.Settings.AverageBlocks).c_str(), a.Settings.OverlapPercent, a.Settings.HopSamples(),
               a.Settings.TriggerEnable ? "true" : "false", a.Settings.TriggerThreshold, a.Settings.TriggerAutoReset ? "true" : "false", blocks,
               a.Pipeline.PeakBin, PeakHz(a), a.Pipeline.RefinedPeakHz(), a.Pipeline.PeakValue, a.Document.DocSource.Channels, JsonChannel(a.Document.DocSource).c_str(),
               a.Document.DocSource.SourceBits, JsonString(a.Document.DocSource.SourceFormat).c_str(),
               a.Document.DocSource.Converted ? "true" : "false", a.Document.DocSource.Truncated ? "true" : "false", JsonSchemaVersion);
}

std::string CsvFilePrefix(const std::string& file) {
  if (file.empty()) return "file,";
  // Quoted when it must be, doubling its quotes, so that any file name stays one field.
  if (file.find_first_of(",\"\r\n") == std::string::npos) return file + ",";
  // A name a"b,c leaves here as "a""b,c", with the comma after the closing quote ending the field.
  std::string quoted = "\"";
  for (char c : file) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\",";
}

void PrintSpectrumHeader(std::FILE* out, const std::string& filePrefix) {
  std::fprintf(out, "%sbin,hz,magnitude\n", filePrefix.empty() ? "" : "file,");
}

void PrintSpectrum(std::FILE* out, const TAnalyzer& a, const std::string& filePrefix) {
  // Several files are one table: its header comes once, before all of them.
  if (filePrefix.empty()) PrintSpectrumHeader(out, filePrefix);
  // Bins 0 to FFTSize / 2 - 1; bin FFTSize / 2 itself is not listed. At 44100 Hz and 4096 points
  // bin 1 stands at 10.77 Hz.
  for (int bin = 0; bin < a.Settings.FFTSize / 2; ++bin)
    std::fprintf(out, "%s%d,%.2f,%" PRIu32 "\n", filePrefix.c_str(), bin,
                 static_cast<double>(bin) * a.Settings.SamplingRate / a.Settings.FFTSize, a.Pipeline.AvgSpectrum[bin]);
}

void PrintBlocksHeader(std::FILE* out, const std::string& filePrefix) {
  std::fprintf(out, "%sindex,position,peak_bin,peak_hz,peak_value\n", filePrefix.empty() ? "" : "file,");
}

std::string BlockLine(const TBlockRecord& b, const std::string& filePrefix) {
  char line[128];
  // At their widest the five numbers take 20, 10, 11, 20 and 10 characters, 76 with commas and
  // newline, so the line is never cut and length stays within the buffer. The prefix, which may be
  // of any length, is joined on outside it.
  int length = std::snprintf(line, sizeof line, "%ld,%" PRIu32 ",%" PRId32 ",%" PRId64 ",%" PRIu32 "\n", b.Index,
                             b.Position, b.PeakBin, b.PeakHz, b.PeakValue);
  return filePrefix + std::string(line, static_cast<size_t>(length));
}

void PrintSummary(std::FILE* out, const std::string& file, const TAnalyzer& a, long blocks) {
  // Turned into double first, so no division drops the fraction: 66150 bytes of 2-byte samples at
  // 44100 Hz are 0.750 s.
  double seconds = static_cast<double>(a.Document.DataLength) / a.Settings.BytesPerSample() / a.Settings.SamplingRate;
  std::fprintf(out, "%s\n", file.c_str());
  std::fprintf(out, "  format:   %" PRId32 " Hz, %d-bit mono, %" PRIu32 " bytes (%.3f s)\n", a.Settings.SamplingRate,
               a.Settings.BitsPerSample(), a.Document.DataLength, seconds);
  // Where the samples came from, only when that is more than the format line says.
  if (SourceNeedsDescription(a.Document.DocSource)) std::fprintf(out, "  source:   %s\n", DescribeSource(a.Document.DocSource).c_str());
  std::fprintf(out, "  analysis: %d points, %s window, average %s, overlap %d %%", a.Settings.FFTSize,
               WindowName(a.Settings.SmoothingWindow), AverageText(a.Settings.AverageBlocks).c_str(), a.Settings.OverlapPercent);
  // The analysis line is still open: the trigger, if on, is added to it, and the newline that
  // begins the blocks line ends it.
  if (a.Settings.TriggerEnable)
    std::fprintf(out, ", trigger at %" PRId32 "%s", a.Settings.TriggerThreshold, a.Settings.TriggerAutoReset ? " re-armed" : "");
  std::fprintf(out, "\n  blocks:   %ld analysed\n", blocks);
  // With the precise peak on, the frequency the status bar shows: between the bins.
  const std::string hz = a.Settings.PrecisePeak ? FormatText("%.1f", a.Pipeline.RefinedPeakHz())
                                                : std::to_string(PeakHz(a));
  std::fprintf(out, "  peak:     %s Hz (bin %" PRId32 "), magnitude %" PRIu32 "\n", hz.c_str(), a.Pipeline.PeakBin,
               a.Pipeline.PeakValue);
}
