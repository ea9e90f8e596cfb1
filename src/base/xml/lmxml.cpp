/*
 * Implements attribute lookup, parent links and child management for the tag tree. A node creates
 * its child list on the first Adopt and drops it when Take removes the last child; this is why
 * Children() and GetAttr fall back to function-static empty objects. Every move goes through Adopt
 * and Take, which keep each child's parent_ pointing at the node that owns it.
 */
#include "base/xml/lmxml.h"

#include <algorithm>

#include "base/xml/lmxml_convert.h"

namespace ks {

// --- attributes ---

const TlmxTagAttr& TlmxTagAttrs::Item(int index) const {
  if (index < 0 || index >= Count()) throw ElmxTagAttrNotFound();
  return items_[static_cast<size_t>(index)];
}

const TlmxTagAttr* TlmxTagAttrs::Find(std::string_view name) const {
  for (const TlmxTagAttr& a : items_)
    if (a.name == name) return &a;
  return nullptr;
}

void TlmxTagAttrs::Set(std::string_view name, std::string value) {
  // Insertion order is kept: setting an existing name overwrites its value in place instead of
  // moving it to the end.
  for (TlmxTagAttr& a : items_)
    if (a.name == name) {
      a.value = std::move(value);
      return;
    }
  items_.push_back({std::string(name), std::move(value)});
}

// --- tag ---

const std::string& TlmxTag::GetAttr(std::string_view name) const {
  static const std::string kNone;
  const TlmxTagAttr* a = attrs_.Find(name);
  return a ? a->value : kNone;
}

void TlmxTag::SetParent(TlmxNode& new_parent) {
  // Without a parent there is no owner to take the tag from, so such a tag must be added through
  // AddChild.
  if (!parent_) throw ElmxTagStructueError("Тег, не входящий в дерево, добавляется через AddChild");
  // Walks up from the new parent; meeting this tag on the way would make the tag its own ancestor.
  for (const TlmxTag* t = &new_parent; t; t = t->parent_)
    if (t == this) throw ElmxTagStructueError("Тег нельзя перенести внутрь него самого");
  // RemoveChild hands over ownership before Adopt takes it, so the tag stays alive through the
  // move and ends up as new_parent's last child.
  new_parent.Adopt(parent_->RemoveChild(*this));
}

TlmxRootNode& TlmxTag::Root() {
  TlmxTag* top = this;
  while (top->parent_) top = top->parent_;
  auto* root = dynamic_cast<TlmxRootNode*>(top);
  if (!root) throw ElmxTagStructueError("final parent not a root");
  return *root;
}

int TlmxTag::IndexInParent() const {
  if (!parent_) return -1;
  if (!parent_->children_) throw ElmxTagParentChildsAbsent();
  const auto& list = *parent_->children_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  throw ElmxTagParentChildsOutOfBounds();
}

// --- node ---

TlmxTag& TlmxNode::Child(int index) const {
  if (!children_) throw ElmxTagChildNotFound(false);
  if (index < 0 || index >= ChildCount()) throw ElmxTagChildNotFound(true);
  return *(*children_)[static_cast<size_t>(index)];
}

const std::vector<std::unique_ptr<TlmxTag>>& TlmxNode::Children() const {
  static const std::vector<std::unique_ptr<TlmxTag>> kNone;
  return children_ ? *children_ : kNone;
}

TlmxNode& TlmxNode::AddChild(std::string name) {
  return AddChild(std::make_unique<TlmxNode>(std::move(name)));
}

void TlmxNode::Adopt(std::unique_ptr<TlmxTag> tag) {
  if (!children_) children_.emplace();
  tag->parent_ = this;
  children_->push_back(std::move(tag));
}

std::unique_ptr<TlmxTag> TlmxNode::Take(size_t index) {
  // There is no bounds check here: callers pass an index already checked by Child or found by
  // IndexInParent.
  std::unique_ptr<TlmxTag> tag = std::move((*children_)[index]);
  children_->erase(children_->begin() + static_cast<std::ptrdiff_t>(index));
  if (children_->empty()) children_.reset();
  tag->parent_ = nullptr;
  return tag;
}

std::unique_ptr<TlmxTag> TlmxNode::RemoveChild(const TlmxTag& child) {
  if (child.parent_ != this) throw ElmxTagParentChildsOutOfBounds();
  return Take(static_cast<size_t>(child.IndexInParent()));
}

void TlmxNode::DeleteChild(int index) {
  // Called only so that it throws on a bad index; Take then frees the child.
  Child(index);  // checks the index
  Take(static_cast<size_t>(index));
}

void TlmxNode::ClearChildren() { children_.reset(); }

namespace {
bool HasPairs(const TlmxTag& tag, const TlmxAttrPairs& pairs) {
  // Every pair must match exactly, and an empty pair list matches any tag.
  return std::all_of(pairs.begin(), pairs.end(), [&](const auto& p) {
    const TlmxTagAttr* a = tag.Attrs().Find(p.first);
    return a && a->value == p.second;
  });
}
}  // namespace

TlmxNamedTag* TlmxNode::FindChild(std::string_view name, const TlmxAttrPairs& pairs) const {
  for (const auto& child : Children()) {
    auto* named = dynamic_cast<TlmxNamedTag*>(child.get());
    if (named && named->Name() == name && HasPairs(*named, pairs)) return named;
  }
  return nullptr;
}

TlmxNode* TlmxNode::FindChildNode(std::string_view name, const TlmxAttrPairs& pairs) const {
  for (const auto& child : Children()) {
    auto* node = dynamic_cast<TlmxNode*>(child.get());
    if (node && node->Name() == name && HasPairs(*node, pairs)) return node;
  }
  return nullptr;
}

TlmxNode& TlmxNode::FindOrAddChild(std::string_view name, const TlmxAttrPairs& pairs) {
  // A tag of another class with the same name, such as an instruction, is passed over, and a new
  // node is added beside it.
  if (TlmxNode* found = FindChildNode(name, pairs)) return *found;
  TlmxNode& added = AddChild(std::string(name));
  for (const auto& [attr, value] : pairs) added.SetAttr(attr, value);
  return added;
}

TlmxNode& TlmxNode::FindOrAddPath(std::string_view path) {
  TlmxNode* node = this;
  for (const std::string& step : LmxSplit(path, "/")) node = &node->FindOrAddChild(step);
  return *node;
}

// --- document ---

TlmxRootNode::TlmxRootNode() {
  // Added at construction so that the declaration comes before any element added later.
  auto& xml = AddChild(std::make_unique<TlmxInstructionTag>("xml"));
  xml.SetAttr("version", "1.0");
  xml.SetAttr("encoding", "Windows-1251");
}

}  // namespace ks
