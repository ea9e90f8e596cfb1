// The rule sets: their data files, the defaults of new documents and the
// findings on the tax fields under each set.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/settings.h"
#include "payments/payrules.h"

namespace ks {
namespace {

TEST(PayRules, EachSetNamesItsSourceAndHasItsLists) {
  const PayRuleData& old_rules = PayRules(PayRuleSet::Y2008);
  const PayRuleData& today = PayRules(PayRuleSet::Y2026);
  // PayRules hands back a reference to the data of one set; the source text of each set must name
  // the documents it follows, found by substring so that surrounding wording may change.
  EXPECT_NE(old_rules.source.find("106н"), std::string::npos);
  EXPECT_NE(today.source.find("107н"), std::string::npos);
  EXPECT_NE(today.source.find("762-П"), std::string::npos);
  // The older set's list sizes are pinned: 12 bases, 7 period codes and 11 pay kinds, so adding or
  // dropping a row in its data file fails here first.
  EXPECT_EQ(old_rules.bases.size(), 12u);
  EXPECT_EQ(old_rules.periods.size(), 7u);
  EXPECT_EQ(old_rules.pay_kinds.size(), 11u);
  // The older set carries no single tax payment block, so enp is an empty optional there.
  EXPECT_FALSE(old_rules.enp);
  EXPECT_EQ(old_rules.okato_caption, "Код ОКАТО :");
  EXPECT_EQ(today.okato_caption, "Код ОКТМО :");
  // Today's set has no pay kinds at all, which matches field 110 being refused under it in the
  // findings test below.
  EXPECT_TRUE(today.pay_kinds.empty());
  // ASSERT rather than EXPECT, since the lines after it dereference enp and must not run when it
  // is empty.
  ASSERT_TRUE(today.enp);
  // The single payment's class code and payee details must be the same strings the wizard and the
  // CLI print for an ENP answer.
  EXPECT_EQ(today.enp->class_code, "18201061201010000510");
  EXPECT_EQ(today.enp->payee, "Казначейство России (ФНС России)");
  EXPECT_EQ(today.enp->payee_inn, "7727406020");
  EXPECT_EQ(today.enp->payee_kpp, "770801001");
  EXPECT_EQ(today.enp->payee_bik, "017003983");
  EXPECT_EQ(today.enp->payee_account, "03100643000000018500");
  EXPECT_EQ(today.enp->payee_corr_account, "40102810445370000059");
  // PayListItem renders a list entry: the first base shows only its code "0", while the second
  // shows its code with its text in parentheses.
  EXPECT_EQ(PayListItem(old_rules.bases[0]), "0");
  EXPECT_EQ(PayListItem(old_rules.bases[1]), "ТП (платежи текущего года)");
}

TEST(PayRules, NewDocumentDefaultsAndVatRatesBySet) {
  struct Case {
    PayRuleSet set;
    // order holds the defaults of a new payment order and req those of a payment request; the
    // brace lists fill state, paykind, payord and paytype in that order.
    NewOrderDefaults order, req;
    std::vector<double> vat;
  } cases[] = {
      {PayRuleSet::Y2008, {"01", "", "", "Электронно"}, {"", "", "", "Электронно"}, {18, 10, 0}},
      {PayRuleSet::Y2026, {"", "01", "5", ""}, {"", "02", "5", ""}, {22, 10, 7, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(PayRuleSetName(c.set)));
    const NewOrderDefaults o = NewPayOrderDefaults(c.set), r = NewPayReqDefaults(c.set);
    // std::tie compares all four fields as one tuple, so a failure prints the whole set of
    // defaults side by side.
    EXPECT_EQ(std::tie(o.state, o.paykind, o.payord, o.paytype),
              std::tie(c.order.state, c.order.paykind, c.order.payord, c.order.paytype));
    EXPECT_EQ(std::tie(r.state, r.paykind, r.payord, r.paytype),
              std::tie(c.req.state, c.req.paykind, c.req.payord, c.req.paytype));
    // The VAT rates come back in list order, from the highest down to 0, and the comparison checks
    // that order too.
    EXPECT_EQ(VatRateList(c.set), c.vat);
  }
}

TEST(PayRules, SettingChoosesTheSetAndStoredValueKeepsTheDocuments) {
  SettingsImage s;
  // An empty settings image yields today's set.
  EXPECT_EQ(DefaultPayRuleSet(s), PayRuleSet::Y2026);
  s.WriteString("DEFAULTS", "PAYRULES", "2008");
  EXPECT_EQ(DefaultPayRuleSet(s), PayRuleSet::Y2008);
  // A value that names no known set falls back to today's set rather than failing.
  s.WriteString("DEFAULTS", "PAYRULES", "1999");
  EXPECT_EQ(DefaultPayRuleSet(s), PayRuleSet::Y2026);
  // A document without PAYRULES was written under the older rules.
  EXPECT_EQ(StoredPayRuleSet(""), PayRuleSet::Y2008);
  EXPECT_EQ(StoredPayRuleSet("2026"), PayRuleSet::Y2026);
}

TEST(PayRules, FaultyDataFileNamesTheLine) {
  try {
    ParsePayRuleData("[bases]\nТП\tX\tZ\tтекст\n");
    // Reached only if the parse did not throw.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Строка 2: неверный вид основания");
  }
  // A row before any section header is refused; only the throw is checked here, not the text.
  EXPECT_THROW(ParsePayRuleData("ТП\n"), Exception);
  // A row of this shape in the periods section is refused as well; again only the throw is
  // checked.
  EXPECT_THROW(ParsePayRuleData("[periods]\nКВ\t4\t1\tквартальные\n"), Exception);
}

// Builds the fields in the order state (101), class code (104), OKATO/OKTMO (105), base (106),
// period (107), number (108), document date (109), kind (110) and code (22).
TaxFields Budget(std::string state, std::string kbk, std::string okato, std::string base, std::string period,
                 std::string num, std::string docdt, std::string kind, std::string code) {
  return {state, kbk, okato, base, period, num, docdt, kind, code};
}

TEST(PayRules, TaxFieldFindingsBySet) {
  // An ordinary class code, set against enp, which equals the single payment class code from the
  // data test.
  const std::string kbk = "18210102010011000110";
  const std::string enp = "18201061201010000510";
  // Each case lists the exact findings in order, and an empty list means no finding; for example,
  // status "01" alone is accepted under the older set but flagged under today's.
  struct Case {
    const char* name;
    PayRuleSet set;
    TaxFields fields;
    std::vector<std::string> findings;
  } cases[] = {
      {"supplier payment, 2008 default status",
       PayRuleSet::Y2008,
       Budget("01", "", "", "", "", "", "", "", ""),
       {}},
      {"supplier payment today", PayRuleSet::Y2026, Budget("", "", "", "", "", "", "", "", ""), {}},
      {"supplier payment with a UIN",
       PayRuleSet::Y2026,
       Budget("", "", "", "", "", "", "", "", "12345678901234567890"),
       {}},
      {"supplier payment, short code",
       PayRuleSet::Y2026,
       Budget("", "", "", "", "", "", "", "", "123"),
       {"Поле 22 \"Код\" должно содержать УИН из 20 или 25 знаков либо 0"}},
      {"lone status today",
       PayRuleSet::Y2026,
       Budget("01", "", "", "", "", "", "", "", ""),
       {"Статус плательщика (поле 101) указан, а поля 104-110 не заполнены"}},
      {"tax fields without status",
       PayRuleSet::Y2026,
       Budget("", kbk, "45382000", "ТП", "МС.02.2026", "0", "0", "", "0"),
       {"Статус плательщика (поле 101) не указан, а поля 104-110 заполнены"}},
      {"2008 tax payment",
       PayRuleSet::Y2008,
       Budget("01", kbk, "45286590000", "ТП", "МС.02.2003", "0", "05.03.2003", "НС", ""),
       {}},
      {"2008 period by date, АП without period",
       PayRuleSet::Y2008,
       Budget("08", kbk, "45286590000", "АП", "0", "12", "0", "ПЕ", ""),
       {}},
      {"2008 wrong lengths and codes",
       PayRuleSet::Y2008,
       Budget("1", "1821010201001100011", "4528659", "XX", "КВ.05.2003", "", "31.02.2003", "ZZ", ""),
       {"Статус плательщика (поле 101) должен состоять из двух цифр",
        "Код бюджетной классификации (поле 104) должен состоять из 20 цифр",
        "Код ОКАТО (поле 105) должен состоять из 11 цифр", "Неверное основание платежа (поле 106): XX",
        "Неверный налоговый период (поле 107): КВ.05.2003",
        "Номер документа (поле 108) должен быть указан (не более 15 знаков)",
        "Неверная дата документа (поле 109): 31.02.2003", "Неверный тип платежа (поле 110): ZZ"}},
      {"2008: ТП carries number 0",
       PayRuleSet::Y2008,
       Budget("01", kbk, "45286590000", "ТП", "ГД.00.2003", "15", "0", "НС", ""),
       {"Номер документа (поле 108) для основания ТП равен 0"}},
      {"today: single tax payment",
       PayRuleSet::Y2026,
       Budget("01", enp, "0", "0", "0", "0", "0", "", "0"),
       {}},
      {"today: single tax payment with a period",
       PayRuleSet::Y2026,
       Budget("01", enp, "0", "0", "КВ.01.2026", "0", "0", "", "0"),
       {"В едином налоговом платеже поля 105-109 содержат 0"}},
      {"today: OKTMO of 8 and 11 digits",
       PayRuleSet::Y2026,
       Budget("02", kbk, "45382000", "ТП", "МС.01.2026", "0", "0", "", "0"),
       {}},
      {"today: other codes refused",
       PayRuleSet::Y2026,
       Budget("08", kbk, "4538200", "АП", "Д1.01.2026", "0", "0", "НС", ""),
       {"Поле 22 \"Код\" должно содержать УИН из 20 или 25 знаков либо 0",
        "Неверный статус плательщика (поле 101): 08", "Код ОКТМО (поле 105) должен состоять из 8 или 11 цифр",
        "Неверное основание платежа (поле 106): АП", "Неверный налоговый период (поле 107): Д1.01.2026",
        "Поле 110 не заполняется"}},
      {"today: 25-character UIN",
       PayRuleSet::Y2026,
       Budget("01", kbk, "45382000000", "ТР", "05.09.2026", "12", "01.09.2026", "",
              "1234567890123456789012345"),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole vector is compared, so the order of findings is part of the rule: field 22 comes
    // first, then 101 through 110.
    EXPECT_EQ(CheckTaxFields(c.set, c.fields), c.findings);
  }
}

}  // namespace
}  // namespace ks
