#include "storage/schema.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/rucase.h"
#include "storage/metadataresource.h"

namespace ks {
namespace {

constexpr std::array<std::pair<TJoinMode, const char*>, 5> kJoinModes = {{
    {TJoinMode::KeepExist, "keepexist"},
    {TJoinMode::AlwaysAppend, "alwaysappend"},
    {TJoinMode::Detail, "detail"},
    {TJoinMode::RequestUser, "requestuser"},
    {TJoinMode::NotUsed, "notused"},
}};

constexpr std::array<std::pair<TConstraintKind, const char*>, 4> kConstraintKinds = {{
    {TConstraintKind::TableKey, "TableKey"},
    {TConstraintKind::GoodsKey, "GoodsKey"},
    {TConstraintKind::DocKey, "DocKey"},
    {TConstraintKind::Detail, "Detail"},
}};

// The first item whose `member` equals `name` without regard to case.
template <class Item>
const Item* FindByName(const std::vector<Item>& items, std::string_view name, std::string Item::*member) {
  const auto it = std::find_if(items.begin(), items.end(),
                               [&](const Item& item) { return SameText(item.*member, name); });
  return it == items.end() ? nullptr : &*it;
}

// "FIRM" of "/data/Firm.dbf": the last path component without its extension.
std::string_view BareTableName(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return name;
}

}  // namespace

TJoinMode ParseJoinMode(std::string_view text) {
  for (const auto& [mode, name] : kJoinModes)
    if (text == name) return mode;
  return TJoinMode::NotUsed;
}

const char* JoinModeName(TJoinMode mode) {
  for (const auto& [m, name] : kJoinModes)
    if (m == mode) return name;
  return "notused";
}

TConstraintKind ParseConstraintKind(std::string_view text) {
  for (const auto& [kind, name] : kConstraintKinds)
    if (text == name) return kind;
  return TConstraintKind::GoodsKey;
}

const char* ConstraintKindName(TConstraintKind kind) {
  for (const auto& [k, name] : kConstraintKinds)
    if (k == kind) return name;
  return "GoodsKey";
}

std::string TConstraintDef::KeyOwner() const {
  const size_t dot = key.find('.');
  return dot == std::string::npos ? std::string() : key.substr(0, dot);
}

std::string TConstraintDef::KeyName() const {
  const size_t dot = key.find('.');
  return dot == std::string::npos ? key : key.substr(dot + 1);
}

const TFieldDef* TTableDef::FindField(std::string_view field) const {
  return FindByName(fields, field, &TFieldDef::name);
}

const engine::TagDef* TTableDef::FindTag(std::string_view tag) const {
  return FindByName(tags, tag, &engine::TagDef::name);
}

const TLinkDef* TTableDef::LinkOf(std::string_view field) const {
  return FindByName(links, field, &TLinkDef::field);
}

bool TTableDef::HasMemo() const {
  return std::any_of(fields.begin(), fields.end(),
                     [](const TFieldDef& f) { return f.type == FieldType::Memo; });
}

const TTableDef* TSchema::TableDefByName(std::string_view name) const {
  return FindByName(tables, BareTableName(name), &TTableDef::name);
}

const TDocumentDef* TSchema::DocumentByClass(std::string_view class_name) const {
  return FindByName(documents, class_name, &TDocumentDef::class_name);
}

std::vector<const TTableDef*> TSchema::FileTables() const {
  std::vector<const TTableDef*> out;
  for (const TTableDef& t : tables)
    if (!t.memory) out.push_back(&t);
  return out;
}

const TSchema& Schema() {
  static const TSchema schema = LoadSchema(MetadataResource());
  return schema;
}

const TTableDef* TableDefByName(std::string_view name) { return Schema().TableDefByName(name); }

}  // namespace ks
