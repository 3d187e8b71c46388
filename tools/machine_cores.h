// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cores this process may use, and how many threads want cores now.

// The cores of this process's affinity mask (at least 1): the threads a run
// starts when no --jobs is given.
int UsableCores();

// Threads the whole machine could run at this moment, this one included
// (the kernel's procs_running); 0 when it cannot be told.
int RunnableThreads();
