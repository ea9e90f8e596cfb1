// The files behind a dataset: table names are found in the data folder
// without regard to case and never outside it, new files follow the
// spelling of the ones they replace, and the engine's failures reach the
// program as the table layer's exceptions with their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/userinterface.h"
#include "dataset_fixture.h"
#include "process_fixture.h"
#include "storage/engine/codes.h"
#include "storage/openrepair.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

const std::vector<TCBFieldDef> kFields = {{"NAME", FieldType::String, 10}, {"NOTE", FieldType::Memo}};
const std::vector<engine::TagDef> kTags = {{"NAME", "UPPER(NAME)", "", false, false}};

// A data folder inside a work folder, so that a name leading out of the
// data folder has somewhere to go.
class TableFiles : public ::testing::Test {
 protected:
  TableFiles() : db_(&engine_) {
    fs::create_directory(data());
    db_.SetDataPath(data());
  }

  fs::path data() const { return work_ / "data"; }

  std::unique_ptr<TCBDataSet> DataSet(const std::string& table) {
    auto ds = std::make_unique<TCBDataSet>(&db_, table);
    ds->SetTableName(table);
    return ds;
  }
  void Create(const std::string& table) {
    auto ds = DataSet(table);
    ds->FieldDefs = kFields;
    ds->TagDefs = kTags;
    ds->CreateTable();
  }
  std::unique_ptr<TCBDataSet> Open(const std::string& table, const std::string& tag = {}) {
    auto ds = DataSet(table);
    ds->SetIndexName(tag);
    ds->Open();
    return ds;
  }
  void AddRow(const std::string& table, const std::string& name) {
    auto ds = Open(table);
    ds->Append();
    ds->FieldByName("NAME").SetAsString(name);
    ds->FieldByName("NOTE").SetAsString("о " + name);
    ds->Post();
  }
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }
  bool Registered(const TCBDataSet& ds) const {
    return std::find(db_.tables().begin(), db_.tables().end(), &ds) != db_.tables().end();
  }

  TempDir work_;
  TCBEngine engine_;
  TCBDataBase db_;
};

// ---- Names without regard to case ------------------------------------------------------

TEST_F(TableFiles, ATableIsFoundWhateverTheCaseOfItsFiles) {
  Create("DOC.DBF");
  AddRow("DOC.DBF", "Первая");
  // Index and memo files spelled otherwise than the table are still its own.
  fs::rename(data() / "DOC.CDX", data() / "doc.cdx");
  fs::rename(data() / "DOC.FPT", data() / "Doc.Fpt");
  for (const char* name : {"DOC.DBF", "doc.dbf", "Doc.Dbf"}) {
    SCOPED_TRACE(name);
    auto ds = Open(name, "name");
    EXPECT_EQ(ds->FileName(), data() / "DOC.DBF");
    EXPECT_TRUE(ds->FindKey("ПЕРВ"));
    EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "о Первая");
  }
  EXPECT_EQ(Names(data()), (std::set<std::string>{"DOC.DBF", "doc.cdx", "Doc.Fpt"}));
}

// Two table objects that name one file differently are one table to the
// lock registry.
TEST_F(TableFiles, TwoSpellingsOfOneTableShareItsLocks) {
  Create("DOC.DBF");
  AddRow("DOC.DBF", "Первая");
  auto upper = Open("DOC.DBF");
  auto lower = Open("doc.dbf");
  TCBDataBase dotted(&engine_);  // the same folder reached through "."
  dotted.SetDataPath(data() / ".");
  TCBDataSet other(&dotted, "other");
  other.SetTableName("Doc.dbf");
  other.Open();
  ASSERT_TRUE(upper->LockRecord());
  EXPECT_TRUE(lower->IsLockedHere());
  EXPECT_TRUE(other.IsLockedHere());
  EXPECT_FALSE(upper->IsLockedHere());
  upper->UnlockAll();
  EXPECT_FALSE(lower->IsLockedHere());
  EXPECT_FALSE(other.IsLockedHere());
}

TEST_F(TableFiles, ANameThatWouldLeaveTheDataFolderIsRefused) {
  Create("DOC.DBF");
  fs::create_directory(data() / "sub");
  fs::copy_file(data() / "DOC.DBF", data() / "sub" / "DOC.DBF");
  fs::copy_file(data() / "DOC.DBF", work_ / "x.dbf");
  const auto work_before = Names(work_.path());
  const auto data_before = Names(data());
  const std::string names[] = {
      "../x.dbf",
      "..",
      ".",
      "./DOC.DBF",
      "sub/DOC.DBF",
      "sub\\DOC.DBF",
      "..\\x.dbf",
      "DOC.DBF/",
      (work_ / "x.dbf").string(),
      (data() / "DOC.DBF").string(),
      "data/../DOC.DBF",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string refusal = "Недопустимое имя таблицы: " + name;
    auto ds = DataSet(name);
    try {
      ds->Open();
      ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.what(), refusal);
    }
    EXPECT_FALSE(ds->Active());
    EXPECT_FALSE(Registered(*ds));
    ds->FieldDefs = kFields;
    ds->TagDefs = kTags;
    try {
      ds->CreateTable();
      ADD_FAILURE() << "created";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.what(), refusal);
    }
    EXPECT_THROW(ds->CreateIndex(), EDatabaseError);
  }
  EXPECT_EQ(Names(work_.path()), work_before);
  EXPECT_EQ(Names(data()), data_before);
}

// Two files that differ only in case leave it open which one is the table:
// the error names both, and nothing is opened or written.
TEST_F(TableFiles, FilesThatDifferOnlyInCaseAreAnErrorNamingBoth) {
  struct Case {
    const char* twin;   // a second spelling of one of the table's files
    const char* first;  // the file it doubles
  } cases[] = {{"doc.dbf", "DOC.DBF"}, {"doc.cdx", "DOC.CDX"}, {"Doc.fpt", "DOC.FPT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twin);
    for (const auto& e : fs::directory_iterator(data())) fs::remove(e.path());
    Create("DOC.DBF");
    AddRow("DOC.DBF", "Первая");
    fs::copy_file(data() / c.first, data() / c.twin);
    const auto before = Names(data());
    const std::string dbf = ReadFile(data() / "DOC.DBF");
    auto expect_both_named = [&](const std::function<void()>& f) {
      try {
        f();
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find((data() / c.first).string()), std::string::npos) << text;
        EXPECT_NE(text.find((data() / c.twin).string()), std::string::npos) << text;
      }
    };
    for (const char* name : {"DOC.DBF", "doc.dbf"}) {
      auto ds = DataSet(name);
      expect_both_named([&] { ds->Open(); });
      EXPECT_FALSE(ds->Active());
      EXPECT_FALSE(Registered(*ds));
      ds->FieldDefs = kFields;
      ds->TagDefs = kTags;
      expect_both_named([&] { ds->CreateTable(); });
    }
    EXPECT_EQ(Names(data()), before);
    EXPECT_EQ(ReadFile(data() / "DOC.DBF"), dbf);
  }
}

// A table created over an existing one keeps the spelling of its files; a
// new table's files follow the case of the name it is given.
TEST_F(TableFiles, NewFilesKeepTheSpellingOfTheFilesTheyReplace) {
  Create("DOC.DBF");
  AddRow("DOC.DBF", "Первая");
  fs::rename(data() / "DOC.DBF", data() / "Doc.Dbf");
  fs::rename(data() / "DOC.CDX", data() / "doc.CDX");
  for (const char* name : {"doc.dbf", "DOC.DBF"}) {
    Create(name);
    EXPECT_EQ(Names(data()), (std::set<std::string>{"Doc.Dbf", "doc.CDX", "DOC.FPT"}));
    EXPECT_EQ(Open(name)->RecordCount(), 0u);
  }
  auto ds = DataSet("doc.dbf");
  ds->TagDefs = kTags;
  ds->CreateIndex();
  EXPECT_EQ(Names(data()), (std::set<std::string>{"Doc.Dbf", "doc.CDX", "DOC.FPT"}));

  Create("new.dbf");
  Create("NEW2.DBF");
  EXPECT_EQ(Names(data()), (std::set<std::string>{"Doc.Dbf", "doc.CDX", "DOC.FPT", "new.dbf", "new.cdx",
                                                  "new.fpt", "NEW2.DBF", "NEW2.CDX", "NEW2.FPT"}));
  AddRow("NEW.DBF", "Вторая");
  auto reopened = Open("New.Dbf", "NAME");
  EXPECT_TRUE(reopened->FindKey("ВТОР"));
  EXPECT_EQ(reopened->FieldByName("NOTE").AsString(), "о Вторая");
}

// ---- Engine errors ---------------------------------------------------------------------------------

// Each failure of opening a table, with the fixture that provokes it: the
// exception class, the engine's code and the message, and the dataset stays
// closed and unregistered.
TEST_F(TableFiles, OpeningFailuresGiveTheEngineErrors) {
  enum class Kind { OpenTable, OpenIndex, OpenFile, ReadFile };
  const fs::path dbf = data() / "DOC.DBF";
  struct Case {
    const char* title;
    std::function<void()> spoil;
    Kind kind;
    int code;
    std::string message;
  } cases[] = {
      {"no table", [&] { fs::remove(dbf); }, Kind::OpenTable, engine::kErrNotFound,
       "DataBase File " + dbf.string() + " not found."},
      {"no index", [&] { fs::remove(data() / "DOC.CDX"); }, Kind::OpenIndex, engine::kErrNotFound,
       "Index File " + (data() / "DOC.CDX").string() + " not found."},
      {"table file cannot be opened",
       [&] {
         fs::remove(dbf);
         fs::create_directory(dbf);
       },
       Kind::OpenFile, engine::kErrOpen,
       "Ошибка открытия файла " + dbf.string() + ": " + std::strerror(EISDIR)},
      {"memo file cannot be opened",
       [&] {
         fs::remove(data() / "DOC.FPT");
         fs::create_directory(data() / "DOC.FPT");
       },
       Kind::OpenFile, engine::kErrOpen,
       "Ошибка открытия файла " + (data() / "DOC.FPT").string() + ": " + std::strerror(EISDIR)},
      {"memo file missing", [&] { fs::remove(data() / "DOC.FPT"); }, Kind::OpenFile, engine::kErrOpen,
       "Ошибка открытия файла " + (data() / "DOC.FPT").string() + ": " + std::strerror(ENOENT)},
      {"header of another kind",
       [&] {
         std::string bytes = ReadFile(dbf);
         bytes[0] = '\x7F';
         WriteFile(dbf, bytes);
       },
       Kind::ReadFile, engine::kErrRead,
       "Ошибка чтения файла " + dbf.string() + ": неизвестная версия таблицы"},
      {"header cut short", [&] { WriteFile(dbf, ReadFile(dbf).substr(0, 20)); }, Kind::ReadFile,
       engine::kErrRead, "Ошибка чтения файла " + dbf.string() + ": файл короче заголовка таблицы"},
      {"field list without its end",
       [&] {
         std::string bytes = ReadFile(dbf);
         bytes[10] = '\x02';  // a record width the fields do not add up to
         WriteFile(dbf, bytes);
       },
       Kind::ReadFile, engine::kErrRead,
       "Ошибка чтения файла " + dbf.string() + ": длина записи не равна сумме длин полей"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    for (const auto& e : fs::directory_iterator(data())) fs::remove_all(e.path());
    Create("DOC.DBF");
    AddRow("DOC.DBF", "Первая");
    c.spoil();
    auto ds = DataSet("DOC.DBF");
    try {
      ds->Open();
      ADD_FAILURE() << "opened";
    } catch (const EcbException& e) {
      const bool right_class[] = {
          dynamic_cast<const ECBOpenTable*>(&e) != nullptr, dynamic_cast<const ECBOpenIndex*>(&e) != nullptr,
          dynamic_cast<const ECBOpenFile*>(&e) != nullptr, dynamic_cast<const ECBReadFile*>(&e) != nullptr};
      EXPECT_TRUE(right_class[static_cast<int>(c.kind)]);
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_FALSE(ds->Active());
    EXPECT_FALSE(Registered(*ds));
  }
}

// An object of the program that fails to open a table (here: its index is
// gone) gives back only its own hold of the table: the object that has it
// open still keeps other programs from taking it to themselves.
TEST_F(TableFiles, AFailedOpenLeavesTheTableInUseByTheOpenObject) {
  Create("DOC.DBF");
  auto open = Open("DOC.DBF");
  fs::remove(data() / "DOC.CDX");
  EXPECT_THROW(Open("DOC.DBF"), ECBOpenIndex);
  const fs::path dbf = data() / "DOC.DBF";
  Worker other([&](Worker&) {
    engine::OpenOptions options;
    options.open_index = false;
    options.exclusive = true;
    try {
      engine::Table::Open(dbf, options);
      return 1;  // took a table another program has open
    } catch (const EcbException& e) {
      return e.code() == engine::kErrInUse ? 0 : 2;
    }
  });
  EXPECT_EQ(other.Wait(), 0);
}

// The program's open wrapper shows a table that cannot be found in an error
// box and passes the error on.
TEST_F(TableFiles, OpenWithRepairReportsAMissingTable) {
  ScriptedUI ui;
  ScopedUI scoped(ui);
  auto ds = DataSet("NONE.DBF");
  EXPECT_THROW(OpenWithRepair(*ds), ECBOpenTable);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "Ошибка открытия таблицы NONE.DBF");
  EXPECT_EQ(ui.shown[0].kind, MessageKind::Error);
}

// Replacing a table or building its index needs the table to itself: while
// another program has it open both are refused with the engine's code (in
// the layer's wording for the index) and the files stay as they were.
TEST_F(TableFiles, ATableInUseIsNeitherReplacedNorReindexed) {
  Create("DOC.DBF");
  AddRow("DOC.DBF", "Первая");
  const std::set<std::string> files = {"DOC.DBF", "DOC.CDX", "DOC.FPT"};
  std::map<std::string, std::string> before;
  for (const std::string& f : files) before[f] = ReadFile(data() / f);
  const fs::path folder = data();
  Worker user([&](Worker& self) {
    Program program(folder);
    auto ds = program.Open("DOC.DBF", "NAME");
    if (!self.Reply('o') || self.Await() != 'c') return 2;
    ds->Refresh();
    return ds->FindKey("ПЕРВАЯ") && ds->FieldByName("NOTE").AsString() == "о Первая" ? 0 : 3;
  });
  ASSERT_EQ(user.Hear(), 'o');
  auto ds = DataSet("DOC.DBF");
  ds->FieldDefs = kFields;
  ds->TagDefs = kTags;
  try {
    ds->CreateTable();
    ADD_FAILURE() << "replaced a table in use";
  } catch (const EcbException& e) {
    EXPECT_STREQ(e.what(), "Невозможно открыть в эксклюзивном режиме");
    EXPECT_EQ(e.code(), engine::kErrInUse);
  }
  try {
    ds->CreateIndex();
    ADD_FAILURE() << "rebuilt an index in use";
  } catch (const EcbException& e) {
    // The engine's cause, not a bare code.
    EXPECT_STREQ(e.what(),
                 "Не удалось построить индекс таблицы DOC.DBF: Невозможно открыть в эксклюзивном режиме "
                 "(CodeBase error \"-69\")");
    EXPECT_EQ(e.code(), engine::kErrInUse);
  }
  for (const std::string& f : files) EXPECT_EQ(ReadFile(data() / f), before[f]) << f;
  ASSERT_TRUE(user.Tell('c'));
  EXPECT_EQ(user.Wait(), 0);
  ds->CreateIndex();
  EXPECT_TRUE(Open("DOC.DBF", "NAME")->FindKey("ПЕРВАЯ"));
  ds->CreateTable();
  EXPECT_EQ(Open("DOC.DBF")->RecordCount(), 0u);
}

}  // namespace
}  // namespace ks::test
