// Two programs on one index: a forked child changes the tree between the
// parent's steps (splitting the pages the parent has cached and removing
// the entry under its position) and the parent, after BeginRead, walks on
// in the new order. The parent writes too, so the child must notice the
// parent's changes before its own. Pipes order the turns.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "cdx_fixture.h"

namespace ks::test {
namespace {

using Model = std::set<std::pair<std::string, uint32_t>>;

std::string Key(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%06d", n);
  return Pad(buffer, 8);
}

// The child's changes in one round, applied to the tag or to the model.
template <class Insert, class Remove>
void ChildRound(int round, Insert insert, Remove remove) {
  std::mt19937 rng(uint32_t(round) + 1);
  for (int i = 0; i < 400; ++i) insert(Key(int(rng() % 1500) * 2 + 1), uint32_t(100000 + round * 1000 + i));
  // Removes around the parent's walk, its current entry among them.
  for (int n = round * 30; n < round * 30 + 80; ++n) remove(Key(n * 2), uint32_t(n + 1));
}

template <class Insert>
void ParentRound(int round, Insert insert) {
  for (int i = 0; i < 50; ++i) insert(Key(5000 + round * 50 + i), uint32_t(900000 + round * 100 + i));
}

bool Send(int fd) { return write(fd, "x", 1) == 1; }
bool Receive(int fd) {
  char c;
  return read(fd, &c, 1) == 1;
}

TEST(CdxProcesses, AWalkerSeesAnotherProgramsChangesAfterBeginRead) {
  constexpr int kRounds = 8;
  CdxFile f({CharTag("T", 8)});
  engine::CdxTag* tag = f.tag("T");
  Model model;
  f.Write([&] {
    for (int n = 0; n < 1500; ++n) {
      tag->Insert(Key(n * 2), uint32_t(n + 1));
      model.insert({Key(n * 2), uint32_t(n + 1)});
    }
  });

  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(to_child[1]);
    close(to_parent[0]);
    int code = 0;
    try {
      for (int round = 0; round < kRounds && code == 0; ++round) {
        if (!Receive(to_child[0])) _exit(2);
        f.index().BeginWrite();
        ChildRound(
            round, [&](const std::string& k, uint32_t r) { tag->Insert(k, r); },
            [&](const std::string& k, uint32_t r) { tag->Remove(k, r); });
        f.index().EndWrite();
        if (!Send(to_parent[1])) code = 3;
      }
    } catch (...) {
      code = 4;
    }
    _exit(code);
  }
  close(to_child[0]);
  close(to_parent[1]);

  engine::CdxPosition pos;
  f.index().BeginRead();
  ASSERT_TRUE(tag->First(pos));
  std::pair<std::string, uint32_t> at{pos.key, pos.recno};
  EXPECT_EQ(at, *model.begin());
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    for (int step = 0; step < 40; ++step) {
      auto want = model.upper_bound(at);
      ASSERT_NE(want, model.end());
      ASSERT_TRUE(tag->Next(pos));
      at = {pos.key, pos.recno};
      ASSERT_EQ(at, *want);
    }
    f.Write([&] {
      ParentRound(round, [&](const std::string& k, uint32_t r) {
        tag->Insert(k, r);
        model.insert({k, r});
      });
    });
    ASSERT_TRUE(Send(to_child[1]));
    ASSERT_TRUE(Receive(to_parent[0]));
    ChildRound(
        round,
        [&](const std::string& k, uint32_t r) {
          model.insert({k, r});
        },
        [&](const std::string& k, uint32_t r) {
          model.erase({k, r});
        });
    f.index().BeginRead();
    // One step back and forth from an entry that may be gone.
    engine::CdxPosition back = pos;
    auto before = model.lower_bound(at);
    ASSERT_NE(before, model.begin());
    ASSERT_TRUE(tag->Prev(back));
    EXPECT_EQ(std::make_pair(back.key, back.recno), *std::prev(before));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tag->CheckAndList(), CdxEntries(model.begin(), model.end()));
  f.Reopen();
  EXPECT_EQ(f.tag("T")->CheckAndList(), CdxEntries(model.begin(), model.end()));
}

}  // namespace
}  // namespace ks::test
