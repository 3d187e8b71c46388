// SPDX-License-Identifier: GPL-3.0-or-later
// velkor-analyze as a German or French user runs it: its messages in the
// language the locale asks for (LANGUAGE before LC_ALL, LC_MESSAGES and LANG,
// English under C), its results byte for byte the same in every language.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_run.h"
#include "support/scratch_dir.h"
#include "support/sox_tone.h"

namespace {

// Runs the tool under exactly the locale variables `locale` sets.
TRun Analyze(const TScratchDir& dir, const std::string& locale, const std::string& args) {
  // `env -u` first removes the four variables of the test's own environment, so an empty `locale`
  // means that none is set. Both strings reach the shell unquoted: `locale` may hold several
  // assignments and `args` several words, but a path with a space would be split. The two output
  // streams go to separate files and can be compared on their own.
  return RunCollecting("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + locale + " " VELKOR_ANALYZE " " + args,
                       dir / "stdout", dir / "stderr");
}

class AnalyzeLanguageTest : public ::testing::Test {
 protected:
  // Must stay above Tone: members are initialised in the order they are declared, and Tone's
  // initialiser writes into this folder.
  TScratchDir Dir{"velkor-language"};
  // One channel, which is why the cases with `--channel 3` are refused and their messages give the
  // number of channels as 1.
  std::string Tone = SoxSynth(Dir / "tone.wav", 11025, 16, 1, "0.5 sine 1000");
};

TEST_F(AnalyzeLanguageTest, MessagesFollowTheLocale) {
  const std::string folder = Dir / "folder";
  ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
  struct TCase {
    const char* Locale;
    std::string Args;
    std::string Expected;  // the whole of standard error
  };
  // The folder cases check which variable wins. LANGUAGE=fr beats LANG=de_DE, LC_MESSAGES beats
  // LANG, and LC_ALL=C beats them both; under LANG=C even LANGUAGE=de is ignored and the text
  // stays English.
  const TCase cases[] = {
      {"LANG=de_DE.UTF-8", folder, "velkor-analyze: " + folder + ": ist ein Ordner (-r analysiert die Audiodateien darin)\n"},
      {"LANG=fr_FR.UTF-8", folder,
       "velkor-analyze: " + folder + ": est un dossier (-r analyse les fichiers audio qu'il contient)\n"},
      {"LANG=de_DE.UTF-8 LANGUAGE=fr", folder,
       "velkor-analyze: " + folder + ": est un dossier (-r analyse les fichiers audio qu'il contient)\n"},
      {"LANG=de_DE.UTF-8 LC_MESSAGES=fr_FR.UTF-8", folder,
       "velkor-analyze: " + folder + ": est un dossier (-r analyse les fichiers audio qu'il contient)\n"},
      {"LANG=C LANGUAGE=de", folder, "velkor-analyze: " + folder + ": is a folder (-r analyses the sound files in it)\n"},
      {"LANG=de_DE.UTF-8 LC_ALL=C", folder,
       "velkor-analyze: " + folder + ": is a folder (-r analyses the sound files in it)\n"},
      {"", folder, "velkor-analyze: " + folder + ": is a folder (-r analyses the sound files in it)\n"},
      // A text of the program's string table, with its numbers in place.
      {"LANG=de_DE.UTF-8", "--channel 3 " + Tone,
       "velkor-analyze: " + Tone + ": Kanal 3 ist nicht in der Datei; sie hat 1 Kanal/Kanäle.\n"},
      {"LANG=fr_FR.UTF-8", "--channel 3 " + Tone,
       "velkor-analyze: " + Tone + ": Le canal 3 n'existe pas dans le fichier ; il en a 1.\n"},
      {"LANG=fr_FR.UTF-8", "--fft 1000 " + Tone,
       "velkor-analyze: --fft doit valoir 128, 256, 512, 1024, 2048, 4096, 8192 ou 16384\nEssayez « velkor-analyze --help "
       "» pour plus d'informations.\n"},
      {"LANG=de_DE.UTF-8", "--frobnicate " + Tone,
       "velkor-analyze: unbekannte Option --frobnicate\n»velkor-analyze --help« liefert weitere Informationen.\n"},
  };
  for (const TCase& c : cases) {
    const TRun run = Analyze(Dir, c.Locale, c.Args);
    // The whole stream is compared, so an extra warning, for example about a missing locale, fails
    // the case too.
    EXPECT_EQ(run.Err, c.Expected) << c.Locale << " " << c.Args;
    EXPECT_NE(run.Exit, 0) << c.Locale << " " << c.Args;
  }
}

TEST_F(AnalyzeLanguageTest, ResultsAreTheSameInEveryLanguage) {
  // A second file with another rate and sample size, so each run reports on both an 8-bit and a
  // 16-bit sound.
  const std::string eight = SoxSynth(Dir / "eight.wav", 8000, 8, 1, "0.4 sine 440");
  // The empty string stands for the default report; the others cover each output form and one run
  // with changed analysis options.
  for (const std::string args : {"", "--json", "--spectrum", "--blocks", "--json --overlap 50 --window hanning"}) {
    const std::string files = args + " " + Tone + " " + eight;
    const TRun english = Analyze(Dir, "LANG=C", files);
    // The English run is the yardstick, so there is nothing to compare with if it fails.
    ASSERT_EQ(english.Exit, 0) << args << english.Err;
    for (const char* locale : {"LANG=de_DE.UTF-8", "LANG=fr_FR.UTF-8", "LC_ALL=de_DE.UTF-8"}) {
      const TRun translated = Analyze(Dir, locale, files);
      EXPECT_EQ(translated.Exit, 0) << locale << " " << args;
      // German and French write a decimal comma; a number formatted by the user's locale would
      // show up here as a difference.
      EXPECT_EQ(translated.Out, english.Out) << locale << " " << args;
    }
  }
}

}  // namespace
