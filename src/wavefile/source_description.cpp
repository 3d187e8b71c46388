// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavefile/source_description.h"

#include "resources/string_table.h"

namespace {

// The words for a mended header, long or brief; empty when nothing was mended.
std::string RepairText(const TSourceInfo& source, bool brief) {
  // The enum has two other values: ZeroBits is tested below, and the last return takes what
  // remains, the alignment repair. A further kind of repair would need its own test before it.
  if (source.Repair == THeaderRepair::None) return {};
  if (brief) return LoadResString(StrHeaderRepaired);
  if (source.Repair == THeaderRepair::ZeroBits)
    return FormatText(LoadResString(StrZeroBitsRepaired), 8 * source.BytesPerSample);
  return FormatText(LoadResString(StrAlignmentRepaired), unsigned{source.DeclaredBlockAlign}, unsigned{source.BlockAlign});
}

// Both descriptions end with these notes, in a fixed order: repair, skipped bytes, cut short. Each
// note brings its own leading comma, so one that does not apply leaves no stray separator.
void AppendNotes(std::string& text, const TSourceInfo& source, bool brief) {
  if (std::string repair = RepairText(source, brief); !repair.empty()) text += ", " + repair;
  if (source.SkippedBytes > 0)
    text += ", " + (brief ? std::string(LoadResString(StrBytesSkippedBriefly))
                          : FormatText(LoadResString(StrBytesSkipped), static_cast<unsigned long long>(source.SkippedBytes)));
  if (source.Truncated) text += std::string(", ") + LoadResString(StrCutShort);
}

}  // namespace

// A note added to AppendNotes needs its condition here too, or a source with only that note counts
// as not worth describing.
bool SourceNeedsDescription(const TSourceInfo& source) {
  return source.Converted || source.Truncated || source.Repair != THeaderRepair::None || source.SkippedBytes > 0;
}

std::string DescribeSource(const TSourceInfo& source) {
  std::string text = source.SourceFormat;
  // A width of 0 is left out, so an mp3 reads "mp3, 2 channels, mix".
  if (source.SourceBits) text += " " + std::to_string(source.SourceBits) + "-bit";
  text += ", " + std::to_string(source.Channels) + (source.Channels == 1 ? " channel" : " channels");
  // A mono source names no channel, even though its Channel may say 1.
  if (source.Channels > 1)
    text += source.Channel == ChannelMix ? std::string(", mix") : ", channel " + std::to_string(source.Channel);
  AppendNotes(text, source, false);
  return text;
}

std::string DescribeSourceBriefly(const TSourceInfo& source) {
  std::string text = source.SourceFormat;
  if (source.Channels > 1)
    text += source.Channel == ChannelMix ? std::string(", mix") : ", ch " + std::to_string(source.Channel);
  AppendNotes(text, source, true);
  return text;
}
