// Deleting a stored document: its references and budget lines go with it,
// and a document another frame shows is not deleted.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "documents/docbinding.h"
#include "framefixture.h"
#include "frames/docdelete.h"
#include "storage/deletecheck.h"

namespace ks::test {
namespace {

class Delete : public FrameTest {};

TEST_F(Delete, ReferencesGoWithTheDocumentAndAHeldOneStays) {
  // The rules the program's data folder opens with (details go with a row).
  InstallDeleteRules(data_.modules().main.cbtDoc(), data_.modules().find, "Удалить документ?",
                     "Документ не может быть удален");
  const int64_t agent = AddFirm("Агент");
  auto frame = NewFrame();
  frame->NewDocument();
  frame->SetValue("EXT$AGENT", Value(agent));
  frame->SaveCommand();
  const int64_t held = frame->CurrentUid();
  frame->NewDocument();
  frame->SetNumber("2");
  frame->SetValue("EXT$AGENT", Value(agent));
  frame->BudgetLines() = {{.glava = "182", .formed = "182 1 01"}};
  frame->SaveCommand();
  const int64_t free = frame->CurrentUid();
  frame->OpenDocument(held);

  TCBDataSet& extref = *data_.modules().main.tables.ByName("cbtExtRef");
  try {
    DeleteDocument(data_.modules(), held);
    FAIL() << "a held document was deleted";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), kDocumentHeld);
  }
  EXPECT_EQ(DocCount(), 2);
  EXPECT_EQ(ReadExtRef(extref, held, "AGENT"), Value(agent));

  TCBDataSet& paycode = *data_.modules().main.tables.ByName("cbtPayCode");
  EXPECT_EQ(ReadBudgetLines(paycode, free).size(), 1u);
  EXPECT_TRUE(DeleteDocument(data_.modules(), free));
  EXPECT_EQ(DocCount(), 1);
  EXPECT_TRUE(ReadBudgetLines(paycode, free).empty());  // its details went with it
  EXPECT_TRUE(ReadExtRef(extref, free, "AGENT").IsNull());
  EXPECT_EQ(ReadExtRef(extref, held, "AGENT"), Value(agent));
  EXPECT_THROW(DeleteDocument(data_.modules(), free), Exception);
}

}  // namespace
}  // namespace ks::test
