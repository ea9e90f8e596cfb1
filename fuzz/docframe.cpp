// Loads a stored document whose rows came from outside (a data folder
// copied from elsewhere, an imported one) into a document frame, numbers it
// and stores it. The input is a flags byte and four parts separated by NUL
// bytes, each CP1251 text (flags: bit 0 answers the question with a
// rewrite, else a copy; bit 1 numbers the document anew; bit 2 stores the
// INTNUM of the number text, else the flags): the number text (STRNUM), the FCOMPLEX memo, the
// EXTREF rows ("NAME=REF" lines) and the PAYCODE rows (lines of fields
// separated by "|", SUM_STR last). An open or save may be refused with the
// system's message; a document that was stored must read back into another
// frame with the same values, and its INTNUM must be its number's.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "frames/budgetlines.h"
#include "frames/docdelete.h"
#include "frames/docnumber.h"
#include "frames/frameregistry.h"
#include "frames/numbering.h"
#include "frames/testdoc.h"
#include "scratch.h"
#include "storage/datamodules.h"
#include "storage/identifiers.h"
#include "storage/upgrade.h"

namespace {

using namespace ks;

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t from = 0;;) {
    const size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// Outside bytes as the engine would read them, cut to the field's width.
std::string Text(std::string_view bytes, size_t width = 0) {
  const std::string text = Cp1251ToUtf8(bytes);
  return width ? CutChars(text, width) : text;
}

// A data folder with every table, the test kind and its frame.
struct Folder {
  fuzz::ScratchDir dir{"docframe"};
  TDataModules modules;
  SettingsImage settings;
  ScriptedUI ui;
  ScopedUI scoped_ui{ui};
  KindRegistry kinds;
  FrameRegistry frames;
  ScriptedSaveDialog dialog;

  Folder() {
    modules.main.dtbDocumentor.SetDataPath(dir.path);
    CreateEmptyDatabase(modules.main.dtbDocumentor);
    modules.OpenAll();
    TCBDataSet& counters = modules.main.cbtLines();
    for (auto* set : {&modules.main.tables, &modules.dict.lists, &modules.find.tables})
      for (const auto& ds : set->datasets())
        ds->BeforePost = [&counters](TCBDataSet& d) { SetAutoIncBeforePost(counters, d); };
    test::RegisterTestKinds(kinds, frames);
  }
  std::unique_ptr<TfmeDoc> Frame() {
    return frames.Create(test::kTestDocType, {modules, settings, ui, kinds, dialog, nullptr});
  }
  TCBDataSet& Table(const char* name) {
    TCBDataSet& t = *modules.main.tables.ByName(name);
    if (!t.Active()) t.Open();
    return t;
  }
};

int64_t StoreRows(Folder& f, uint8_t flags, const std::vector<std::string_view>& parts) {
  auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };
  TCBDataSet& doc = f.modules.main.cbtDoc();
  doc.Append();
  doc.FieldByName("FTYPE").SetAsInteger(test::kTestDocType);
  doc.FieldByName("STRNUM").SetAsString(Text(part(0), 200));
  doc.FieldByName("INTNUM").SetAsInteger(flags & 4 ? NumberOfText(Text(part(0))) : flags);
  doc.FieldByName("FVERSION").SetAsInteger(flags >> 3);
  doc.FieldByName("FCOMPLEX").SetAsString(Text(part(1)));
  doc.Post();
  const int64_t uid = doc.FieldByName("UID").AsInteger();

  TCBDataSet& extref = f.Table("cbtExtRef");
  for (std::string_view line : Split(part(2), '\n')) {
    const size_t eq = line.find('=');
    extref.Append();
    extref.FieldByName("FTABLE").SetAsString("DOC");
    extref.FieldByName("FUID").SetAsInteger(uid);
    extref.FieldByName("FNAME").SetAsString(Text(line.substr(0, eq), 8));
    const auto ref = eq == std::string_view::npos ? std::nullopt : ParseInt(Text(line.substr(eq + 1)));
    extref.FieldByName("FREF").SetAsInteger(ref.value_or(0));
    extref.Post();
  }

  std::vector<BudgetLine> lines;
  for (std::string_view row : Split(part(3), '\n')) {
    if (row.empty()) continue;
    const std::vector<std::string_view> fields = Split(row, '|');
    BudgetLine line;
    size_t i = 0;
    for (const BudgetTextField& field : BudgetTextFields())
      line.*field.member = i < fields.size() ? Text(fields[i++], 20) : std::string();
    line.formed = Text(fields.back(), 200);
    // What fits the field (N 19,2): anything larger cannot be stored.
    const double sum = ParseFloat(Text(fields.back())).value_or(0);
    line.sum_str = std::abs(sum) < 1e15 ? sum : 0;
    lines.push_back(line);
  }
  WriteBudgetLines(f.Table("cbtPayCode"), uid, lines);
  return uid;
}

void Remove(Folder& f, int64_t uid) {
  if (uid <= 0) return;
  try {
    DeleteDocument(f.modules, uid);
  } catch (const Exception&) {
  }
  WriteBudgetLines(f.Table("cbtPayCode"), uid, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::vector<std::string_view> parts =
      Split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), '\0');
  const int64_t stored = StoreRows(folder, flags, parts);

  int64_t saved = 0;
  {
    std::unique_ptr<TfmeDoc> frame = folder.Frame();
    try {
      frame->OpenDocument(stored);
      {
        NumberingHold hold(frame->DocumentTable());
        if (flags & 2) frame->NextNumber();
        frame->SetModified(true);
        folder.dialog.answers = {flags & 1 ? SaveAnswer::RewriteExisting : SaveAnswer::CreateNew};
        frame->SaveCommand();
      }
      saved = frame->CurrentUid();
    } catch (const Exception&) {
      saved = frame->CurrentUid();  // a refused save keeps what was posted
    }
    if (saved > 0 && !frame->Modified()) {
      std::unique_ptr<TfmeDoc> again = folder.Frame();
      again->ViewDocument(saved);
      if (again->Version() != frame->Version()) std::abort();
      if (NumberOfText(again->Number()) != NumberOfText(frame->Number())) std::abort();
      for (const BoundValue& v : frame->Values().All())
        if (!(again->GetValue(v.Name()) == frame->GetValue(v.Name()))) std::abort();
      TCBDataSet& doc = frame->DocumentTable();
      doc.SetIndexName("IPRIMARY");
      if (!doc.FindKey(Str(static_cast<double>(saved), 10))) std::abort();
      if (doc.FieldByName("INTNUM").AsInteger() != NumberOfText(frame->Number())) std::abort();
    }
  }
  Remove(folder, stored);
  if (saved != stored) Remove(folder, saved);
  return 0;
}
