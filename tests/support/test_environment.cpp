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
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

struct TTestEnvironment {
  std::string SettingsPath;
  TTestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("LANGUAGE");
    setenv("LC_MESSAGES", "C", 1);
    const char* shared = std::getenv("VELKOR_INI");
    if (!shared || !*shared) return;
    SettingsPath = std::string(shared) + "." + std::to_string(::getpid());
    std::remove(SettingsPath.c_str());
    setenv("VELKOR_INI", SettingsPath.c_str(), 1);
  }
  ~TTestEnvironment() {
    if (!SettingsPath.empty()) std::remove(SettingsPath.c_str());
  }
};

const TTestEnvironment TestEnvironment;

}  // namespace
