// Text templates of a kind's field (TMPLT): listing, adding, editing,
// choosing and deleting; a field's range never reaches a longer name.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "frames/texttemplates.h"
#include "support/data/datafolder.h"

namespace ks::test {
namespace {

class Templates : public ::testing::Test {
 protected:
  TextTemplates Of(int type, const std::string& field) {
    return TextTemplates(*data_.modules().main.tables.ByName("cbtTmplt"), data_.lines(), type, field);
  }
  DataFolder data_;
};

TEST_F(Templates, EachFieldListsItsOwnTexts) {
  auto note = Of(240, "NOTE");
  auto notes = Of(240, "NOTES");
  auto other_kind = Of(10, "NOTE");
  const int64_t first = note.Add();
  const int64_t second = note.Add("Оплата по счету");
  notes.Add("чужое поле");
  other_kind.Add("чужой вид");
  EXPECT_EQ(note.List(), (std::vector<TextTemplate>{{first, kNewTemplateText}, {second, "Оплата по счету"}}));
  EXPECT_EQ(notes.List().size(), 1u);

  EXPECT_TRUE(note.Update(first, "строка 1\r\nстрока 2"));
  EXPECT_EQ(note.Text(first), std::optional<std::string>("строка 1\r\nстрока 2"));
  EXPECT_FALSE(notes.Update(first, "не его"));  // another field's row
  EXPECT_TRUE(note.Delete(second));
  EXPECT_FALSE(note.Delete(second));
  EXPECT_EQ(note.Text(second), std::nullopt);
  EXPECT_EQ(note.List().size(), 1u);
  EXPECT_EQ(Of(240, "note").List().size(), 1u);  // field names are upper case
}

TEST_F(Templates, BadInputIsRefused) {
  EXPECT_THROW(Of(240, "ОЧЕНЬДЛИННОЕИМЯПОЛЯ"), Exception);
  EXPECT_THROW(Of(240, ""), Exception);
  auto note = Of(240, "NOTE");
  EXPECT_THROW(note.Add("смайлик \xF0\x9F\x98\x80"), Exception);
  EXPECT_TRUE(note.List().empty());
}

}  // namespace
}  // namespace ks::test
