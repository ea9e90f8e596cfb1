// Helpers for tests with several programs on one data folder: a forked
// worker with a pipe each way (turns are ordered through the pipes, never
// by sleeping), and the data folder opened as a program opens it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "storage/cbdataset.h"

namespace ks::test {

inline bool SendByte(int fd, char c = 'x') { return write(fd, &c, 1) == 1; }
inline char ReceiveByte(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : 0;
}

// A forked worker with a pipe each way. The body runs in the child with its
// own engine objects and returns the exit status (0 = all went well).
class Worker {
 public:
  explicit Worker(const std::function<int(Worker&)>& body) {
    if (pipe(to_child_) != 0 || pipe(to_parent_) != 0) std::abort();
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      close(to_child_[1]);
      close(to_parent_[0]);
      int status = 90;
      try {
        status = body(*this);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "worker: %s\n", e.what());
        status = 91;
      }
      _exit(status);
    }
    close(to_child_[0]);
    close(to_parent_[1]);
  }
  ~Worker() {
    if (pid_ > 0 && !waited_) {
      close(to_child_[1]);
      Wait();
    }
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // From the parent.
  bool Tell(char c = 'x') { return SendByte(to_child_[1], c); }
  char Hear() { return ReceiveByte(to_parent_[0]); }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }
  // From the child.
  bool Reply(char c = 'x') { return SendByte(to_parent_[1], c); }
  char Await() { return ReceiveByte(to_child_[0]); }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
  int to_child_[2];
  int to_parent_[2];
};

// The data folder as a program opens it: its own engine and database objects.
struct Program {
  TCBEngine engine;
  TCBDataBase db{&engine};
  explicit Program(const std::filesystem::path& folder) { db.SetDataPath(folder); }
  std::unique_ptr<TCBDataSet> Open(const std::string& table, const std::string& tag = {}) {
    auto ds = std::make_unique<TCBDataSet>(&db, table);
    ds->SetTableName(table);
    ds->SetIndexName(tag);
    ds->Open();
    return ds;
  }
};

}  // namespace ks::test
