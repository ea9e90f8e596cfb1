// Two programs on one data folder: a document that the other program holds
// stays after "Удалить" and after "Удалить все", with the message, and
// goes once it is released. Pipes order the turns; nothing waits on time.
#include <memory>

#include "archive/archivedelete.h"
#include "archive/archivefolder.h"
#include "archive/tablecursor.h"
#include "archivefixture.h"
#include "base/errors.h"
#include "storage/identifiers.h"
#include "storage/process_fixture.h"
#include "storage/upgrade.h"

namespace ks::test {
namespace {

// The program's data modules on an existing folder, with its delete rules.
struct Opened {
  explicit Opened(const std::filesystem::path& folder) {
    modules.main.dtbDocumentor.SetDataPath(folder);
    modules.OpenAll();
    TCBDataSet& counters = modules.main.cbtLines();
    for (auto* set : {&modules.main.tables, &modules.find.tables})
      for (const auto& ds : set->datasets())
        ds->BeforePost = [&counters](TCBDataSet& d) { SetAutoIncBeforePost(counters, d); };
    InstallDeleteRules(modules.main.cbtDoc(), modules.find, "Удалить документ?",
                       "Документ не может быть удален");
  }
  ~Opened() { modules.CloseAll(); }
  TDataModules modules;
};

int64_t AddDoc(TDataModules& m, const std::string& number) {
  TCBDataSet& doc = m.main.cbtDoc();
  doc.Append();
  doc.FieldByName("FTYPE").SetAsInteger(kSchet);
  doc.FieldByName("STRNUM").SetAsString(number);
  doc.FieldByName("INTNUM").SetAsInteger(std::stoll(number));
  doc.FieldByName("FOLDER").SetAsInteger(0);
  doc.Post();
  return doc.FieldByName("UID").AsInteger();
}

bool Exists(TDataModules& m, int64_t uid) {
  auto doc = OpenTableCursor(m, "DOC", "probe", "IPRIMARY");
  return doc->FindKey(Key10(uid));
}

TEST(ArchiveProcesses, ADocumentAnotherProgramHoldsStaysWithTheMessage) {
  TempDir dir;
  KindRegistry kinds;
  RegisterDocumentKinds(kinds);
  int64_t first = 0, held = 0, last = 0;
  {
    TDataModules created;
    created.main.dtbDocumentor.SetDataPath(dir.path());
    CreateEmptyDatabase(created.main.dtbDocumentor);
  }
  {
    Opened o(dir.path());
    first = AddDoc(o.modules, "1");
    held = AddDoc(o.modules, "2");
    last = AddDoc(o.modules, "3");
  }
  // The other program, forked while this one has nothing open.
  Worker other([&](Worker& self) {
    Program program(dir.path());
    auto doc = program.Open("Doc.dbf", "IPRIMARY");
    if (!doc->FindKey(Key10(held)) || !doc->LockRecord()) return 1;
    self.Reply('h');
    return self.Await() == 'r' ? 0 : 2;
  });
  ASSERT_EQ(other.Hear(), 'h');

  ScriptedUI ui;
  ScopedUI scoped(ui);
  {
    Opened o(dir.path());
    try {
      DeleteArchiveDocument(o.modules, held);
      ADD_FAILURE() << "deleted a held document";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Документ открыт другим пользователем");
    }
    EXPECT_TRUE(ui.shown.empty());  // refused before any question

    ArchiveFolder folder(o.modules, *kinds.ByType(kSchet), kDocumentsFolder, 1);
    const DeleteAllResult r = DeleteAllCommand(o.modules, folder);
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(r.stopped_at, held);
    EXPECT_EQ(r.message, "Документ открыт другим пользователем (документ № 2)");
    EXPECT_TRUE(ui.WasShown(r.message));
    EXPECT_EQ(folder.CurrentUid(), held);
    EXPECT_FALSE(Exists(o.modules, first));
    EXPECT_TRUE(Exists(o.modules, held));
    EXPECT_TRUE(Exists(o.modules, last));
    EXPECT_TRUE(DeletePromptsEnabled());
  }
  ASSERT_TRUE(other.Tell('r'));
  EXPECT_EQ(other.Wait(), 0);

  Opened o(dir.path());
  EXPECT_TRUE(DeleteArchiveDocument(o.modules, held));
  EXPECT_FALSE(Exists(o.modules, held));
}

}  // namespace
}  // namespace ks::test
