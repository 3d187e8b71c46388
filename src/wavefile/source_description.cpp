/*
 * Both descriptions append their parts in a fixed order, the format name first and the cut-short
 * note last, and leave out what does not apply.
 */
#include "wavefile/source_description.h"

#include "resources/string_table.h"

bool SourceNeedsDescription(const TSourceInfo& source) { return source.Converted || source.Truncated; }

std::string DescribeSource(const TSourceInfo& source) {
  std::string text = source.SourceFormat;
  // Zero bits means a format without a sample width, as in "vorbis, 2 channels, mix".
  if (source.SourceBits) text += " " + std::to_string(source.SourceBits) + "-bit";
  text += ", " + std::to_string(source.Channels) + (source.Channels == 1 ? " channel" : " channels");
  if (source.Channels > 1)
    text += source.Channel == ChannelMix ? std::string(", mix") : ", channel " + std::to_string(source.Channel);
  if (source.Truncated) text += std::string(", ") + LoadResString(StrCutShort);
  return text;
}

std::string DescribeSourceBriefly(const TSourceInfo& source) {
  std::string text = source.SourceFormat;
  // Mono gets no channel part; channel 2 of a stereo file reads "flac, ch 2".
  if (source.Channels > 1)
    text += source.Channel == ChannelMix ? std::string(", mix") : ", ch " + std::to_string(source.Channel);
  if (source.Truncated) text += std::string(", ") + LoadResString(StrCutShort);
  return text;
}
