// The program's own XML document model: a tree of tags with ordered
// attributes, a tolerant single-pass parser and a line-per-tag writer.
//
// The exchange datapacket, the database schema and the ED101 export are
// built on it. In memory every text is UTF-8; the files are Windows-1251
// (ParseCp1251 / SaveToBytes convert at that boundary, and the writer
// refuses a character Windows-1251 cannot hold).
//
// Ownership: a node owns its children (unique_ptr); a tag knows its parent
// by a plain pointer. Removing a tag from its parent frees its subtree.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/xml/lmxml_errors.h"

namespace ks {

class TlmxNode;
class TlmxRootNode;
class TlmxTagRegistry;

struct TlmxTagAttr {
  std::string name;
  std::string value;
};

// Attributes in insertion order. Names compare case-sensitively.
class TlmxTagAttrs {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Throws ElmxTagAttrNotFound for an index the collection does not have.
  const TlmxTagAttr& Item(int index) const;
  const TlmxTagAttr* Find(std::string_view name) const;
  // Replaces the value of the attribute with that name, or appends one.
  void Set(std::string_view name, std::string value);

  std::vector<TlmxTagAttr>::const_iterator begin() const { return items_.begin(); }
  std::vector<TlmxTagAttr>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<TlmxTagAttr> items_;
};

// Attribute name/value pairs a child is looked up or created with.
using TlmxAttrPairs = std::vector<std::pair<std::string, std::string>>;

class TlmxTag {
 public:
  TlmxTag() = default;
  virtual ~TlmxTag() = default;
  TlmxTag(const TlmxTag&) = delete;
  TlmxTag& operator=(const TlmxTag&) = delete;

  virtual std::string OpeningText() const = 0;
  virtual std::string ClosingText() const = 0;
  // Called once the parser has read the tag and its whole subtree, with the
  // tag already linked into its parent. A failure here drops the tag.
  virtual void Loaded() {}
  // Appends the tag as written lines ("indentation text CR LF"), one space
  // of indentation per `level`.
  virtual void WriteLines(std::string& out, int level) const;

  TlmxNode* Parent() const { return parent_; }
  // Moves the tag from its parent to the end of `new_parent`'s children.
  // A tag nobody holds yet is given to a node with TlmxNode::AddChild.
  void SetParent(TlmxNode& new_parent);
  // The document the tag belongs to; "final parent not a root" when the
  // topmost parent is not a document.
  TlmxRootNode& Root();
  // Position among the parent's children, -1 without a parent.
  int IndexInParent() const;

  int AttrCount() const { return attrs_.Count(); }
  const std::string& AttrName(int index) const { return attrs_.Item(index).name; }
  const std::string& AttrValue(int index) const { return attrs_.Item(index).value; }
  bool HasAttr(std::string_view name) const { return attrs_.Find(name) != nullptr; }
  // The value, or an empty text when the tag has no such attribute.
  const std::string& GetAttr(std::string_view name) const;
  void SetAttr(std::string_view name, std::string value) { attrs_.Set(name, std::move(value)); }
  const TlmxTagAttrs& Attrs() const { return attrs_; }

 protected:
  // " name=\"value\"" for every attribute, quotes inside values doubled.
  std::string AttrsText() const;

 private:
  friend class TlmxNode;
  TlmxNode* parent_ = nullptr;
  TlmxTagAttrs attrs_;
};

class TlmxNamedTag : public TlmxTag {
 public:
  explicit TlmxNamedTag(std::string name = {}) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::string OpeningText() const override { return "<" + name_; }

 private:
  std::string name_;
};

// An element: attributes, ordered children and a text.
class TlmxNode : public TlmxNamedTag {
 public:
  using TlmxNamedTag::TlmxNamedTag;

  std::string ClosingText() const override { return ChildCount() == 0 ? "/>" : ">"; }
  void WriteLines(std::string& out, int level) const override;

  int ChildCount() const { return children_ ? static_cast<int>(children_->size()) : 0; }
  // Throws ElmxTagChildNotFound ("Child list empty" / "Child index out of bounds").
  TlmxTag& Child(int index) const;
  const std::vector<std::unique_ptr<TlmxTag>>& Children() const;
  // True while the node has a child list (from the first child added until
  // the last one leaves).
  bool HasChildList() const { return children_.has_value(); }

  // A new plain node at the end of the children.
  TlmxNode& AddChild(std::string name);
  // Takes `tag` (of any tag class) as the last child.
  template <class T>
  T& AddChild(std::unique_ptr<T> tag) {
    T& added = *tag;
    Adopt(std::move(tag));
    return added;
  }
  // Unlinks a child and hands it back.
  std::unique_ptr<TlmxTag> RemoveChild(const TlmxTag& child);
  void DeleteChild(int index);
  void ClearChildren();

  // The first named child with exactly that name whose attributes named in
  // `pairs` are present with exactly those values; null when absent.
  TlmxNamedTag* FindChild(std::string_view name, const TlmxAttrPairs& pairs = {}) const;
  // The same among the children that are nodes.
  TlmxNode* FindChildNode(std::string_view name, const TlmxAttrPairs& pairs = {}) const;
  // The found child node, or a new one with that name and the pairs set.
  TlmxNode& FindOrAddChild(std::string_view name, const TlmxAttrPairs& pairs = {});
  // Finds or adds each step of "a/b/c" from this node; returns the last.
  TlmxNode& FindOrAddPath(std::string_view path);

  // Written (escaped) only for a node without children; never read back.
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  friend class TlmxTag;
  void Adopt(std::unique_ptr<TlmxTag> tag);
  std::unique_ptr<TlmxTag> Take(size_t index);

  std::optional<std::vector<std::unique_ptr<TlmxTag>>> children_;
  std::string text_;
};

// A processing instruction, <?name attributes?>.
class TlmxInstructionTag : public TlmxNamedTag {
 public:
  using TlmxNamedTag::TlmxNamedTag;
  std::string OpeningText() const override { return "<?" + Name(); }
  std::string ClosingText() const override { return "?>"; }
};

// A CDATA section kept as its lines.
class TlmxCDataTag : public TlmxTag {
 public:
  std::string OpeningText() const override { return "<![CDATA["; }
  std::string ClosingText() const override { return "]]>"; }
  void WriteLines(std::string& out, int level) const override;

  std::vector<std::string>& Lines() { return lines_; }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// A comment: kept in the tree by the parser, never written.
class TlmxCommentTag : public TlmxTag {
 public:
  std::string OpeningText() const override { return "<!--"; }
  std::string ClosingText() const override { return "-->"; }
  void WriteLines(std::string& out, int level) const override {}

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

// The document. A new one holds the instruction
// <?xml version="1.0" encoding="Windows-1251"?> as its first child.
class TlmxRootNode : public TlmxNode {
 public:
  TlmxRootNode();
  std::string OpeningText() const override { return {}; }
  std::string ClosingText() const override { return {}; }
  // The children, from `level` on.
  void WriteLines(std::string& out, int level) const override;
};

// The document class the callers use: parsing and writing.
//
// Parsing clears the children, then reads every tag of the text; element
// names registered in the tag class registry become their registered
// class, others plain nodes. Character data between tags is skipped. A
// failure leaves the tags completed before it and drops the one being read.
class TlmxTree : public TlmxRootNode {
 public:
  // Deeper nesting than this is refused as a damaged document.
  static constexpr int kMaxDepth = 256;

  // Uses the process-wide tag class registry.
  TlmxTree();
  // `classes` must outlive the document.
  explicit TlmxTree(const TlmxTagRegistry& classes);

  // In-memory UTF-8 text (refused when it is not valid UTF-8).
  void ParseUtf8(std::string_view text);
  // The bytes of a Windows-1251 file.
  void ParseCp1251(std::string_view bytes);
  void LoadFromFile(const std::filesystem::path& path);
  void LoadFromStream(std::istream& in);

  // The document as UTF-8 text (the declaration still names Windows-1251:
  // it is the text of the file before encoding).
  std::string SaveToString() const;
  // The document as Windows-1251 file bytes; a character Windows-1251
  // cannot hold is refused before anything is written.
  std::string SaveToBytes() const;
  // Written to a temporary name and renamed over `path`.
  void SaveToFile(const std::filesystem::path& path) const;
  void SaveToStream(std::ostream& out) const;

 private:
  const TlmxTagRegistry* classes_;
};

}  // namespace ks
