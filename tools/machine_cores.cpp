// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine_cores.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <thread>

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int RunnableThreads() {
  std::FILE* stat = std::fopen("/proc/stat", "r");
  if (!stat) return 0;
  char line[256];
  int running = 0;
  while (std::fgets(line, sizeof line, stat))
    if (std::sscanf(line, "procs_running %d", &running) == 1) break;
  std::fclose(stat);
  return running;
}
