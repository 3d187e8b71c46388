// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a file for reading only when it is a regular file. fopen on a FIFO
// blocks until a writer appears, and a device or a folder holds no sound file,
// so the kind is checked on a descriptor opened without blocking.

#include <cstdio>
#include <string>

// The open stream, or null when the path cannot be opened or is not a regular file.
std::FILE* OpenRegularFile(const std::string& path);
