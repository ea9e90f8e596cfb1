// The archive list prints with the templates of the kind's "Список"
// sub-folder named r<hex>a...; the document's own templates stay apart.
#include <gtest/gtest.h>

#include <fstream>

#include "documents/kinds.h"
#include "printing/docprint.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "support/tempdir.h"

namespace ks::test {
namespace {

// Creates any missing folders, then writes the smallest template the loader accepts, with the
// REPORTNAME directive inside an XML comment.
void WriteTemplate(const std::filesystem::path& file, const std::string& name) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- {$REPORTNAME " << name
                      << "} -->\n<report version=\"1\" title=\"x\"><page size=\"A4\"/></report>\n";
}

// Three files: a document template in the kind folder, a list template in its Список sub-folder,
// and a file with the list prefix placed outside Список. The list printer finds only the Список
// file; the document printer lists both files in the kind folder, the document template first.
TEST(ListTemplates, ComeFromTheListFolderWithTheListPrefix) {
  TempDir dir;
  KindRegistry kinds;
  RegisterDocumentKinds(kinds);
  // Kind 40 is 28 in hex, which is why the files below are named r28d... and r28a....
  const DocKind& schet = *kinds.ByType(40);
  const std::filesystem::path folder = dir.path() / schet.full_caption;
  WriteTemplate(folder / "r28d0001.ksr", "Счет");
  WriteTemplate(folder / "Список" / "r28a0001.ksr", "Реестр счетов");
  WriteTemplate(folder / "r28a0003.ksr", "Список не на месте");

  TdtmReports module;
  RegisterPrintDevices(module);
  module.shipped_templates = dir.path();
  ScopedReports scoped(module);
  KindSettings settings;
  // The last argument selects the list templates when true and the document's own templates when
  // false, as the two checks below show.
  TksDocPrint list(schet, settings, true);
  list.RefreshTemplates();
  ASSERT_EQ(list.Templates().entries.size(), 1u);
  EXPECT_EQ(std::filesystem::path(list.Templates().entries[0].path), folder / "Список" / "r28a0001.ksr");
  TksDocPrint document(schet, settings, false);
  document.RefreshTemplates();
  ASSERT_EQ(document.Templates().entries.size(), 2u);  // the stray list file by its file name
  EXPECT_EQ(std::filesystem::path(document.Templates().entries[0].path), folder / "r28d0001.ksr");
}

}  // namespace
}  // namespace ks::test
