// The schema document read into the typed tree and written back.
//
// The reader is strict about names: an element or attribute the schema
// vocabulary does not have is refused, so a misspelt name in the resource
// fails at once instead of silently leaving a value empty. Comments,
// instructions and CDATA carry no meaning here and are passed over.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <set>

#include "base/errors.h"
#include "base/rucase.h"
#include "base/xml/lmxml.h"
#include "base/xml/lmxml_convert.h"
#include "base/xml/lmxml_registry.h"
#include "storage/schema.h"

namespace ks {
namespace {

// ---------------------------------------------------------------- reading

[[noreturn]] void Damaged(const std::string& what) {
  // Every read error ends here, with one exception type whose message starts with the same
  // damaged-schema text, so callers see a single kind of failure whatever part of the tree was
  // wrong.
  throw Exception("Описание базы данных повреждено: " + what);
}

// The element name in angle brackets, used only to make error messages point at the offending
// element.
std::string Tag(const TlmxNode& node) { return "<" + node.Name() + ">"; }

// Refuses the first attribute whose name is not in the allowed list. An empty list, as ForEachItem
// passes, means the element may carry no attributes at all. Missing attributes are not checked
// here.
void CheckAttrs(const TlmxNode& node, std::initializer_list<std::string_view> allowed) {
  for (const TlmxTagAttr& a : node.Attrs()) {
    if (std::find(allowed.begin(), allowed.end(), a.name) == allowed.end())
      Damaged("неизвестный атрибут " + a.name + " элемента " + Tag(node));
  }
}

// The attribute's value unescaped; "" when absent.
std::string Attr(const TlmxNode& node, std::string_view name) {
  // The catch covers a value whose escapes cannot be undone. Damaged does not return, so no value
  // is needed after it.
  try {
    return LmxUnescape(node.GetAttr(name));
  } catch (const ElmxTagParseException& e) {
    Damaged(std::string(e.what()) + " (атрибут " + std::string(name) + " элемента " + Tag(node) + ")");
  }
}

// Calls `read` for every element child, refusing any name but `expected`.
void ForEachElement(const TlmxNode& parent, std::string_view expected,
                    const std::function<void(const TlmxNode&)>& read) {
  // Children are handed to read in document order, so the caller's vectors keep the order of the
  // resource.
  for (const auto& child : parent.Children()) {
    const auto* node = dynamic_cast<const TlmxNode*>(child.get());
    // Non-element children, which carry no meaning here, are skipped rather than refused.
    if (node == nullptr) continue;
    if (node->Name() != expected) Damaged("неизвестный элемент " + Tag(*node) + " в " + Tag(parent));
    read(*node);
  }
}

// The items of a list element (fielddefs, tagdefs ...), which has no
// attributes of its own.
void ForEachItem(const TlmxNode& list, std::string_view item,
                 const std::function<void(const TlmxNode&)>& read) {
  // Any attribute on the list element itself is refused before any item is read.
  CheckAttrs(list, {});
  ForEachElement(list, item, read);
}

std::vector<std::string> FieldList(std::string_view text) {
  // The empty check turns an absent or empty attribute into an empty list, whatever splitting ""
  // would give. With JoinFields, an empty key list is written as no attribute and reads back
  // empty.
  if (text.empty()) return {};
  return LmxSplit(text, ";");
}

FieldType ReadFieldType(const std::string& text, const std::string& where) {
  // Matches exact text against FieldTypeName, the same function the writer uses, so a written type
  // always reads back.
  for (FieldType t : {FieldType::String, FieldType::Integer, FieldType::Float, FieldType::Boolean,
                      FieldType::Date, FieldType::Memo}) {
    if (text == FieldTypeName(t)) return t;
  }
  Damaged("неизвестный тип поля \"" + text + "\" (" + where + ")");
}

TFieldDef ReadField(const TlmxNode& node, const std::string& table) {
  CheckAttrs(node, {"name", "type", "size"});
  TFieldDef f;
  f.name = Attr(node, "name");
  const std::string where = "таблица " + table + ", поле " + f.name;
  // The name check comes after where is built, so the message for a nameless field names only the
  // table.
  if (f.name.empty()) Damaged("поле без имени (таблица " + table + ")");
  f.type = ReadFieldType(Attr(node, "type"), where);
  // Only string fields carry a size. For the other types a size attribute passes CheckAttrs but is
  // ignored, and f.size is not set here.
  if (f.type == FieldType::String) {
    f.size = static_cast<int>(LmxTextToInt(Attr(node, "size")));
    // Accepts 1 to 254. For example, size="255" or size="0" is refused.
    if (f.size < 1 || f.size > 254) Damaged("неверная длина поля (" + where + ")");
  }
  return f;
}

engine::TagDef ReadTag(const TlmxNode& node, const std::string& table) {
  CheckAttrs(node, {"name", "expression", "filter", "unique", "descending"});
  engine::TagDef t;
  t.name = Attr(node, "name");
  t.expression = Attr(node, "expression");
  t.filter = Attr(node, "filter");
  t.unique = LmxTextToBool(Attr(node, "unique"));
  t.descending = LmxTextToBool(Attr(node, "descending"));
  // Filter, unique and descending are optional. Only name and expression must be non-empty.
  if (t.name.empty() || t.expression.empty())
    Damaged("индекс без имени или выражения (таблица " + table + ")");
  return t;
}

TConstraintDef ReadConstraint(const TlmxNode& node) {
  CheckAttrs(node, {"kind", "field", "key"});
  // The kind text is converted by ParseConstraintKind. Field and key are taken as written, and
  // absent ones are empty.
  return {ParseConstraintKind(Attr(node, "kind")), Attr(node, "field"), Attr(node, "key")};
}

TLinkDef ReadLink(const TlmxNode& node) {
  CheckAttrs(node, {"field", "table", "key"});
  return {Attr(node, "field"), Attr(node, "table"), Attr(node, "key")};
}

TDetailDef ReadDetail(const TlmxNode& node) {
  CheckAttrs(node, {"field", "table", "detailkey", "key"});
  return {Attr(node, "field"), Attr(node, "table"), Attr(node, "detailkey"), Attr(node, "key")};
}

void ReadLinks(const TlmxNode& list, std::vector<TLinkDef>& links) {
  // Shared by tables and documents, so both read link lists the same way.
  ForEachItem(list, "link", [&](const TlmxNode& n) { links.push_back(ReadLink(n)); });
}

TTableDef ReadTable(const TlmxNode& node) {
  CheckAttrs(node, {"name", "caption", "primarykey", "naturalkey", "joinmode", "type"});
  TTableDef t;
  t.name = Attr(node, "name");
  if (t.name.empty()) Damaged("таблица без имени");
  t.caption = Attr(node, "caption");
  t.primary_key = FieldList(Attr(node, "primarykey"));
  t.natural_key = FieldList(Attr(node, "naturalkey"));
  t.join_mode = ParseJoinMode(Attr(node, "joinmode"));
  const std::string type = Attr(node, "type");
  // Only an absent or empty type, or exactly "memory", is accepted. Anything else is refused
  // rather than treated as an ordinary file table.
  if (!type.empty() && type != "memory")
    Damaged("неизвестный тип таблицы \"" + type + "\" (таблица " + t.name + ")");
  t.memory = type == "memory";

  // The sub-lists may come in any order and a list name may repeat. Each repetition appends its
  // items to the same vector.
  for (const auto& child : node.Children()) {
    const auto* part = dynamic_cast<const TlmxNode*>(child.get());
    if (part == nullptr) continue;
    const std::string& name = part->Name();
    if (name == "fielddefs") {
      ForEachItem(*part, "fielddef", [&](const TlmxNode& n) { t.fields.push_back(ReadField(n, t.name)); });
    } else if (name == "tagdefs") {
      ForEachItem(*part, "tagdef", [&](const TlmxNode& n) { t.tags.push_back(ReadTag(n, t.name)); });
    } else if (name == "constraints") {
      ForEachItem(*part, "constraint",
                  [&](const TlmxNode& n) { t.constraints.push_back(ReadConstraint(n)); });
    } else if (name == "links") {
      ReadLinks(*part, t.links);
    } else if (name == "details") {
      ForEachItem(*part, "detail", [&](const TlmxNode& n) { t.details.push_back(ReadDetail(n)); });
    } else {
      Damaged("неизвестный элемент " + Tag(*part) + " в таблице " + t.name);
    }
  }

  // Runs once all lists are read. Names are compared after RuUpper, so "Name" and "NAME" count as
  // the same field. Tags, links and the other lists are not checked for repeats.
  std::set<std::string> names;
  for (const TFieldDef& f : t.fields) {
    if (!names.insert(RuUpper(f.name)).second) Damaged("поле " + f.name + " повторяется в таблице " + t.name);
  }
  return t;
}

TDocumentDef ReadDocument(const TlmxNode& node) {
  CheckAttrs(node, {"class", "archivecaption", "final"});
  TDocumentDef d;
  d.class_name = Attr(node, "class");
  if (d.class_name.empty()) Damaged("класс документа без имени");
  d.archive_caption = Attr(node, "archivecaption");
  d.final = LmxTextToBool(Attr(node, "final"));
  // A document allows only links lists as children. Several of them append to one vector.
  ForEachElement(node, "links", [&](const TlmxNode& list) { ReadLinks(list, d.links); });
  return d;
}

TSchema ReadMetadata(const TlmxNode& node) {
  CheckAttrs(node, {"version"});
  TSchema schema;
  // Metadata's only allowed attribute. The tables and documents lists may appear in any order and
  // may repeat.
  schema.version = static_cast<int>(LmxTextToInt(Attr(node, "version")));
  for (const auto& child : node.Children()) {
    const auto* part = dynamic_cast<const TlmxNode*>(child.get());
    if (part == nullptr) continue;
    if (part->Name() == "tabledefs") {
      ForEachItem(*part, "tabledef", [&](const TlmxNode& n) { schema.tables.push_back(ReadTable(n)); });
    } else if (part->Name() == "documents") {
      ForEachItem(*part, "document", [&](const TlmxNode& n) { schema.documents.push_back(ReadDocument(n)); });
    } else {
      Damaged("неизвестный элемент " + Tag(*part) + " в " + Tag(node));
    }
  }
  // Table names must be unique regardless of case, checked once all tables are read. Document
  // class names are not checked for repeats.
  std::set<std::string> names;
  for (const TTableDef& t : schema.tables) {
    if (!names.insert(RuUpper(t.name)).second) Damaged("таблица " + t.name + " повторяется");
  }
  return schema;
}

// ---------------------------------------------------------------- writing

// Sets the attribute in its escaped form; an empty value is left out.
void Put(TlmxNode& node, std::string_view name, std::string_view value) {
  // Empty values are left out, and the reader gives "" for an absent attribute, so empty strings
  // survive a save and load. Flags are written as "1" or "0", so they always appear.
  if (!value.empty()) node.SetAttr(name, LmxEscape(value));
}

std::string Flag(bool value) { return value ? "1" : "0"; }

// The inverse of FieldList: {"ID","DATE"} becomes "ID;DATE", and an empty vector becomes "", which
// Put then leaves out.
std::string JoinFields(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) {
    if (!out.empty()) out += ';';
    out += f;
  }
  return out;
}

void WriteLinks(TlmxNode& parent, const std::vector<TLinkDef>& links) {
  // Always creates the links element, so both callers call it only when there is at least one
  // link.
  TlmxNode& node = parent.AddChild("links");
  for (const TLinkDef& l : links) {
    TlmxNode& link = node.AddChild("link");
    Put(link, "field", l.field);
    Put(link, "table", l.table);
    Put(link, "key", l.key);
  }
}

void WriteTable(TlmxNode& parent, const TTableDef& t) {
  TlmxNode& node = parent.AddChild("tabledef");
  Put(node, "name", t.name);
  Put(node, "caption", t.caption);
  Put(node, "primarykey", JoinFields(t.primary_key));
  Put(node, "naturalkey", JoinFields(t.natural_key));
  Put(node, "joinmode", JoinModeName(t.join_mode));
  // An ordinary table gives "" here, which Put omits, matching the reader's empty-or-"memory"
  // rule.
  Put(node, "type", t.memory ? "memory" : "");

  // Fielddefs, tagdefs and constraints are written even when empty, while links and details are
  // written only when they have items. The reader accepts both an empty list and a missing one.
  TlmxNode& fields = node.AddChild("fielddefs");
  for (const TFieldDef& f : t.fields) {
    TlmxNode& field = fields.AddChild("fielddef");
    Put(field, "name", f.name);
    Put(field, "type", FieldTypeName(f.type));
    // Size is written only for string fields, the only type the reader reads it for.
    if (f.type == FieldType::String) Put(field, "size", std::to_string(f.size));
  }
  TlmxNode& tags = node.AddChild("tagdefs");
  for (const engine::TagDef& g : t.tags) {
    TlmxNode& tag = tags.AddChild("tagdef");
    Put(tag, "name", g.name);
    Put(tag, "expression", g.expression);
    Put(tag, "filter", g.filter);
    Put(tag, "unique", Flag(g.unique));
    Put(tag, "descending", Flag(g.descending));
  }
  TlmxNode& constraints = node.AddChild("constraints");
  for (const TConstraintDef& c : t.constraints) {
    TlmxNode& constraint = constraints.AddChild("constraint");
    Put(constraint, "kind", ConstraintKindName(c.kind));
    Put(constraint, "field", c.field);
    Put(constraint, "key", c.key);
  }
  if (!t.links.empty()) WriteLinks(node, t.links);
  if (!t.details.empty()) {
    TlmxNode& details = node.AddChild("details");
    for (const TDetailDef& d : t.details) {
      TlmxNode& detail = details.AddChild("detail");
      Put(detail, "field", d.field);
      Put(detail, "table", d.table);
      Put(detail, "detailkey", d.detail_key);
      Put(detail, "key", d.key);
    }
  }
}

void WriteDocument(TlmxNode& parent, const TDocumentDef& d) {
  TlmxNode& node = parent.AddChild("document");
  Put(node, "class", d.class_name);
  Put(node, "archivecaption", d.archive_caption);
  Put(node, "final", Flag(d.final));
  if (!d.links.empty()) WriteLinks(node, d.links);
}

}  // namespace

TSchema LoadSchema(std::string_view bytes) {
  // The tree is parsed against this registry, which is built on first use and shared by every
  // later load.
  static const TlmxTagRegistry kPlainNodes;  // the schema's own elements, not a packet's
  TlmxTree doc(kPlainNodes);
  doc.ParseCp1251(bytes);
  const TlmxNode* metadata = nullptr;
  // The document must hold exactly one element child, named metadata. Any other element, or a
  // second metadata, is refused, while non-element children are skipped.
  for (const auto& child : doc.Children()) {
    const auto* node = dynamic_cast<const TlmxNode*>(child.get());
    if (node == nullptr) continue;
    if (node->Name() != "metadata" || metadata != nullptr) Damaged("лишний элемент " + Tag(*node));
    metadata = node;
  }
  // An empty document, or one with only non-element content, ends here.
  if (metadata == nullptr) Damaged("нет элемента <metadata>");
  return ReadMetadata(*metadata);
}

std::string SaveSchema(const TSchema& schema) {
  // Built without a registry, unlike LoadSchema. The elements written here are the ones
  // ReadMetadata and ReadTable accept.
  TlmxTree doc;
  TlmxNode& metadata = doc.AddChild("metadata");
  // The version is always written, since to_string never yields an empty string.
  Put(metadata, "version", std::to_string(schema.version));
  TlmxNode& tables = metadata.AddChild("tabledefs");
  for (const TTableDef& t : schema.tables) WriteTable(tables, t);
  TlmxNode& documents = metadata.AddChild("documents");
  for (const TDocumentDef& d : schema.documents) WriteDocument(documents, d);
  return doc.SaveToBytes();
}

}  // namespace ks
