// Linked into every test executable. CTest runs the cases of one executable as
// parallel processes, so each process gets a settings file of its own next to
// the one the build named; it is removed when the process ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

struct TPrivateSettingsFile {
  std::string Path;
  TPrivateSettingsFile() {
    const char* shared = std::getenv("VELKOR_INI");
    if (!shared || !*shared) return;
    Path = std::string(shared) + "." + std::to_string(::getpid());
    std::remove(Path.c_str());
    setenv("VELKOR_INI", Path.c_str(), 1);
  }
  ~TPrivateSettingsFile() {
    if (!Path.empty()) std::remove(Path.c_str());
  }
};

const TPrivateSettingsFile PrivateSettingsFile;

}  // namespace
