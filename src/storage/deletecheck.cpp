#include "storage/deletecheck.h"

#include <algorithm>
#include <map>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "storage/datamodules.h"
#include "storage/openviews.h"
#include "storage/schema.h"

namespace ks {
namespace {

int g_prompts_disabled = 0;
ILinkListDialog* g_dialog = nullptr;
std::function<std::string(int)> g_kind_name;
// The detail key remembered by CheckDelete until DeleteDetails runs.
std::map<const TCBDataSet*, int64_t> g_detail_keys;

std::string Key10(int64_t value) { return Str(static_cast<double>(value), 10); }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The twin of a table with a tag selected, restored afterwards.
class TagScope {
 public:
  TagScope(TCBDataSet& ds, const std::string& tag) : ds_(ds), saved_(ds.IndexName()) {
    if (!ds_.Active()) ds_.Open();
    ds_.CancelRange();
    ds_.SetIndexName(tag);
  }
  ~TagScope() {
    try {
      ds_.CancelRange();
      ds_.SetIndexName(saved_);
    } catch (...) {
    }
  }
  TCBDataSet& ds_;
  std::string saved_;
};

TCBDataSet& TwinOf(TdtmFind& find, const std::string& table) {
  if (TCBDataSet* ds = find.FindTable(table)) return *ds;
  throw Exception("cbt" + table + "Find not found");
}

std::string DocumentText(TCBDataSet& doc) {
  const int type = static_cast<int>(doc.FieldByName("FTYPE").AsInteger());
  const std::string kind = g_kind_name ? g_kind_name(type) : std::to_string(type);
  return "документ " + Quoted(kind + " № " + doc.FieldByName("STRNUM").AsString());
}

// The line of the owning document (GOODS, DOCCRATE).
LinkLine OwnerDocumentLine(TdtmFind& find, int64_t docid) {
  TCBDataSet& doc = TwinOf(find, "DOC");
  TagScope scope(doc, "IPRIMARY");
  if (doc.FindKey(Key10(docid))) return {doc.FieldByName("UID").AsInteger(), "DOC", DocumentText(doc)};
  return {docid, "DOC", "документ # " + std::to_string(docid)};
}

LinkLine FirmLine(TdtmFind& find, int64_t firm) {
  TCBDataSet& firms = TwinOf(find, "FIRM");
  TagScope scope(firms, "IPRIMARY");
  if (firms.FindKey(Key10(firm)))
    return {firms.FieldByName("UID").AsInteger(), "FIRM",
            "фирма " + Quoted(firms.FieldByName("SHRTNAME").AsString())};
  return {firm, "FIRM", "фирма # " + std::to_string(firm)};
}

// The dialog line describing the current row of a referring table.
LinkLine DescribeRow(TCBDataSet& row, TdtmFind& find) {
  const TTableDef* def = TableDefByName(row.TableName());
  const std::string table = def ? def->name : RuUpper(row.TableName());
  if (table == "DOC") return {row.FieldByName("UID").AsInteger(), "DOC", DocumentText(row)};
  if (table == "GOODS" || table == "DOCCRATE")
    return OwnerDocumentLine(find, row.FieldByName("DOCID").AsInteger());
  if (table == "FIRMREP") return FirmLine(find, row.FieldByName("FIRM").AsInteger());
  TCBField* uid = row.FindField("UID");
  if (uid && row.FindField("FNAME")) {
    const std::string text = def ? def->caption + " " + Quoted(row.FieldByName("FNAME").AsString())
                                 : "справочник " + Quoted(table);
    return {uid->AsInteger(), table, text};
  }
  const int64_t id = uid && uid->DataType() == FieldType::Integer ? uid->AsInteger() : -1;
  return {id, table, "Таблица " + table + " # " + row.Field(0).AsString()};
}

LinkLine FrameLine(const IOpenDocument* frame) {
  if (!frame) return {-1, kFormGroup, "редактируемый документ"};
  return {-1, kFormGroup, "редактируемый документ " + Quoted(frame->DocumentCaption())};
}

void AddLine(std::vector<LinkLine>& lines, LinkLine line) {
  for (const LinkLine& l : lines)
    if (l.group == line.group && l.uid == line.uid) return;
  lines.push_back(std::move(line));
}

}  // namespace

void SetLinkListDialog(ILinkListDialog* dialog) { g_dialog = dialog; }
void SetDocumentKindNames(std::function<std::string(int)> kind_name) { g_kind_name = std::move(kind_name); }

void DisableDeletePromt() { ++g_prompts_disabled; }
void EnableDeletePromt() {
  if (g_prompts_disabled == 0) throw Exception("Invalid EnableDeletePromt invoke");
  --g_prompts_disabled;
}
bool DeletePromptsEnabled() { return g_prompts_disabled == 0; }

std::vector<LinkLine> CollectReferences(TCBDataSet& ds, TdtmFind& find, bool first_only) {
  std::vector<LinkLine> lines;
  const TTableDef* def = TableDefByName(ds.TableName());
  if (!def) return lines;
  auto done = [&] { return first_only && !lines.empty(); };
  const OpenViews& views = OpenFrames();
  for (const TConstraintDef& c : def->constraints) {
    if (done()) break;
    TCBField* field = ds.FindField(c.field);
    if (!field) continue;
    const Value value = field->AsValue();
    switch (c.kind) {
      case TConstraintKind::TableKey: {
        if (value.IsNull()) break;
        TCBDataSet& twin = TwinOf(find, c.KeyOwner());
        TagScope scope(twin, c.KeyName());
        const std::string key = Key10(value.AsInt());
        twin.SetRange(key, key);
        for (twin.First(); !twin.Eof() && !done(); twin.Next()) AddLine(lines, DescribeRow(twin, find));
        break;
      }
      case TConstraintKind::GoodsKey:
        for (const IOpenGoodsList* list : views.goods_lists())
          if (!done() && list->HasLineWith(c.key, value)) AddLine(lines, FrameLine(list->Owner()));
        break;
      case TConstraintKind::DocKey:
        if (value.IsNull()) break;
        for (const IOpenDocument* frame : views.frames()) {
          if (done() || frame == views.current || !frame->IsFrameClass(c.KeyOwner())) continue;
          const Value v = frame->DocumentValue(c.KeyName());
          if (!v.IsNull() && v.AsString() == value.AsString()) AddLine(lines, FrameLine(frame));
        }
        break;
      case TConstraintKind::Detail: break;
    }
  }
  if (def->name == "CURREXCH" && !done()) {
    const int64_t uid = ds.FieldByName("UID").AsInteger();
    for (const IOpenDocument* frame : views.frames())
      if (!done() && frame != views.current && frame->UsesCurrency(uid)) AddLine(lines, FrameLine(frame));
  }
  return lines;
}

void CheckDelete(TCBDataSet& ds, TdtmFind& find, const std::string& question, const std::string& refusal) {
  const TTableDef* def = TableDefByName(ds.TableName());
  int64_t detail_key = -1;
  if (def)
    for (const TConstraintDef& c : def->constraints)
      if (c.kind == TConstraintKind::Detail) {
        if (TCBField* f = ds.FindField(c.field)) detail_key = f->AsInteger();
        break;
      }
  g_detail_keys[&ds] = detail_key;

  if (!DeletePromptsEnabled()) {
    if (!CollectReferences(ds, find, true).empty()) Abort();
    return;
  }
  while (true) {
    std::vector<LinkLine> lines = CollectReferences(ds, find, false);
    if (lines.empty()) {
      if (UI().Ask(question, MessageKind::Confirmation, Buttons::OkCancel, Preset::Safe) != Answer::Ok)
        Abort();
      return;
    }
    bool cleared = false;
    if (g_dialog) {
      cleared = g_dialog->Run(refusal, lines);
    } else {
      std::string text = refusal;
      for (const LinkLine& l : lines) text += "\n" + l.text;
      UI().ShowError(text);
    }
    if (!cleared) Abort();
  }
}

void DeleteDetails(TCBDataSet& ds, TdtmFind& find) {
  auto it = g_detail_keys.find(&ds);
  if (it == g_detail_keys.end()) return;
  const int64_t key = it->second;
  g_detail_keys.erase(it);
  const TTableDef* def = TableDefByName(ds.TableName());
  if (!def) return;
  auto delete_all = [&](const std::string& table, const std::string& tag) {
    TCBDataSet& twin = TwinOf(find, table);
    TagScope scope(twin, tag);
    const std::string k = Key10(key);
    while (twin.FindKey(k)) twin.Delete();
  };
  if (def->name == "DOC") delete_all("DOCSEL", "IDOC");
  for (const TConstraintDef& c : def->constraints)
    if (c.kind == TConstraintKind::Detail) delete_all(c.KeyOwner(), c.KeyName());
}

namespace {

// The document of that UID deleted, unless it is gone, refused, or (with
// `keep_held`) held by another program or another window.
bool DeleteDocumentByUid(TCBDataSet& documents, int64_t uid, bool keep_held) {
  const std::string saved = documents.IndexName();
  documents.SetIndexName("IPRIMARY");
  bool deleted = false;
  try {
    if (documents.FindKey(Key10(uid)) &&
        !(keep_held && (documents.RecordIsLocked() || documents.IsLockedHere() ||
                        documents.HoldsLock(documents.RecNo())))) {
      documents.Delete();
      deleted = true;
    }
  } catch (const EAbort&) {
  } catch (...) {
    documents.SetIndexName(saved);
    throw;
  }
  documents.SetIndexName(saved);
  return deleted;
}

}  // namespace

bool DeleteListedDocument(TCBDataSet& documents, int64_t uid) {
  return DeleteDocumentByUid(documents, uid, false);
}

std::vector<LinkLine> DeleteListedDocuments(TCBDataSet& documents, const std::vector<LinkLine>& lines) {
  const DeletePromptsOff batch;
  std::vector<LinkLine> kept;
  auto progress = UI().StartProgress("Удаление документов", static_cast<int64_t>(lines.size()));
  size_t done = 0;
  for (const LinkLine& line : lines) {
    if (++done % 10 == 0) progress->SetPosition(static_cast<int64_t>(done));
    if (line.group != "DOC" || !DeleteDocumentByUid(documents, line.uid, true)) kept.push_back(line);
  }
  return kept;
}

void InstallDeleteRules(TCBDataSet& ds, TdtmFind& find, std::string question, std::string refusal) {
  ds.BeforeDelete = [&find, question = std::move(question), refusal = std::move(refusal)](TCBDataSet& d) {
    CheckDelete(d, find, question, refusal);
  };
  ds.AfterDelete = [&find](TCBDataSet& d) { DeleteDetails(d, find); };
}

}  // namespace ks
