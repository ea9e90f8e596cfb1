// A crash harness: an operation runs in a forked worker whose engine change
// hook (every write, truncate and rename) ends the process at a chosen
// call, counted from the operation's own calls. A first run counts them;
// then the operation is cut at each one in turn on a fresh copy of the
// data, and the caller checks what the next open finds.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <vector>

#include "storage/engine/file.h"

namespace ks::test {

inline constexpr int kKilledStatus = 77;

struct CrashRun {
  bool killed = false;    // ended at the chosen change
  bool finished = false;  // ran to its end (exit 0)
  int changes = 0;        // changes made (when it finished)
  int status = 0;         // exit status of the worker
};

namespace crash_detail {
inline int& KillAt() {
  static int n = 0;
  return n;
}
inline int& Seen() {
  static int n = 0;
  return n;
}
inline void Hook() {
  if (++Seen() == KillAt()) _exit(kKilledStatus);
}
}  // namespace crash_detail

// Runs prepare() and then operation() in a forked worker; the worker ends
// at the operation's kill_at-th change (0: never). The parent must hold
// none of the data's files open.
inline CrashRun RunKilledAt(int kill_at, const std::function<void()>& prepare,
                            const std::function<void()>& operation) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    close(fds[0]);
    int status = 0;
    try {
      prepare();
      crash_detail::KillAt() = kill_at;
      crash_detail::Seen() = 0;
      engine::SetChangeHook(&crash_detail::Hook);
      operation();
      engine::SetChangeHook(nullptr);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "crash worker: %s\n", e.what());
      status = 91;
    }
    const int seen = crash_detail::Seen();
    if (write(fds[1], &seen, sizeof seen) != sizeof seen) status = 92;
    _exit(status);
  }
  close(fds[1]);
  CrashRun run;
  int seen = 0;
  const bool heard = read(fds[0], &seen, sizeof seen) == sizeof seen;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  run.killed = run.status == kKilledStatus;
  run.finished = run.status == 0 && heard;
  run.changes = heard ? seen : 0;
  return run;
}

// Copies a folder's files over another's (which is emptied first).
inline void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// The changes to cut at among `changes`: every one when there are at most
// `limit` (0: no limit), else `limit` of them spread evenly, the first and
// the last among them.
inline std::vector<int> KillPoints(int changes, int limit) {
  std::vector<int> points;
  if (limit <= 0 || changes <= limit) {
    for (int n = 1; n <= changes; ++n) points.push_back(n);
    return points;
  }
  for (int i = 0; i < limit; ++i) {
    const int n = 1 + static_cast<int>(static_cast<long long>(i) * (changes - 1) / (limit - 1));
    if (points.empty() || points.back() != n) points.push_back(n);
  }
  return points;
}

// Cuts the operation at each of its changes in turn (at most `limit` of
// them, see KillPoints): restore() puts the data back as it was before,
// verify(n, run) checks the data after the cut at change n (n = 0: the run
// to the end). Returns the number of changes.
inline int CutAtEveryChange(const std::function<void()>& restore, const std::function<void()>& prepare,
                            const std::function<void()>& operation,
                            const std::function<void(int, const CrashRun&)>& verify, int limit = 0) {
  restore();
  const CrashRun full = RunKilledAt(0, prepare, operation);
  EXPECT_TRUE(full.finished) << "status " << full.status;
  EXPECT_GT(full.changes, 0);
  verify(0, full);
  for (int n : KillPoints(full.changes, limit)) {
    SCOPED_TRACE("cut at change " + std::to_string(n) + " of " + std::to_string(full.changes));
    restore();
    const CrashRun run = RunKilledAt(n, prepare, operation);
    EXPECT_TRUE(run.killed) << "status " << run.status;
    verify(n, run);
    if (::testing::Test::HasFatalFailure()) break;
  }
  return full.changes;
}

}  // namespace ks::test
