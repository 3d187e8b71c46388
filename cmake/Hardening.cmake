# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds with (dpkg-buildflags, hardening=+all), also for
# builds made outside the package: position-independent executables, a stack
# protector, checked string and memory functions, and a read-only relocation
# table bound at start-up. The package build passes dpkg-buildflags' own flags;
# what they set already is not added twice. Sanitizer builds go without.
if(VELKOR_SANITIZE)
  return()
endif()
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_CXX_FLAGS MATCHES "-fstack-protector")
  add_compile_options(-fstack-protector-strong)
endif()
# The checked functions need the optimizer; a Debug build would only warn.
# Only for the programs' code: the top CMakeLists.txt drops it again for the
# tests and benchmarks, whose unchecked calls to system() are deliberate.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,now")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
