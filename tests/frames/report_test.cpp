// The report variables of a document and its printable object: firms by
// display label, signers from FIRMREP or the kind's defaults, the sum's
// texts, and a print job of the test kind's template.
#include <gtest/gtest.h>

#include "dictionaries/firmreps.h"
#include "framefixture.h"
#include "printing/printjob.h"
#include "printing/report/standardfunctions.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"

namespace ks::test {
namespace {

// Stands in for the report output. Preview and Print show nothing; each keeps the prepared report
// it was given in shown, in call order. Preview moves its argument in and Print copies it. Layout
// measures text with the member FixedWidthMeasurer.
class RecordingBackend : public IReportBackend {
 public:
  report::ITextMeasurer& Measurer() override { return measurer_; }
  void Preview(report::PreparedReport r) override { shown.push_back(std::move(r)); }
  void Print(const report::PreparedReport& r) override { shown.push_back(r); }
  void OpenInEditor(const std::filesystem::path&) override {}
  bool CanOpenInEditor(const std::filesystem::path&) override { return false; }
  void PrinterSetup() override {}
  // Every report previewed or printed so far, oldest first.
  std::vector<report::PreparedReport> shown;

 private:
  report::FixedWidthMeasurer measurer_;
};

// Walks all pages in order and keeps only the PageText items, so a test can look for a whole
// printed line among the results. Any other kind of page item is skipped.
std::vector<std::string> Texts(const report::PreparedReport& r) {
  std::vector<std::string> out;
  for (const report::Page& page : r.pages)
    for (const report::PageItem& item : page.items)
      if (const auto* t = std::get_if<report::PageText>(&item)) out.push_back(t->text);
  return out;
}

// Before each test: a firm with an INN, a partner firm, a person of the first firm, and a new,
// unsaved document numbered 42. The document has both firms, a price of 1000, a note and two
// budget lines.
class Report : public FrameTest {
 protected:
  void SetUp() override {
    firm_ = AddFirm("Ромашка", "ООО \"Ромашка\"");
    TCBDataSet& firms = *data_.modules().dict.lists.ByTable("FIRM");
    // AddFirm leaves the FIRM set on the row it added (it reads that row's UID), so this Edit
    // gives the INN to the first firm only.
    firms.Edit();
    firms.FieldByName("INN").SetAsString("7707083893");
    firms.Post();
    partner_ = AddFirm("Лютик", "АО \"Лютик\"");
    TCBDataSet& people = *data_.modules().dict.lists.ByTable("PEOPLE");
    DataFolder::AddRow(people, {{"FIRMID", Value(firm_)},
                                {"SCNDNAME", Value("Иванов")},
                                {"FSTNAME", Value("Иван")},
                                {"LASTNAME", Value("Петрович")}});
    // AddRow leaves the set on the new person, so this UID is the one added.
    person_ = people.FieldByName("UID").AsInteger();
    frame_ = NewFrame();
    frame_->NewDocument();
    frame_->SetNumber("42");
    frame_->SetFirm(firm_);
    frame_->SetPartner(partner_);
    frame_->SetValue("PRICE", Value(1000.0));
    frame_->SetValue("NOTE", Value("срочно"));
    // Only the formed text is set; the PayCodes case expects these two texts joined, each followed
    // by CR LF.
    frame_->BudgetLines() = {{.formed = "первая"}, {.formed = "вторая"}};
  }
  // Writes a FIRMREP row tying a role name (REPFIELD) and a caption (FDUTCAPT) to a person. The
  // row is bound to the first firm and the test kind; the partner case shows that it does not
  // reach the partner firm.
  void AddSigner(const std::string& role, const std::string& caption, int64_t person) {
    TCBDataSet& reps = *data_.modules().main.tables.ByName("cbtFirmRep");
    DataFolder::AddRow(reps, {{"FIRM", Value(firm_)},
                              {"DOCFTYPE", Value(kTestDocType)},
                              {"REPFIELD", Value(role)},
                              {"FDUTCAPT", Value(caption)},
                              {"PEOPLE", Value(person)}});
  }
  int64_t firm_ = 0, partner_ = 0, person_ = 0;
  std::unique_ptr<TfmeTestDoc> frame_;
};

TEST_F(Report, VariablesWithAndWithoutSignatureRows) {
  // The cases share one fixture and run in order. The signer row is added at the first with_rows
  // case and stays for every later case. The cases after it with with_rows false read variables
  // that the row does not touch. The sum-in-words value is taken from the frame's own sum object,
  // so the case checks only that the variable is filled from it.
  const struct {
    const char* name;
    bool with_rows;
    const char* variable;
    Value value;
  } kCases[] = {
      {"firm by label", false, "Фирма.Полное_название", Value("ООО \"Ромашка\"")},
      {"calculated firm field", false, "Фирма.Поле_ИНН", Value("ИНН 7707083893")},
      {"a field without a label", false, "Фирма.SHRTNAME", Value("Ромашка")},
      {"partner", false, "Партнер.Полное_название", Value("АО \"Лютик\"")},
      {"default caption", false, "Фирма.руководитель.Наименование_должности",
       Value("Руководитель организации")},
      {"no signer", false, "Фирма.руководитель.FIO", Value("")},
      {"chief's caption", false, "Фирма.Должность_руководителя", Value("Руководитель организации")},
      {"role the kind lacks", false, "Фирма.Должность_кассира", Value("")},
      {"stored caption", true, "Фирма.руководитель.Наименование_должности", Value("Генеральный директор")},
      {"signer", true, "Фирма.руководитель.FIO", Value("Иванов И. П.")},
      {"signer's field", true, "Фирма.руководитель.SCNDNAME", Value("Иванов")},
      {"chief's stored caption", true, "Фирма.Должность_руководителя", Value("Генеральный директор")},
      {"a role without a row keeps its default", true, "Фирма.бухгалтер.Наименование_должности",
       Value("Бухгалтер")},
      {"the partner's rows are its own", true, "Партнер.руководитель.Наименование_должности",
       Value("Руководитель организации")},
      {"document", false, "UID", Value(int64_t{0})},
      {"budget lines", false, "PayCodes", Value("первая\r\nвторая\r\n")},
      {"sum", false, "FSUM", Value(1000.0)},
      {"sum in words", false, "Arr_STRSUM_0", Value(frame_->Sum().StrSum(frame_->Sum().Items().Rouble()))},
      {"rouble currency", false, "Arr_CURRNAME_0", Value("")},
      {"kind's own", false, "Примечание", Value("срочно")},
  };
  // Makes sure the signer row is added once, however many with_rows cases follow.
  bool rows_added = false;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.with_rows && !rows_added) {
      AddSigner("руководитель", "Генеральный директор", person_);
      rows_added = true;
    }
    // A fresh variable set for each case, so a value left by an earlier PrepareReport cannot
    // answer for this one.
    report::ReportVariables vars;
    frame_->PrepareReport(vars);
    EXPECT_EQ(vars.Get(c.variable), c.value) << c.variable;
  }
}

// With firm 0 the firm variables still exist but hold null, while a signer's FIO falls back to an
// empty string rather than null.
TEST_F(Report, AMissingFirmGivesNullFields) {
  frame_->SetFirm(0);
  report::ReportVariables vars;
  frame_->PrepareReport(vars);
  EXPECT_TRUE(vars.Has("Фирма.Полное_название"));
  EXPECT_TRUE(vars.Get("Фирма.Полное_название").IsNull());
  EXPECT_TRUE(vars.Get("Фирма.Поле_ИНН").IsNull());
  EXPECT_EQ(vars.Get("Фирма.руководитель.FIO"), Value(""));
}

// The printable object first looks in the report variables prepared into the printer's values,
// then in the document's named values such as NOTE. A miss returns false and leaves the out value
// as it was.
TEST_F(Report, ThePrintableObjectAnswersVariablesThenNamedValues) {
  IKSDocument& doc = frame_->Document();
  frame_->PrepareReport(frame_->Printer().values);
  Value v("не тронуто");
  EXPECT_FALSE(doc.GetValue("НЕТ.ТАКОГО", v));
  EXPECT_EQ(v, Value("не тронуто"));
  ASSERT_TRUE(doc.GetValue("Фирма.Полное_название", v));
  EXPECT_EQ(v, Value("ООО \"Ромашка\""));
  ASSERT_TRUE(doc.GetValue("NOTE", v));  // a named value of the document
  EXPECT_EQ(v, Value("срочно"));
  // Only that the name is found is checked, not its value.
  ASSERT_TRUE(doc.GetValue("DOCSUM.UseNSP", v));
  EXPECT_TRUE(doc.HasReportDef());
}

// A complete print path: devices and standard functions are registered in a report module, and the
// module's backend is the recorder. Templates come from the test data folder, and ScopedReports
// installs the module for this test.
TEST_F(Report, APrintJobFillsTheKindsTemplate) {
  RecordingBackend backend;
  TdtmReports module;
  RegisterPrintDevices(module);
  report::RegisterStandardFunctions(module.functions);
  module.backend = &backend;
  module.shipped_templates = KS_FRAMES_TEST_DATA;
  ScopedReports scoped(module);
  // The signer is added before the save, so the printed line reads the caption "Директор" and the
  // person as "Иванов И. П.".
  AddSigner("руководитель", "Директор", person_);
  // Saving first leaves the document stored and unchanged, so PreparePrint has nothing to ask.
  frame_->SaveCommand();

  frame_->PreparePrint();  // stored and unchanged: nothing asked
  EXPECT_TRUE(dialog_.asked.empty());
  frame_->Document().RefreshTemplates();
  ASSERT_EQ(frame_->Document().Templates().entries.size(), 1u);
  frame_->Document().Print();
  ASSERT_EQ(backend.shown.size(), 1u);
  const std::vector<std::string> texts = Texts(backend.shown[0]);
  const std::string uid = std::to_string(frame_->CurrentUid());
  // The record line expects version 1 after the single save and the sum 1000 written with a comma
  // and two decimals.
  for (const std::string& expected :
       {std::string("Тестовый документ № 42"), std::string("Поставщик: ООО \"Ромашка\", ИНН 7707083893"),
        std::string("Покупатель: АО \"Лютик\""), std::string("Директор Иванов И. П."),
        "Запись " + uid + ", версия 1, сумма 1000,00"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end())
        << expected << "\n"
        << ::testing::PrintToString(texts);
}

}  // namespace
}  // namespace ks::test
