// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every test executable; sets up the process before main().
// - Windows render offscreen unless the caller chose a platform (also while
//   CTest lists the tests, which it does without the tests' environment).
// - CTest runs the cases of one executable as parallel processes, so each
//   process gets a settings file of its own next to the one the build named;
//   it is removed when the process ends.
// - The tests compare the written English messages, also under a German or
//   French locale: the programs they start keep English messages (the
//   translation tests choose their language themselves). Numbers and every
//   other category still follow the caller's locale.
// - Recordings keep journals in the user's state folder: each process gets
//   a state folder of its own, removed with it, so no test leaves one in
//   the home folder or finds another's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

struct TTestEnvironment {
  std::string SettingsPath;
  std::string StateFolder;
  TTestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("LANGUAGE");
    setenv("LC_MESSAGES", "C", 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "velkor-state-XXXXXX").string();
    if (const char* made = mkdtemp(pattern.data())) {
      StateFolder = made;
      setenv("XDG_STATE_HOME", made, 1);
    }
    const char* shared = std::getenv("VELKOR_INI");
    if (!shared || !*shared) return;
    SettingsPath = std::string(shared) + "." + std::to_string(::getpid());
    std::remove(SettingsPath.c_str());
    setenv("VELKOR_INI", SettingsPath.c_str(), 1);
  }
  ~TTestEnvironment() {
    if (!SettingsPath.empty()) std::remove(SettingsPath.c_str());
    std::error_code error;
    if (!StateFolder.empty()) std::filesystem::remove_all(StateFolder, error);
  }
};

const TTestEnvironment TestEnvironment;

}  // namespace
