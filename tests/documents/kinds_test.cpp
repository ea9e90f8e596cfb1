#include <gtest/gtest.h>

#include "documents/kinds.h"

namespace ks {
namespace {

class KindsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDocumentKinds(kinds_); }
  KindRegistry kinds_;
};

TEST_F(KindsTest, SixteenKindsInRegistrationOrder) {
  const int order[] = {30, 20, 10, 80, 60, 50, 70, 90, 40, 100, 110, 120, 140, 150, 160, 170};
  ASSERT_EQ(kinds_.Count(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kinds_.At(i).type, order[i]);
}

TEST_F(KindsTest, LookupByTypeCode) {
  EXPECT_EQ(kinds_.ByType(10)->settings_key, "PAYORDER");
  EXPECT_EQ(kinds_.ByType(100)->full_caption, "Объявление на взнос наличными");
  EXPECT_EQ(kinds_.ByType(100)->short_caption, "Объяв. на взнос нал.");
  EXPECT_EQ(kinds_.ByType(130), nullptr);
  EXPECT_EQ(kinds_.ByType(0), nullptr);
  EXPECT_EQ(kinds_.BySettingsKey("schet")->type, 40);
}

TEST_F(KindsTest, TemplatePrefixAndFolder) {
  EXPECT_EQ(kinds_.ByType(10)->TemplatePrefix(), "r0Ad");
  EXPECT_EQ(kinds_.ByType(170)->TemplatePrefix(), "rAAd");
  EXPECT_EQ(kinds_.ByType(10)->ReportFolder("/r"), "/r/Платежное поручение/");
}

TEST_F(KindsTest, RolesEndWithTheGeneralRoles) {
  EXPECT_EQ(kinds_.ByType(10)->role_keys, "сотрудник1;сотрудник2");
  EXPECT_EQ(kinds_.ByType(30)->role_keys, "руководитель;бухгалтер;кассир;сотрудник1;сотрудник2");
  EXPECT_EQ(kinds_.ByType(60)->role_captions,
            "Руководитель организации;Главный бухгалтер;Сотрудник 1;Сотрудник 2");
  EXPECT_EQ(kinds_.ByType(140)->RoleCaption("главный_бухгалтер"), "Главный бухгалтер");
  EXPECT_EQ(kinds_.ByType(120)->RoleKeyList().size(), 3u);
}

TEST_F(KindsTest, FillSourcesInRegistrationOrder) {
  std::vector<std::string> sources;
  for (const DocKind& k : kinds_.kinds())
    if (!k.source_name.empty()) sources.push_back(k.source_name);
  EXPECT_EQ(sources, (std::vector<std::string>{"счету-фактуре", "накладной", "счету",
                                               "акту выполненных работ", "товарному чеку"}));
}

TEST_F(KindsTest, PerKindSettingsReplaceEmptyValuesByDefaults) {
  SettingsImage ini;
  const DocKind& k = *kinds_.ByType(40);
  ini.Parse("[SCHET]\nFONTNAME=\nFONTSIZE=0\nCOPIES=3\nDECODESIGN=0\nLASTOPEN=1005\n");
  KindSettings s = KindSettings::Load(ini, k);
  EXPECT_EQ(s.font_name, "Arial");
  EXPECT_EQ(s.font_size, 10);
  EXPECT_EQ(s.copies, 3);
  EXPECT_EQ(s.last_open, 1005);
  EXPECT_EQ(s.PrintFlags(), 1);
  s.SetPrintFlags(3);
  s.Save(ini, k);
  EXPECT_TRUE(KindSettings::Load(ini, k).decode_sign);
}

TEST_F(KindsTest, ValueNamesOfTheKinds) {
  struct Case {
    int type;
    const char* names;
  } cases[] = {
      {10,
       "FIRM;PARTNER;FDATE;STRNUM;PRICE;NDS;PURPOSE;PAYTYPE;PAYDATE;NDSSTR;PAYKIND;PAYORD;"
       "PAYCODE"},
      {150,
       "FIRM;PARTNER;FDATE;STRNUM;PRICE;NDS;PURPOSE;PAYTYPE;PAYDATE;NDSSTR;PAYKIND;PAYORD;"
       "PAYCODE"},
      {20,
       "FIRM;PARTNER;FDATE;STRNUM;PRICE;NDS;BASIS;TAXPART;DEBIT;SUBCODE;ALTDEP;ANACCNT;"
       "DESTCODE;APPLET;PEOPLEID"},
      {30,
       "FIRM;PARTNER;FDATE;STRNUM;PRICE;NDS;BASIS;APPLET;BYDOC;CREDIT;SUBCODE;ALTDEP;ANACCNT;"
       "DESTCODE;PEOPLEID"},
      {100, "FIRM;PARTNER;FDATE;STRNUM;PRICE;NDS"},
      {110, "FIRM;PARTNER;FDATE;STRNUM;PRICE;NDS"},
      {170, "FIRM;PARTNER;FDATE;STRNUM;PRICE;NDS"},
      {80, "FIRM;PARTNER;FDATE;STRNUM;NOTE"},
      {40, "FIRM;PARTNER;FDATE;STRNUM;FIRMPROP;PARTPROP;NOTE"},
      {60, "FIRM;PARTNER;FDATE;STRNUM;FIRMPROP;PARTPROP;BASENUM;BASEDATE;ADDSTR"},
      {120, "FIRM;PARTNER;FDATE;STRNUM;FIRMPROP;PARTPROP"},
      {50, "FIRM;PARTNER;FDATE;STRNUM;BASIS;CAPTION;PEOPLEID"},
      {140,
       "FIRM;PARTNER;FDATE;STRNUM;BASIS;CAPTION;PEOPLEID;SUBFIRM;SUBCODE;ADVDEST;PREV_P;PREV_N;GIVE_N1;GIVE_N2;"
       "GIVE_F1;GIVE_F2;GIVE_C1;GIVE_C2;ORD_N;ORD_D;APP_A;APP_B"},
      {160, "FIRM;PARTNER;FDATE;STRNUM;BASIS;CAPTION;PEOPLEID"},
      {70, "FIRM;PARTNER;FDATE;STRNUM;VALIDDAT;NOTES;PEOPLEID"},
      {90, "FIRM;PARTNER;FDATE;STRNUM"},
  };
  for (const Case& c : cases) EXPECT_EQ(kinds_.ByType(c.type)->value_names, c.names) << c.type;
}

}  // namespace
}  // namespace ks
