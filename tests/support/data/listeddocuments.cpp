#include "support/data/listeddocuments.h"

#include <gtest/gtest.h>

#include <string>

#include "base/keytext.h"

namespace ks::test {

ListedDocuments ListDocuments(DataFolder& data, int held) {
  TCBDataSet& doc = data.modules().main.cbtDoc();
  InstallDeleteRules(doc, data.modules().find, "Удалить документ?", "Документ не может быть удален");
  ListedDocuments out;
  for (int i = 0; i < 3; ++i) {
    DataFolder::AddRow(doc, {{"FTYPE", Value(10)}, {"STRNUM", Value(std::to_string(i))}});
    out.lines.push_back({doc.FieldByName("UID").AsInteger(), "DOC", "документ " + std::to_string(i)});
  }
  out.lines.push_back({1, "FIRM", "фирма \"Ромашка\""});
  out.holder = data.Table("DOC", "IPRIMARY");
  out.holder->Open();
  EXPECT_TRUE(out.holder->FindKey(Str(static_cast<double>(out.lines[held].uid), 10)));
  EXPECT_TRUE(out.holder->LockRecord());
  return out;
}

}  // namespace ks::test
