// The firm card: its identifier at once, its questions, the cleanup of a
// cancelled new firm, the representatives, the bank lookup, the picker and
// the fields report templates read.
#include <gtest/gtest.h>

#include "base/settingkeys.h"
#include "dictionaries/banklookup.h"
#include "dictionaries/dictcalc.h"
#include "dictionaries/dicteditors.h"
#include "dictionaries/dictfixture.h"
#include "dictionaries/firmcard.h"
#include "dictionaries/firmpicker.h"
#include "dictionaries/firmreps.h"
#include "documents/kinds.h"

namespace ks {
namespace {

using test::DictFixture;

// Fixture for the firm tests: it fills its own kind registry on construction, and LoadFirmReps
// builds one representative entry per registered kind, so the registry must be filled before any
// representatives are loaded.
class Firms : public DictFixture {
 protected:
  Firms() { RegisterDocumentKinds(kinds_); }
  // Reaches the representatives table through the main module's table list by name; the result is
  // dereferenced directly, so the table has to exist in the fixture's modules.
  TCBDataSet& Reps() { return *modules().main.tables.ByName("cbtFirmRep"); }
  KindRegistry kinds_;
};

// A card built on an appended row reports itself new and already has its identifier, so rows tied
// to the firm can refer to it before it is accepted; the caption and the cargo label differ
// between a new card and an existing one.
TEST_F(Firms, ANewFirmHasItsIdentifierAtOnceAndItsTexts) {
  TCBDataSet& firms = List("FIRM");
  firms.Append();
  TFirmCard card(firms, modules(), true);
  EXPECT_TRUE(card.IsNew());
  EXPECT_GE(card.Uid(), 1000);
  EXPECT_EQ(card.Caption(), "Ввод информации о фирме");
  EXPECT_EQ(card.CargoLabel(), "Грузоотправитель и его адрес :");
  // Read gives the card's values as a FirmValues map; edits go into that map, and only Accept
  // stores them, returning the identifier the row was saved under.
  FirmValues v = card.Read();
  v["FULLNAME"] = "ООО \"Ромашка\"";
  v["SHRTNAME"] = "Ромашка";
  EXPECT_EQ(card.Accept(v), card.Uid());

  // Reopening needs the row located and the dataset in Edit state; with the last argument false
  // the card shows the edit caption and the consignee label.
  ASSERT_TRUE(firms.Locate("UID", {Value(card.Uid())}));
  firms.Edit();
  TFirmCard again(firms, modules(), false);
  EXPECT_EQ(again.Caption(), "Изменение информации о фирме");
  EXPECT_EQ(again.CargoLabel(), "Грузополучатель и его адрес :");
  EXPECT_EQ(again.Read().Get("SHRTNAME"), "Ромашка");
  again.Cancel();

  // AccountDigits is static and comes from settings: 20 until kDepDigits is stored, then that
  // value, for example 22.
  EXPECT_EQ(TFirmCard::AccountDigits(), 20);
  Set(keys::kDepDigits, 22);
  EXPECT_EQ(TFirmCard::AccountDigits(), 22);
}

// CheckNames returns Close only when both names are present. A short name that is a single space
// counts as missing and gives AskNoShortName; an empty full name gives AskNoFullName. QuestionOf
// turns each ask into its question.
TEST_F(Firms, OkAsksAboutAMissingName) {
  EXPECT_EQ(TFirmCard::CheckNames("ООО Ромашка", "Ромашка"), FirmOkCheck::Close);
  EXPECT_EQ(TFirmCard::CheckNames("ООО Ромашка", " "), FirmOkCheck::AskNoShortName);
  EXPECT_EQ(TFirmCard::CheckNames("", "Ромашка"), FirmOkCheck::AskNoFullName);
  EXPECT_EQ(TFirmCard::QuestionOf(FirmOkCheck::AskNoShortName),
            "Не введено краткое название фирмы, сохранить изменения ?");
  EXPECT_EQ(TFirmCard::QuestionOf(FirmOkCheck::AskNoFullName),
            "Не введено полное название фирмы, сохранить изменения ?");
}

// A new firm gets an employee and a representative before it is accepted. Cancel must remove the
// firm and both of those rows, while another firm's person stays.
TEST_F(Firms, CancellingANewFirmLeavesNoEmployeeOrRepresentative) {
  const int64_t keep_firm = Add(Grid("FIRM"), {{"SHRTNAME", Value("Другая")}});
  const int64_t keep_person =
      Add(Grid("PEOPLE"), {{"SCNDNAME", Value("Петров")}, {"FIRMID", Value(keep_firm)}});
  TCBDataSet& firms = List("FIRM");
  firms.Append();
  TFirmCard card(firms, modules(), true);
  // "Сотрудники": an employee added there, then chosen as the head.
  SetDictEditor("PEOPLE", [](TCBDataSet& ds, const EditorContext&) {
    ds.Post();
    return ds.FieldByName("UID").AsInteger();
  });
  const int64_t person = DictAdd(List("PEOPLE"), "Иванов", EditorContext{.firm = card.Uid()});
  // Cleared so that DictAdd on PEOPLE no longer calls this stub.
  SetDictEditor("PEOPLE", nullptr);
  ASSERT_GT(person, 0);
  // Load yields the default roles for each kind; putting the person into the first role makes it
  // differ from the defaults, so SaveFirmReps stores a row, as the next assert shows.
  std::vector<RepKind> reps = LoadFirmReps(Reps(), kinds_, card.Uid());
  reps[0].roles[0].people = person;
  SaveFirmReps(Reps(), card.Uid(), reps);
  ASSERT_FALSE(Reps().IsEmpty());

  card.Cancel();
  EXPECT_EQ(firms.State(), DataSetState::Browse);
  EXPECT_FALSE(List("FIRM").Locate("UID", {Value(card.Uid())}));
  // The table is refreshed so that it rereads what the cancel removed. The employee must then be
  // gone from both the List and the Grid objects of PEOPLE.
  Reps().Refresh();
  EXPECT_EQ(Count(Reps()), 0);
  EXPECT_FALSE(List("PEOPLE").Locate("UID", {Value(person)}));
  EXPECT_FALSE(Grid("PEOPLE").Locate("UID", {Value(person)}));
  EXPECT_TRUE(Grid("PEOPLE").Locate("UID", {Value(keep_person)}));
}

// LoadFirmReps returns one entry per registered kind, in registry order. Each entry is named by
// its kind's short caption and ends with the role keyed "сотрудник2".
TEST_F(Firms, RepresentativesEqualToTheDefaultsAreNotKept) {
  const int64_t firm = Add(Grid("FIRM"), {{"SHRTNAME", Value("Ромашка")}});
  std::vector<RepKind> reps = LoadFirmReps(Reps(), kinds_, firm);
  ASSERT_EQ(reps.size(), static_cast<size_t>(kinds_.Count()));
  const RepKind& order = reps[0];
  EXPECT_EQ(order.name, kinds_.At(0).short_caption);
  ASSERT_GE(order.roles.size(), 2u);
  EXPECT_EQ(order.roles.back().key, "сотрудник2");
  EXPECT_EQ(order.roles.back().caption, "Сотрудник 2");
  EXPECT_EQ(RoleLabel("главный_бухгалтер"), "Главный бухгалтер :");

  // A caption that differs from its default stores exactly one row, and loading it back keeps the
  // default caption alongside. Setting the caption back to its default and saving again leaves no
  // row.
  reps[0].roles[0].caption = "Генеральный директор";
  SaveFirmReps(Reps(), firm, reps);
  EXPECT_EQ(Count(Reps()), 1);
  std::vector<RepKind> loaded = LoadFirmReps(Reps(), kinds_, firm);
  EXPECT_EQ(loaded[0].roles[0].caption, "Генеральный директор");
  EXPECT_EQ(loaded[0].roles[0].default_caption, reps[0].roles[0].default_caption);

  loaded[0].roles[0].caption = loaded[0].roles[0].default_caption;
  SaveFirmReps(Reps(), firm, loaded);
  EXPECT_EQ(Count(Reps()), 0);
}

// ByBik and ByCorDep match by leading characters: "044525" finds two of the three rows, "99" finds
// none, and "30101810500" finds only the third row.
TEST_F(Firms, TheBankLookupTakesAPrefixOfTheModesKey) {
  TCBDataSet& bank = *find().FindTable("BANK");
  const struct {
    const char* bik;
    const char* ksnp;
    const char* name;
  } kBanks[] = {
      {"044525225", "30101810400000000225", "ПАО СБЕРБАНК г. МОСКВА"},
      {"044525187", "30101810700000000187", "БАНК ВТБ (ПАО) г. МОСКВА"},
      {"044030653", "30101810500000000653", "СЕВЕРО-ЗАПАДНЫЙ БАНК ПАО СБЕРБАНК г. САНКТ-ПЕТЕРБУРГ"}};
  for (const auto& b : kBanks)
    test::DataFolder::AddRow(bank,
                             {{"NEWNUM", Value(b.bik)}, {"KSNP", Value(b.ksnp)}, {"NAMEB", Value(b.name)}});
  EXPECT_EQ(FindBanks(bank, BankLookupMode::ByBik, "044525").size(), 2u);
  EXPECT_TRUE(FindBanks(bank, BankLookupMode::ByBik, "99").empty());
  const auto by_account = FindBanks(bank, BankLookupMode::ByCorDep, "30101810500");
  ASSERT_EQ(by_account.size(), 1u);
  EXPECT_EQ(by_account[0].bik, "044030653");
  // The lowercase query finds one row, so case is ignored. The third name holds the same words
  // only further along and is not found, so the name must begin with the query.
  const auto by_name = FindBanks(bank, BankLookupMode::ByName, "пао сбер");
  ASSERT_EQ(by_name.size(), 1u);
  FirmValues firm;
  // TakeBank copies the bank's BIK, correspondent account and name into the firm's BIK, CORDEP and
  // BANK values.
  TakeBank(firm, by_name[0]);
  EXPECT_EQ(firm.Get("BIK"), "044525225");
  EXPECT_EQ(firm.Get("CORDEP"), "30101810400000000225");
  EXPECT_EQ(firm.Get("BANK"), "ПАО СБЕРБАНК г. МОСКВА");
}

// The full name must begin with the query, with case ignored, and the INN must match exactly. One
// row has the right name but the wrong INN, and another has the right INN but the wrong name; a
// nine-digit INN matches nothing.
TEST_F(Firms, ThePickerNeedsTheNamesBeginningAndTheExactTaxpayerNumber) {
  TCBDataSet& firms = Grid("FIRM");
  const int64_t a = Add(firms, {{"FULLNAME", Value("ООО \"Ромашка\" Москва")}, {"INN", Value("7707083893")}});
  Add(firms, {{"FULLNAME", Value("ООО \"Ромашка\" Тверь")}, {"INN", Value("7702070139")}});
  Add(firms, {{"FULLNAME", Value("ООО \"Лютик\"")}, {"INN", Value("7707083893")}});
  const auto found = FindFirmsByNameAndInn(*find().FindTable("FIRM"), "ооо \"ромашка\"", "7707083893");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].uid, a);
  EXPECT_TRUE(FindFirmsByNameAndInn(*find().FindTable("FIRM"), "ООО \"Ромашка\"", "770708389").empty());
}

// FirmFieldValue reads the current row by a template label, and FirmCalcField reads it by a
// calculated field name. The full OFK name joins the KPP text, the full name and the OFKDEP
// account after "л/сч.", and an unset consignor gives an empty string.
TEST_F(Firms, TemplatesReadCalculatedFieldsByTheirLabels) {
  TCBDataSet& firms = Grid("FIRM");
  Add(firms, {{"FULLNAME", Value("УФК по г. Москве")},
              {"INN", Value("7707083893")},
              {"KPP", Value("773601001")},
              {"OFKDEP", Value("04731234560")}});
  EXPECT_EQ(FirmFieldValue(firms, "Поле_ИНН").AsString(), "ИНН 7707083893");
  EXPECT_EQ(FirmFieldValue(firms, "Поле_КПП").AsString(), "КПП 773601001");
  EXPECT_EQ(FirmFieldValue(firms, "Полное_название_ОФК").AsString(),
            "КПП 773601001 УФК по г. Москве л/сч. 04731234560");
  EXPECT_EQ(FirmFieldValue(firms, "Грузоотправитель").AsString(), "");
  EXPECT_EQ(FirmFieldValue(firms, "Полное_название").AsString(), "УФК по г. Москве");
  // Add leaves the new row current, so the next checks read a firm with no INN: WINN is empty and
  // OFKNAME is only the full name.
  Add(firms, {{"FULLNAME", Value("Частное лицо")}});
  EXPECT_EQ(FirmCalcField(firms, "WINN"), "");
  EXPECT_EQ(FirmCalcField(firms, "OFKNAME"), "Частное лицо");
  // An empty INN is Plain, an 11-digit INN is Invalid, and this 10-digit INN is Valid. A KPP with
  // letters in its fifth and sixth places counts as Valid.
  EXPECT_EQ(InnState(""), NumberState::Plain);
  EXPECT_EQ(InnState("77070838931"), NumberState::Invalid);
  EXPECT_EQ(InnState("7707083893"), NumberState::Valid);
  EXPECT_EQ(KppState("7736AB001"), NumberState::Valid);
}

}  // namespace
}  // namespace ks
