#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/keytext.h"
#include "documents/docbinding.h"
#include "support/schematables.h"

namespace ks {
namespace {

// The controls of a small document frame, one of each place.
struct Frame {
  TksEditControl number{"STRNUM"};
  TksDateControl date{"FDATE"};
  TksLookupControl firm{"FIRM"};
  TksEditControl purpose{"PURPOSE"};
  TksMemoControl requisites{"FIRMPROP"};
  TksFloatControl price{"PRICE"};
  TksLookupControl bank{"EXT$BANK"};
  TksListComboControl pay_type{"PAYTYPE"};
  std::vector<IKSDocControl*> Controls() {
    return {&number, &date, &firm, &purpose, &requisites, &price, &bank, &pay_type};
  }
};

class DocBindingTest : public ::testing::Test {
 protected:
  // Appends a DOC row with the frame's values, as a save does.
  void Save(Frame& f, int64_t uid, ComplexList& list) {
    doc_->Append();
    doc_->FieldByName("UID").SetAsInteger(uid);
    StoreBoundValues(f.Controls(), *doc_, list);
    WriteComplexList(*doc_, list);
    doc_->Post();
    SaveExtRefs(f.Controls(), *extref_, uid);
  }

  bool FindDoc(int64_t uid) {
    doc_->SetIndexName("IPRIMARY");
    return doc_->FindKey(Str(static_cast<double>(uid), 10));
  }

  test::SchemaTables tables_;
  std::unique_ptr<TCBDataSet> doc_ = tables_.Open("DOC");
  std::unique_ptr<TCBDataSet> extref_ = tables_.Open("EXTREF");
};

TEST_F(DocBindingTest, ValuesGoToTheirPlacesAndComeBack) {
  Frame f;
  f.number.text = "А-15";
  f.date.date = 38353;
  f.firm.key = 1001;
  f.purpose.text = "Оплата по счету 5\r\nв т.ч. НДС";
  f.requisites.lines = {"ИНН 7701234567", "КПП 770101001"};
  f.price.number = 1234.56;
  f.bank.key = 2002;
  f.pay_type.items = {"почтой", "телеграфом"};
  f.pay_type.item_index = 1;
  ComplexList list;
  list.SetComplexInt("CURRID", 0);  // a value the kind's own code wrote
  Save(f, 1000, list);

  ASSERT_TRUE(FindDoc(1000));
  EXPECT_EQ(doc_->FieldByName("STRNUM").AsString(), "А-15");
  EXPECT_EQ(doc_->FieldByName("FIRM").AsInteger(), 1001);
  const ComplexList stored = ReadComplexList(*doc_);
  EXPECT_EQ(stored.Lines(),
            (std::vector<std::string>{"CURRID=I00000000", "PURPOSE=CОплата по счету 5\x01\x02в т.ч. НДС",
                                      "FIRMPROP=CИНН 7701234567\x01\x02КПП 770101001\x01\x02",
                                      "PRICE=F40934A3D70A3D70A", "PAYTYPE=I00000001"}));

  Frame g;
  g.pay_type.items = f.pay_type.items;
  LoadBoundValues(g.Controls(), *doc_, stored, *extref_);
  EXPECT_EQ(g.number.text, "А-15");
  EXPECT_EQ(g.date.date, 38353);
  EXPECT_EQ(g.firm.key, 1001);
  EXPECT_EQ(g.purpose.text, f.purpose.text);
  EXPECT_EQ(g.requisites.lines, f.requisites.lines);
  EXPECT_EQ(g.price.number, 1234.56);
  EXPECT_EQ(g.bank.key, 2002);
  EXPECT_EQ(g.pay_type.item_index, 1);
}

TEST_F(DocBindingTest, ExtRefRowLayout) {
  WriteExtRef(*extref_, 1000, "BANK", Value(2002));
  WriteExtRef(*extref_, 1001, "BANK", Value("abc"));  // no valid integer: 0
  extref_->SetIndexName("IFIELD");
  extref_->First();
  EXPECT_EQ(extref_->FieldByName("FTABLE").AsString(), "DOC");
  EXPECT_EQ(extref_->FieldByName("FUID").AsInteger(), 1000);
  EXPECT_EQ(extref_->FieldByName("FNAME").AsString(), "BANK");
  EXPECT_EQ(extref_->FieldByName("FREF").AsInteger(), 2002);
  EXPECT_EQ(ReadExtRef(*extref_, 1001, "BANK"), Value(int64_t{0}));
  EXPECT_TRUE(ReadExtRef(*extref_, 1002, "BANK").IsNull());
  EXPECT_TRUE(ReadExtRef(*extref_, 1000, "BANK2").IsNull());
  // The name is taken as written: another spelling is another row.
  EXPECT_TRUE(ReadExtRef(*extref_, 1000, "Bank").IsNull());
  EXPECT_THROW(WriteExtRef(*extref_, 1000, "TOOLONGNAME", Value(1)), Exception);
}

TEST_F(DocBindingTest, ExtRefIsEditedInPlaceAndDeletedByNull) {
  WriteExtRef(*extref_, 1000, "BANK", Value(2002));
  WriteExtRef(*extref_, 1000, "BANK", Value(2003));
  EXPECT_EQ(extref_->RecordCount(), 1u);
  EXPECT_EQ(ReadExtRef(*extref_, 1000, "BANK"), Value(int64_t{2003}));
  WriteExtRef(*extref_, 1000, "BANK", Value());
  EXPECT_TRUE(ReadExtRef(*extref_, 1000, "BANK").IsNull());
  WriteExtRef(*extref_, 1000, "BANK", Value());  // nothing to delete
  extref_->SetIndexName("IFIELD");
  extref_->First();
  EXPECT_TRUE(extref_->IsEmpty());
}

TEST_F(DocBindingTest, AValueWithoutRawFormLeavesTheListAsItWas) {
  TksEditControl purpose("PURPOSE");
  TksCheckControl solid("SOLID");
  purpose.text = "новое";
  solid.checked = true;
  ComplexList list;
  list.SetComplexStr("PURPOSE", "старое");
  doc_->Append();
  EXPECT_THROW(StoreBoundValues({&purpose, &solid}, *doc_, list), Exception);
  doc_->Cancel();
  EXPECT_EQ(list.ComplexStr("PURPOSE"), "старое");
}

}  // namespace
}  // namespace ks
