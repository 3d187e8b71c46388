// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the tests that use the private sound server of scripts/pulse.sh:
// whether it is there, a tone played into its null sink, and an event loop
// that ticks an analyzer like the GUI's run timer.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include <QCoreApplication>
#include <QThread>

// The server is set up by scripts/pulse.sh (and so by scripts/test.sh); without it the test is skipped.
#define VELKOR_REQUIRE_SOUND_SERVER()                                                            \
  do {                                                                                           \
    if (!std::getenv("PULSE_SERVER") || !std::getenv("VELKOR_PULSE_SINK"))                      \
      GTEST_SKIP() << "no private sound server: run under scripts/test.sh or scripts/pulse.sh"; \
  } while (0)

inline std::string PulseSink() { return std::getenv("VELKOR_PULSE_SINK") ? std::getenv("VELKOR_PULSE_SINK") : ""; }

// A sine tone played into the null sink by sox and a low-latency client (or
// any other shell command), until destroyed or played out.
class TTonePlayer {
 public:
  explicit TTonePlayer(int frequency, int seconds = 30)
      : TTonePlayer("exec sox -q -n -t raw -r 11025 -e signed -b 16 -c 1 - synth " + std::to_string(seconds) +
                    " sine " + std::to_string(frequency) + " vol 0.5 | pacat --latency-msec=20 --raw" +
                    " --rate=11025 --format=s16le --channels=1 --device=" + PulseSink()) {}
  explicit TTonePlayer(const std::string& command) {
    Pid = fork();
    if (Pid == 0) {
      setpgid(0, 0);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (Pid > 0) setpgid(Pid, Pid);
  }
  ~TTonePlayer() {
    if (Pid <= 0) return;
    kill(-Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
  }
  TTonePlayer(const TTonePlayer&) = delete;
  TTonePlayer& operator=(const TTonePlayer&) = delete;
  bool Started() const { return Pid > 0; }
  // True once the command has ended by itself.
  bool Finished() {
    if (Pid <= 0) return true;
    if (waitpid(Pid, nullptr, WNOHANG) != Pid) return false;
    Pid = -1;
    return true;
  }

 private:
  pid_t Pid = -1;
};

// Kills the private server as a crash would, and starts it again on the same
// socket (scripts/pulse.sh kill / revive). A test that kills it revives it.
inline bool ControlSoundServer(const std::string& what) {
  const std::string command = "bash " VELKOR_SOURCE_DIR "/scripts/pulse.sh " + what;
  return std::system(command.c_str()) == 0;
}
inline bool KillSoundServer() { return ControlSoundServer("kill"); }
inline bool ReviveSoundServer() { return ControlSoundServer("revive"); }
inline bool StallSoundServer() { return ControlSoundServer("stall"); }
inline bool ResumeSoundServer() { return ControlSoundServer("resume"); }

// Runs the event loop for `ms`, calling `tick` every 10 ms, or until `done` says so.
inline void PumpEvents(int ms, const std::function<void()>& tick = {}, const std::function<bool()>& done = {}) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (tick) tick();
    if (done && done()) return;
    QThread::msleep(10);
  }
}
