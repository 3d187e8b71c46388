// SPDX-License-Identifier: GPL-3.0-or-later
// A window placement saved on one screen comes back onto the available area
// of the screen the program starts on, whatever the scale factor: the real
// program on a 1600 x 1000 screen of the offscreen platform, started with
// Qt's scale factor set as a desktop sets it.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/program_run.h"
#include "support/scratch_dir.h"

namespace {

// The integer value of `key` in the settings file text, -1 when missing.
int Key(const std::string& ini, const std::string& key) {
  const std::string line = "\n" + key + "=";
  const size_t at = ini.find(line);
  return at == std::string::npos ? -1 : std::atoi(ini.c_str() + at + line.size());
}

TEST(ScaledScreenTest, ASavedPlacementComesBackOntoTheScreenAtEveryScale) {
  struct TCase {
    const char* Scale;
    int MainX, MainY, MainW, MainH;   // what is saved
    int ScreenW, ScreenH;             // the screen in the window's own (logical) pixels
  };
  const TCase cases[] = {
      {"1", 20, 20, 1560, 960, 1600, 1000},   // fits: stays as it was
      {"2", 20, 20, 1560, 960, 800, 500},     // twice the size in device pixels: brought back
      {"2", 700, 400, 600, 400, 800, 500},    // fits in size, but runs off the right and bottom
      {"1.25", 0, 0, 1560, 960, 1280, 800},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.Scale << ", saved " << c.MainW << "x" << c.MainH << " at "
                                    << c.MainX << "," << c.MainY);
    TScratchDir dir("velkor-scaled");
    {
      std::ofstream(dir / "screen.json")
          << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
          << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
      std::ofstream(dir / "velkor.ini") << "[Position]\nMainX=" << c.MainX << "\nMainY=" << c.MainY
                                        << "\nMainW=" << c.MainW << "\nMainH=" << c.MainH << "\n";
    }
    const std::string command = "env VELKOR_INI='" + (dir / "velkor.ini") + "' VELKOR_SOUND=sim VELKOR_EXIT_AFTER_MS=300"
                                " VELKOR_SCREENSHOT='" + (dir / "window.png") + "' QT_SCALE_FACTOR=" + c.Scale +
                                " QT_QPA_PLATFORM='offscreen:configfile=" + (dir / "screen.json") + "' '" VELKOR_PROGRAM
                                "' >'" + (dir / "out.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(dir / "out.txt");
    const std::string ini = ReadText(dir / "velkor.ini");
    const int x = Key(ini, "MainX"), y = Key(ini, "MainY"), w = Key(ini, "MainW"), h = Key(ini, "MainH");
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, c.ScreenW) << "saved " << w << " wide at " << x;
    EXPECT_LE(y + h, c.ScreenH) << "saved " << h << " high at " << y;
    if (c.MainX + c.MainW <= c.ScreenW && c.MainY + c.MainH <= c.ScreenH) {
      EXPECT_EQ(x, c.MainX);
      EXPECT_EQ(y, c.MainY);
      EXPECT_EQ(w, c.MainW) << "a placement that fits stays";
      EXPECT_EQ(h, c.MainH);
    } else {
      EXPECT_EQ(w, std::min(c.MainW, c.ScreenW)) << "as large as it was, as far as the screen allows";
    }
    // What the window drew, in device pixels, fits the screen's 1600 x 1000.
    const QImage picture(QString::fromStdString(dir / "window.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), 1600);
    EXPECT_LE(picture.height(), 1000);
  }
}

}  // namespace
