// The budget-lines window as a core model: what the edits, the list and
// the buttons do, and what "ОК" and "Отмена" leave in the document.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "payments/paycode.h"
#include "payments/paycodeedit.h"

namespace ks::test {
namespace {

using Items = std::vector<std::string>;

// Drives BudgetLinesEditor directly, the way the budget-lines window would. Edits are addressed by
// column index found through Field; Items gives the list texts and Lines the stored lines. Accept
// is the OK check: it returns an empty string on success, or the message the user would see. Every
// editor opens on the same two StoredLines with kFormat and the same OFK_DEP and P_OFK_DEP values,
// so texts such as "075/226/1500.00/031/P7" follow straight from kFormat. EditBudgetLines is then
// checked through ScriptedWindow, which plays a window closed with OK or cancel, to see what each
// answer leaves in the lines and the settings.
const std::string kFormat = "[GLAVA]/[E_KLASS]/[lmFormatFloat('0.00', SUM_STR, '.')]/[OFK_DEP]/[P_OFK_DEP]";

// Searches PayCodeFields by name, one entry at a time. An unknown name records a test failure and
// falls back to column 0, so the test keeps running.
std::size_t Field(const std::string& name) {
  for (std::size_t i = 0; i < PayCodeFields().size(); ++i)
    if (PayCodeFields()[i].name == name) return i;
  ADD_FAILURE() << name;
  return 0;
}

// Only the four fields these tests read are set; every other field keeps BudgetLine's default.
BudgetLine Line(const std::string& glava, const std::string& e_klass, double sum, const std::string& formed) {
  BudgetLine line;
  line.glava = glava;
  line.e_klass = e_klass;
  line.sum_str = sum;
  line.formed = formed;
  return line;
}

// Two stored lines whose texts came from an older format.
std::vector<BudgetLine> StoredLines() {
  return {Line("075", "226", 1500, "old 1"), Line("076", "310", 0.006, "old 2")};
}

TEST(BudgetLinesEditor, OpeningStoresLineZeroWithThePayersAccount) {
  BudgetLinesEditor editor(StoredLines(), kFormat, "031", "P7");
  EXPECT_EQ(editor.Items(), (Items{"075/226/1500.00/031/P7", "old 2"}));
  EXPECT_EQ(editor.Current(), 0);
  EXPECT_EQ(editor.EditText(Field("GLAVA")), "075");
  // The edit shows the sum with a decimal comma, while the format prints it with a dot.
  EXPECT_EQ(editor.EditText(Field("SUM_STR")), "1500,00");
  EXPECT_EQ(editor.EditText(Field("OFK_DEP")), "031");
  EXPECT_EQ(editor.Lines()[0].ofk_dep, "031");
  EXPECT_EQ(editor.Lines()[1].ofk_dep, "");
}

TEST(BudgetLinesEditor, WithoutLinesTheFirstKeystrokeCreatesLineZero) {
  BudgetLinesEditor editor({}, kFormat, "031", "P7");
  EXPECT_TRUE(editor.Items().empty());
  EXPECT_EQ(editor.Current(), -1);
  EXPECT_EQ(editor.EditText(Field("GLAVA")), "");
  EXPECT_TRUE(editor.EditField(Field("E_KLASS"), "2"));
  EXPECT_EQ(editor.Current(), 0);
  EXPECT_EQ(editor.Items(), (Items{"/2/0.00/031/P7"}));
}

TEST(BudgetLinesEditor, AddCopiesTheShownLineAndLaterEditsChangeOnlyTheNewOne) {
  BudgetLinesEditor editor(StoredLines(), kFormat, "031", "P7");
  // Add appends a copy of the shown line and makes it current (index 2), so editing GLAVA
  // afterwards changes only the copy.
  editor.Add();
  EXPECT_EQ(editor.Current(), 2);
  EXPECT_TRUE(editor.EditField(Field("GLAVA"), "999"));
  EXPECT_EQ(editor.Items(), (Items{"075/226/1500.00/031/P7", "old 2", "999/226/1500.00/031/P7"}));
  EXPECT_EQ(editor.Lines()[0].glava, "075");
  editor.Select(1);
  EXPECT_EQ(editor.EditText(Field("GLAVA")), "076");
  EXPECT_EQ(editor.EditText(Field("SUM_STR")), "0,006");  // shown whole, never rounded by a store
  EXPECT_TRUE(editor.EditField(Field("E_KLASS"), "311"));
  EXPECT_EQ(editor.Lines()[1].sum_str, 0.006);
  // The line keeps 0.006 whole, but the format prints it through '0.00', so the rebuilt text shows
  // 0.01.
  EXPECT_EQ(editor.Items()[1], "076/311/0.01/031/P7");
}

TEST(BudgetLinesEditor, DeleteShowsTheNextLineAndTheLastOneLeavesTheEditsAsTheyAre) {
  BudgetLinesEditor editor(StoredLines(), kFormat, "031", "P7");
  editor.Delete();
  EXPECT_EQ(editor.Items(), (Items{"old 2"}));
  EXPECT_EQ(editor.Current(), 0);
  EXPECT_EQ(editor.EditText(Field("GLAVA")), "076");
  editor.Delete();
  EXPECT_TRUE(editor.Items().empty());
  EXPECT_EQ(editor.Current(), -1);
  EXPECT_EQ(editor.EditText(Field("GLAVA")), "076");
  editor.Delete();  // nothing left: nothing happens
  EXPECT_TRUE(editor.EditField(Field("VID"), "1"));
  ASSERT_EQ(editor.Lines().size(), 1u);
  EXPECT_EQ(editor.Lines()[0].glava, "076");
  EXPECT_EQ(editor.Lines()[0].vid, "1");
}

TEST(BudgetLinesEditor, TheFormatRebuildsTheCurrentLineAndOkAppliesItToEveryLine) {
  BudgetLinesEditor editor(StoredLines(), kFormat, "031", "P7");
  editor.EditFormat("[GLAVA]-[OFK_DEP]");
  EXPECT_EQ(editor.Items(), (Items{"075-031", "old 2"}));
  EXPECT_EQ(editor.Accept(), "");
  EXPECT_TRUE(editor.Accepted());
  EXPECT_EQ(editor.Items(), (Items{"075-031", "076-031"}));
  EXPECT_EQ(editor.Lines()[1].formed, "076-031");
  EXPECT_EQ(editor.Lines()[1].ofk_dep, "031");
  EXPECT_TRUE(editor.EditField(Field("VID"), "1"));
  // Accepted holds only until the next edit.
  EXPECT_FALSE(editor.Accepted());
}

TEST(BudgetLinesEditor, ALineThatCannotBeStoredKeepsTheWindowOpen) {
  struct Case {
    std::function<void(BudgetLinesEditor&)> act;
    Items items;
    std::string message;
  };
  const Case kCases[] = {
      {[](BudgetLinesEditor& e) { e.EditField(Field("SUM_STR"), "12x"); },
       {"неверный формат", "old 2"},
       "Строка 1: неверный формат: сумма по классификации не является числом"},
      {[](BudgetLinesEditor& e) { e.EditFormat("[GLAVA"); },
       {"неверный формат", "неверный формат"},
       "Строка 1: неверный формат: unexpected end of line"},
      {[](BudgetLinesEditor& e) { e.EditFormat("[Copy(FORMED, 1, 1)][IIF(GLAVA = '076', 1 = 1, '')]"); },
       {"0", "неверный формат"},
       "Строка 2: неверный формат: param \"IIF(GLAVA = '076', 1 = 1, '')\" type invalid"},
      {[](BudgetLinesEditor& e) { e.EditFormat(std::string(201, 'x')); },
       {"неверный формат", "неверный формат"},
       "Строка 1: неверный формат: текст строки длиннее 200 символов"},
  };
  for (const Case& c : kCases) {
    BudgetLinesEditor editor(StoredLines(), kFormat, "031", "P7");
    c.act(editor);
    EXPECT_EQ(editor.Accept(), c.message);
    EXPECT_FALSE(editor.Accepted());
    EXPECT_EQ(editor.Items(), c.items) << c.message;
  }
}

TEST(BudgetLinesEditor, AnUnreadableSumLeavesTheLineAsItWas) {
  BudgetLinesEditor editor(StoredLines(), kFormat, "031", "P7");
  // An unreadable sum such as "1 500" marks the list text as failed but leaves the stored sum at
  // 1500. A dot-decimal "1499.5" is read and stored, giving 1499.50 in the text.
  EXPECT_TRUE(editor.EditField(Field("GLAVA"), "077"));
  EXPECT_TRUE(editor.EditField(Field("SUM_STR"), "1 500"));
  EXPECT_EQ(editor.Items()[0], "неверный формат");
  EXPECT_EQ(editor.Lines()[0].sum_str, 1500);
  EXPECT_TRUE(editor.EditField(Field("SUM_STR"), "1499.5"));
  EXPECT_EQ(editor.Items()[0], "077/226/1499.50/031/P7");
  EXPECT_TRUE(editor.EditField(Field("SUM_STR"), "abc"));
  editor.Select(1);  // the typing is dropped, the line's text comes back
  EXPECT_EQ(editor.Items(), (Items{"077/226/1499.50/031/P7", "old 2"}));
  // Accept succeeds because the dropped typing never reached the line.
  EXPECT_EQ(editor.Accept(), "");
}

TEST(BudgetLinesEditor, AnEditHoldsNoMoreThanItsColumn) {
  BudgetLinesEditor editor(StoredLines(), kFormat, "031", "P7");
  // Each text here is refused by its column, and a refused edit keeps the text the edit had
  // before. The two FOUND_P texts differ by one space: the longer one is refused and the shorter
  // one is taken.
  const std::pair<const char*, const char*> kRefused[] = {
      {"GLAVA", "0751"}, {"KOD_FIN", "12"}, {"MON_FIN", "123"}, {"NUM_BO", "中"}, {"OFK_DEP", "032"},
      {"FOUND_P", "Фонд потребления учреждения, отчисления 5"},
  };
  for (const auto& [name, text] : kRefused) {
    EXPECT_FALSE(editor.EditField(Field(name), text)) << name;
    EXPECT_NE(editor.EditText(Field(name)), text) << name;
  }
  EXPECT_TRUE(editor.EditField(Field("FOUND_P"), "Фонд потребления учреждения, отчисления5"));
  EXPECT_EQ(editor.Lines()[0].glava, "075");
}

// A window that acts on the model and closes through a button.
class ScriptedWindow : public IBudgetLinesDialog {
 public:
  ScriptedWindow(std::function<void(BudgetLinesEditor&)> act, bool ok) : act_(std::move(act)), ok_(ok) {}
  // Runs the scripted edits, then returns true only when OK was chosen and Accept gave no message.
  // This matches an OK button that leaves a failing window open.
  bool Run(BudgetLinesEditor& editor) override {
    act_(editor);
    return ok_ && editor.Accept().empty();
  }

 private:
  std::function<void(BudgetLinesEditor&)> act_;
  bool ok_;
};

TEST(EditBudgetLines, CancelLeavesLinesAndFormatOkCommitsBoth) {
  SettingsImage settings;
  SetBudgetLineFormat(settings, kFormat);
  const auto edit = [](BudgetLinesEditor& e) {
    e.EditField(Field("GLAVA"), "100");
    e.Add();
    e.EditFormat("[GLAVA]:[OFK_DEP]:[P_OFK_DEP]");
  };
  std::vector<BudgetLine> lines = StoredLines();
  ScriptedWindow cancel(edit, false);
  EXPECT_FALSE(EditBudgetLines(cancel, lines, settings, "031", "P7"));
  EXPECT_EQ(lines, StoredLines());
  EXPECT_EQ(BudgetLineFormat(settings), kFormat);

  ScriptedWindow ok(edit, true);
  EXPECT_TRUE(EditBudgetLines(ok, lines, settings, "031", "P7"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].formed, "100:031:P7");
  EXPECT_EQ(lines[1].formed, "076:031:P7");
  EXPECT_EQ(lines[2].formed, "100:031:P7");
  EXPECT_EQ(BudgetLineFormat(settings), "[GLAVA]:[OFK_DEP]:[P_OFK_DEP]");
}

// Run chooses OK, but the unterminated format makes Accept fail, so Run returns false.
// EditBudgetLines then writes neither the lines nor the format's settings key.
TEST(EditBudgetLines, AWindowClosedWithoutAnAcceptedModelChangesNothing) {
  SettingsImage settings;
  std::vector<BudgetLine> lines = StoredLines();
  ScriptedWindow bad([](BudgetLinesEditor& e) { e.EditFormat("[GLAVA"); }, true);
  EXPECT_FALSE(EditBudgetLines(bad, lines, settings, "031", "P7"));
  EXPECT_EQ(lines, StoredLines());
  EXPECT_FALSE(settings.HasKey("DEFAULTS", "DEFEPDMFORMAT.2"));
}

}  // namespace
}  // namespace ks::test
