// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/profile_file.h"
#include "support/scratch_dir.h"
#include "settings/display_options.h"

namespace {

// The tests write display options to a settings file in a scratch folder and load them again, to
// pin down defaults, ranges and rounding. Some go through SaveDisplayOptions; others write raw
// text with WriteProfileString, as a user with an editor could. ReadAll gives the stored text
// itself, for checks that must not depend on the loader.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DisplayOptions, MissingFileGivesEverythingOff) {
  TScratchDir dir;
  const TDisplayOptions options = LoadDisplayOptions(dir / "none.ini");
  EXPECT_FALSE(options.MapsFrequencies());
  for (int16_t flag : {options.LogFrequency, options.FitToWindow, options.MarkerLevels, options.BarReadout,
                       options.PeakHold, options.ColourMap})
    EXPECT_EQ(flag, 0);
  EXPECT_TRUE(options.Band().Whole());
}

TEST(DisplayOptions, KeptInTheirOwnSectionBesideTheOthers) {
  TScratchDir dir;
  const std::string path = dir / "velkor.ini";
  // A foreign section is put there first; the last check of this test shows that saving the
  // display options left it alone.
  WriteProfileString("Settings", "fft_size", "1024", path);
  TDisplayOptions options;
  options.LogFrequency = 1;
  options.PeakHold = 1;
  options.ColourMap = 1;
  options.BandLowHz = 100;
  options.BandHighHz = 4000;
  ASSERT_TRUE(SaveDisplayOptions(options, path));
  const TDisplayOptions back = LoadDisplayOptions(path);
  EXPECT_EQ(back.LogFrequency, 1);
  EXPECT_EQ(back.FitToWindow, 0);
  EXPECT_EQ(back.PeakHold, 1);
  EXPECT_EQ(back.ColourMap, 1);
  EXPECT_EQ(back.BandLowHz, 100);
  EXPECT_EQ(back.BandHighHz, 4000);
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("[Display]"), std::string::npos);
  // Looks at the text itself, since a key misspelt alike in saving and loading would still survive
  // the round trip.
  EXPECT_NE(text.find("LogFrequency=1"), std::string::npos);
  EXPECT_EQ(ReadProfileString("Settings", "fft_size", "", 10, path), "1024");
}

TEST(DisplayOptions, HandEditedValuesAreBroughtIntoRange) {
  TScratchDir dir;
  const std::string path = dir / "velkor.ini";
  const struct {
    const char* Key;
    const char* Text;
  } keys[] = {{"LogFrequency", "7"}, {"PeakHold", "-1"}, {"BandLowHz", "-40"}, {"BandHighHz", "9999999"}, {"ColourMap", "x"}};
  // Goes past SaveDisplayOptions, so the raw text reaches the loader unchanged.
  for (const auto& k : keys) WriteProfileString(DisplaySection, k.Key, k.Text, path);
  const TDisplayOptions options = LoadDisplayOptions(path);
  // Flags are clamped to 0..1 here: 7 becomes 1 and -1 becomes 0. The [Analysis] flags of the main
  // settings differ, as -1 turns those on.
  EXPECT_EQ(options.LogFrequency, 1);
  EXPECT_EQ(options.PeakHold, 0);
  EXPECT_EQ(options.BandLowHz, 0);
  // 9999999 is cut to the upper limit of 500000 Hz.
  EXPECT_EQ(options.BandHighHz, 500000);
  // Text without a leading number counts as 0.
  EXPECT_EQ(options.ColourMap, 0);
}

TEST(DisplayOptions, BandIsStoredInTheNearestWholeHertz) {
  TDisplayOptions options;
  options.SetBand({99.4, 1000.6});
  // 99.4 goes down to 99 and 1000.6 up to 1001; plain truncation would give 1000 for the upper
  // edge.
  EXPECT_EQ(options.BandLowHz, 99);
  EXPECT_EQ(options.BandHighHz, 1001);
  EXPECT_TRUE(options.MapsFrequencies());
  // An empty band stands for the whole range, so no frequency mapping is left.
  options.SetBand({});
  EXPECT_FALSE(options.MapsFrequencies());
}

}  // namespace
