// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cores this process may use, and how many threads of others want cores now.

// The cores of this process's affinity mask (at least 1): the threads a run
// starts when no --jobs is given.
int UsableCores();

// Threads of other processes that could run at this moment (the kernel's
// procs_running less this process's running threads); 0 when it cannot be told.
int OthersRunnableThreads();
