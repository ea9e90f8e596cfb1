// Two programs on one data folder: forked workers run the document
// commands (or a frame) while this process runs others. Pipes order the
// turns; nothing waits on time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <streambuf>

#include "base/errors.h"
#include "base/userinterface.h"
#include "clifixture.h"
#include "storage/process_fixture.h"

namespace ks::test {
namespace {

// An output stream that writes straight to a descriptor.
class FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return ::write(fd_, &ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  int fd_;
};

// A line read from a descriptor (without its line break).
std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

class CliProcesses : public CliDocTest {
 protected:
  // `doc open UID` in a worker whose standard input is a pipe of ours; the
  // returned worker holds the document once its UID has been read here.
  std::unique_ptr<Worker> HoldInWorker(const std::string& uid) {
    if (pipe(stdin_) != 0 || pipe(stdout_) != 0) std::abort();
    auto worker = std::make_unique<Worker>([this, uid](Worker&) {
      ::close(stdin_[1]);
      ::close(stdout_[0]);
      ::dup2(stdin_[0], STDIN_FILENO);
      FdBuf buf(stdout_[1]);
      std::ostream out(&buf);
      std::ostringstream err;
      setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
      const int rc =
          RunCli({"--data", DataFolder().string(), "doc", "open", uid}, registry_, Exe(), out, err);
      if (rc != 0) std::fprintf(stderr, "worker: %s", err.str().c_str());
      return rc;
    });
    ::close(stdin_[0]);
    ::close(stdout_[1]);
    return worker;
  }
  // Ends the worker's standard input: `doc open` lets the document go.
  void Release() { ::close(stdin_[1]); }

  int stdin_[2] = {-1, -1};
  int stdout_[2] = {-1, -1};
};

TEST_F(CliProcesses, AShownDocumentIsRefusedToTheOtherProgram) {
  std::map<std::string, std::string> uids;
  for (const char* number : {"1", "2", "3"})
    uids[number] = Ok({"doc", "new", "TESTDOC", "--set", std::string("STRNUM=") + number});

  auto holder = HoldInWorker(uids["3"]);
  ASSERT_EQ(ReadLine(stdout_[0]), uids["3"]);

  const std::vector<std::string> refused[] = {
      {"doc", "open", uids["3"]},
      {"doc", "set", uids["3"], "--set", "NOTE=чужое"},
      {"doc", "delete", uids["3"]},
  };
  for (const auto& argv : refused) {
    const CliRun r = Run(argv);
    EXPECT_EQ(r.rc, 1) << ::testing::PrintToString(argv);
    EXPECT_EQ(r.err, "Документ открыт другим пользователем\n") << ::testing::PrintToString(argv);
  }
  EXPECT_TRUE(HasLine(Show(uids["3"]), "LOCKED=T"));
  EXPECT_TRUE(HasLine(Show(uids["3"]), "FVERSION=1"));
  EXPECT_TRUE(HasLine(Show(uids["2"]), "LOCKED=F"));
  EXPECT_NE(Run({"doc", "list", "TESTDOC"}).out.find(uids["3"] + "\t3\t15.03.2024\t\t\t0.00\t0.00\t0\t0\tT\n"),
            std::string::npos);

  // The other program's first activation opens the next lower number.
  {
    OpenedDatabase db;
    CliFrames frames(db);
    std::unique_ptr<TfmeDoc> frame = frames.Create(kTestDocType);
    frame->OpenInitial();
    EXPECT_EQ(std::to_string(frame->CurrentUid()), uids["2"]);
  }

  Release();
  EXPECT_EQ(holder->Wait(), 0);
  EXPECT_TRUE(HasLine(Show(uids["3"]), "LOCKED=F"));
  EXPECT_EQ(Ok({"doc", "set", uids["3"], "--set", "NOTE=теперь можно", "--answer", "existing"}), uids["3"]);
  EXPECT_EQ(Rows("DOC"), 3);
}

TEST_F(CliProcesses, TenProgramsNumberTenDocumentsApart) {
  constexpr int kPrograms = 10;
  Ok({"init"});
  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w < kPrograms; ++w)
    workers.push_back(std::make_unique<Worker>([this](Worker& self) {
      if (self.Await() != 'g') return 80;
      const CliRun r = Run({"doc", "new", "TESTDOC", "--next-number"});
      if (r.rc != 0) std::fprintf(stderr, "worker: %s", r.err.c_str());
      return r.rc;
    }));
  for (auto& w : workers) ASSERT_TRUE(w->Tell('g'));
  for (auto& w : workers) EXPECT_EQ(w->Wait(), 0);

  const CliRun list = Run({"doc", "list", "TESTDOC"});
  std::set<std::string> numbers;
  std::istringstream lines(list.out);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    const size_t from = line.find('\t') + 1;
    numbers.insert(line.substr(from, line.find('\t', from) - from));
  }
  EXPECT_EQ(numbers, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})) << list.out;
}

TEST_F(CliProcesses, TwoSavesOfOneNewNumberStoreOneRow) {
  Ok({"init"});
  for (const std::string number : {"42", "43", "44"}) {
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < 2; ++w)
      workers.push_back(std::make_unique<Worker>([this, number](Worker& self) {
        if (self.Await() != 'g') return 80;
        const CliRun r = Run({"doc", "new", "TESTDOC", "--set", "STRNUM=" + number});
        if (r.rc == 1 && r.err == "Документ уже существует\n") return 1;
        if (r.rc != 0) std::fprintf(stderr, "worker: %s", r.err.c_str());
        return r.rc == 0 ? 0 : 81;
      }));
    for (auto& w : workers) ASSERT_TRUE(w->Tell('g'));
    std::multiset<int> codes;
    for (auto& w : workers) codes.insert(w->Wait());
    EXPECT_EQ(codes, (std::multiset<int>{0, 1})) << number;
  }
  EXPECT_EQ(Rows("DOC"), 3);
}

TEST_F(CliProcesses, ARewriteAfterALapsedLockIsRefused) {
  const std::string uid = Ok({"doc", "new", "TESTDOC", "--set", "NOTE=первое"});
  // The first program opens the document and lets its lock go (as while
  // its archive window is shown); the other changes and saves it; the
  // first one's rewrite must not undo that.
  Worker first([this, uid](Worker& self) {
    ScriptedUI ui;
    ScopedUI scoped(ui);
    OpenedDatabase db;
    CliFrames frames(db);
    std::unique_ptr<TfmeDoc> frame = frames.Create(kTestDocType);
    frame->OpenDocument(std::stoll(uid));
    frame->ReleaseLock();
    if (!self.Reply('o') || self.Await() != 's') return 80;
    frame->SetValue("NOTE", Value("мое"));
    try {
      frame->SaveDocument(false);
      return 81;
    } catch (const Exception& e) {
      if (std::string(e.what()) != kDocumentChangedByOther) return 82;
    }
    // Nothing was written and the change is still there to keep.
    return frame->Modified() && frame->GetValue("NOTE") == Value("мое") ? 0 : 83;
  });
  ASSERT_EQ(first.Hear(), 'o');
  EXPECT_EQ(Ok({"doc", "set", uid, "--set", "NOTE=второе", "--answer", "existing"}), uid);
  ASSERT_TRUE(first.Tell('s'));
  EXPECT_EQ(first.Wait(), 0);
  const std::string shown = Show(uid);
  EXPECT_TRUE(HasLine(shown, "NOTE=второе")) << shown;
  EXPECT_TRUE(HasLine(shown, "FVERSION=2")) << shown;
  EXPECT_EQ(Rows("DOC"), 1);
}

}  // namespace
}  // namespace ks::test
