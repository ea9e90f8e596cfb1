// The dictionary descriptors agree with the schema and with each other: a
// typo in a field, a tab without its grid or editor, or a printed list
// without columns shows here rather than in a window.
#include <gtest/gtest.h>

#include <set>

#include "dictionaries/dictdescriptors.h"
#include "dictionaries/dictgrid.h"
#include "storage/schema.h"

namespace ks {
namespace {

bool IsField(const TTableDef& def, std::string_view field) { return def.FindField(field) != nullptr; }

TEST(DictDescriptors, NameFieldsAndColumnsOfTheirTable) {
  for (const DictDescriptor& d : Dictionaries()) {
    SCOPED_TRACE(d.table);
    const TTableDef* def = TableDefByName(d.table);
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(IsField(*def, d.name_field));
    if (d.rules)  // the deletion check quotes it
      EXPECT_TRUE(IsField(*def, d.refusal_field) || std::string_view(d.refusal_field) == "FIO");
    for (const DictColumn& c : d.columns)
      EXPECT_TRUE(IsField(*def, c.field) || IsCalculatedColumn(c.field)) << c.field;
    EXPECT_EQ(FindDictionary(std::string(d.table) + ".dbf"), &d);
  }
  EXPECT_EQ(FindDictionary("LINES"), nullptr);
}

TEST(DictDescriptors, ATabHasItsGridColumnsEditorAndPrintedList) {
  std::set<std::string> sheets, grids, print_names;
  for (const DictDescriptor& d : Dictionaries()) {
    SCOPED_TRACE(d.table);
    if (*d.print_name) {
      EXPECT_FALSE(d.columns.empty());
      EXPECT_TRUE(print_names.insert(d.print_name).second);
    }
    if (!*d.sheet) {
      EXPECT_STREQ(d.grid, "");
      continue;
    }
    EXPECT_TRUE(d.rules);
    EXPECT_TRUE(sheets.insert(d.sheet).second);
    EXPECT_TRUE(grids.insert(d.grid).second);
    EXPECT_FALSE(d.columns.empty());
    EXPECT_NE(d.editor, DictEditorKind::None);
    EXPECT_NE(std::string_view(d.editor_name), "");
    EXPECT_NE(std::string_view(d.caption_new), "");
    EXPECT_NE(std::string_view(d.caption_edit), "");
    EXPECT_NE(std::string_view(d.print_name), "");
  }
  EXPECT_EQ(sheets.size(), 8u);
}

TEST(DictDescriptors, TheBankDirectoryIsListedAndPrintedWithoutRulesOrEditor) {
  const DictDescriptor* bank = FindDictionary("bank");
  ASSERT_NE(bank, nullptr);
  EXPECT_FALSE(bank->rules);
  EXPECT_EQ(bank->editor, DictEditorKind::None);
  EXPECT_STREQ(bank->sheet, "");
  EXPECT_STREQ(bank->print_name, "Справочник банков");
  EXPECT_EQ(&DictGridColumns("BANK"), &bank->columns);
}

}  // namespace
}  // namespace ks
