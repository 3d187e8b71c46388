// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine_cores.h"

#include <dirent.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The kernel's count of runnable threads, the whole machine's.
int MachineRunnableThreads() {
  std::FILE* stat = std::fopen("/proc/stat", "r");
  if (!stat) return 0;
  char line[256];
  int running = 0;
  while (std::fgets(line, sizeof line, stat))
    if (std::sscanf(line, "procs_running %d", &running) == 1) break;
  std::fclose(stat);
  return running;
}

// This process's threads in state R: the state follows the name in
// parentheses, which may itself hold a parenthesis, so after the last one.
int OwnRunnableThreads() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  int running = 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = std::string("/proc/self/task/") + entry->d_name + "/stat";
    std::FILE* stat = std::fopen(path.c_str(), "r");
    if (!stat) continue;
    char line[512];
    if (std::fgets(line, sizeof line, stat)) {
      const char* close = std::strrchr(line, ')');
      if (close && close[1] == ' ' && close[2] == 'R') ++running;
    }
    std::fclose(stat);
  }
  closedir(tasks);
  return running;
}

}  // namespace

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int OthersRunnableThreads() {
  return std::max(0, MachineRunnableThreads() - OwnRunnableThreads());
}
