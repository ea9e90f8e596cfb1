#include <gtest/gtest.h>

#include <memory>

#include "base/xml/lmxml.h"
#include "base/xml/lmxml_registry.h"

namespace ks {
namespace {

template <class E, class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(XmlModel, NewDocumentStartsWithTheDeclaration) {
  TlmxTree doc;
  ASSERT_EQ(doc.ChildCount(), 1);
  auto* xml = dynamic_cast<TlmxInstructionTag*>(&doc.Child(0));
  ASSERT_NE(xml, nullptr);
  EXPECT_EQ(xml->Name(), "xml");
  EXPECT_EQ(xml->GetAttr("version"), "1.0");
  EXPECT_EQ(xml->GetAttr("encoding"), "Windows-1251");
  EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n");
}

TEST(XmlModel, AttributesKeepOrderAndReplaceByExactName) {
  TlmxNode tag("row");
  EXPECT_EQ(MessageOf<ElmxTagAttrNotFound>([&] { tag.AttrName(0); }), "Attribute not found");
  tag.SetAttr("B", "1");
  tag.SetAttr("a", "2");
  tag.SetAttr("B", "3");
  tag.SetAttr("b", "4");
  ASSERT_EQ(tag.AttrCount(), 3);
  EXPECT_EQ(tag.AttrName(0), "B");
  EXPECT_EQ(tag.AttrValue(0), "3");
  EXPECT_EQ(tag.AttrName(2), "b");
  EXPECT_TRUE(tag.HasAttr("a"));
  EXPECT_FALSE(tag.HasAttr("A"));
  EXPECT_EQ(tag.GetAttr("A"), "");
  EXPECT_THROW(tag.AttrValue(3), ElmxTagAttrNotFound);
}

TEST(XmlModel, ChildAccessReportsAbsentListAndBadIndex) {
  TlmxNode node("a");
  EXPECT_EQ(MessageOf<ElmxTagChildNotFound>([&] { node.Child(0); }), "Child list empty");
  node.AddChild("b");
  EXPECT_EQ(MessageOf<ElmxTagChildNotFound>([&] { node.Child(1); }), "Child index out of bounds");
  EXPECT_EQ(MessageOf<ElmxTagChildNotFound>([&] { node.Child(-1); }), "Child index out of bounds");
  node.DeleteChild(0);
  // The list goes away with its last child.
  EXPECT_FALSE(node.HasChildList());
  EXPECT_EQ(MessageOf<ElmxTagChildNotFound>([&] { node.Child(0); }), "Child list empty");
}

TEST(XmlModel, RootIndexAndMovingBetweenParents) {
  TlmxTree doc;
  TlmxNode& a = doc.AddChild("a");
  TlmxNode& b = doc.AddChild("b");
  TlmxNode& c = a.AddChild("c");
  TlmxNode& d = a.AddChild("d");
  EXPECT_EQ(&c.Root(), &doc);
  EXPECT_EQ(doc.IndexInParent(), -1);
  EXPECT_EQ(b.IndexInParent(), 2);
  EXPECT_EQ(d.IndexInParent(), 1);

  c.SetParent(b);
  EXPECT_EQ(c.Parent(), &b);
  EXPECT_EQ(d.IndexInParent(), 0);
  EXPECT_EQ(&b.Child(0), &c);
  EXPECT_EQ(&c.Root(), &doc);

  EXPECT_THROW(a.SetParent(d), ElmxTagStructueError);  // into its own subtree
  EXPECT_THROW(a.SetParent(a), ElmxTagStructueError);
  EXPECT_EQ(a.Parent(), &doc);

  std::unique_ptr<TlmxTag> taken = b.RemoveChild(c);
  EXPECT_EQ(taken->Parent(), nullptr);
  EXPECT_FALSE(b.HasChildList());
  EXPECT_THROW(b.RemoveChild(d), ElmxTagParentChildsOutOfBounds);
}

TEST(XmlModel, RootOfATreeWithoutDocumentFails) {
  TlmxNode top("top");
  TlmxNode& leaf = top.AddChild("mid").AddChild("leaf");
  EXPECT_EQ(MessageOf<ElmxTagStructueError>([&] { leaf.Root(); }), "final parent not a root");
}

TEST(XmlModel, FindChildMatchesNameAndListedAttributes) {
  TlmxTree doc;
  TlmxNode& dict = doc.AddChild("dictionaries");
  TlmxNode& firm = dict.AddChild("table");
  firm.SetAttr("name", "FIRM");
  TlmxNode& docs = dict.AddChild("table");
  docs.SetAttr("name", "DOC");
  docs.SetAttr("extra", "x");

  EXPECT_EQ(dict.FindChild("table"), &firm);
  EXPECT_EQ(dict.FindChild("table", {{"name", "DOC"}}), &docs);
  EXPECT_EQ(dict.FindChild("table", {{"name", "doc"}}), nullptr);
  EXPECT_EQ(dict.FindChild("Table"), nullptr);
  EXPECT_EQ(dict.FindChild("table", {{"name", "DOC"}, {"extra", ""}}), nullptr);
  // The declaration is a named tag but not a node.
  EXPECT_NE(doc.FindChild("xml"), nullptr);
  EXPECT_EQ(doc.FindChildNode("xml"), nullptr);

  TlmxNode& again = dict.FindOrAddChild("table", {{"name", "DOC"}});
  EXPECT_EQ(&again, &docs);
  TlmxNode& goods = dict.FindOrAddChild("table", {{"name", "GOODS"}});
  EXPECT_EQ(dict.ChildCount(), 3);
  EXPECT_EQ(goods.GetAttr("name"), "GOODS");
}

TEST(XmlModel, FindOrAddPathCreatesEachStepOnce) {
  TlmxTree doc;
  TlmxNode& dict = doc.FindOrAddPath("datapacket/dictionaries");
  EXPECT_EQ(dict.Name(), "dictionaries");
  ASSERT_NE(dict.Parent(), nullptr);
  EXPECT_EQ(dict.Parent()->Name(), "datapacket");
  EXPECT_EQ(dict.Parent()->Parent(), &doc);

  doc.FindChildNode("datapacket")->SetAttr("version", "7");
  EXPECT_EQ(&doc.FindOrAddPath("datapacket/dictionaries"), &dict);
  EXPECT_EQ(&doc.FindOrAddPath("datapacket"), dict.Parent());
  EXPECT_EQ(doc.ChildCount(), 2);
  EXPECT_EQ(dict.Parent()->ChildCount(), 1);
}

// A node class that records what it saw when the parser finished it.
class TestTable : public TlmxNode {
 public:
  void Loaded() override {
    ++loaded;
    children_when_loaded = ChildCount();
    parent_name = Parent() ? Parent()->Name() : "";
    root_ok = &Root() != nullptr;
  }
  int loaded = 0;
  int children_when_loaded = -1;
  std::string parent_name;
  bool root_ok = false;
};

class TestRefusing : public TlmxNode {
 public:
  void Loaded() override { throw Exception("строка не годится"); }
};

TEST(XmlRegistry, ParserCreatesRegisteredClassesAndCallsLoaded) {
  TlmxTagRegistry classes;
  classes.Register<TestTable>("table");
  TlmxTree doc(classes);
  doc.ParseUtf8("<dictionaries><table name=\"DOC\"><row/><row/></table><other/></dictionaries>");

  TlmxNode* dict = doc.FindChildNode("dictionaries");
  ASSERT_NE(dict, nullptr);
  auto* table = dynamic_cast<TestTable*>(dict->FindChildNode("table"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->loaded, 1);
  EXPECT_EQ(table->children_when_loaded, 2);
  EXPECT_EQ(table->parent_name, "dictionaries");
  EXPECT_TRUE(table->root_ok);
  EXPECT_EQ(table->Name(), "table");
  EXPECT_EQ(table->GetAttr("name"), "DOC");
  EXPECT_EQ(typeid(*dict->FindChildNode("other")), typeid(TlmxNode));
}

TEST(XmlRegistry, AFailingLoadedDropsItsTagAndKeepsTheEarlierOnes) {
  TlmxTagRegistry classes;
  classes.Register<TestRefusing>("bad");
  TlmxTree doc(classes);
  EXPECT_THROW(doc.ParseUtf8("<a/><b><c/><bad/></b><d/>"), Exception);
  ASSERT_EQ(doc.ChildCount(), 1);
  EXPECT_NE(doc.FindChildNode("a"), nullptr);
}

TEST(XmlRegistry, RejectsAnotherClassUnderATakenName) {
  TlmxTagRegistry classes;
  classes.Register<TestTable>("table");
  EXPECT_NO_THROW(classes.Register<TestTable>("table"));  // set-up may run twice
  EXPECT_THROW(classes.Register<TestRefusing>("table"), ElmxTagException);
  EXPECT_TRUE(classes.Contains("table"));
  EXPECT_FALSE(classes.Contains("Table"));
}

TEST(XmlRegistry, DocumentsUseTheProcessRegistryByDefault) {
  TlmxTagClasses().Register<TestTable>("xml_model_test_table");
  TlmxTree doc;
  doc.ParseUtf8("<xml_model_test_table/>");
  EXPECT_NE(dynamic_cast<TestTable*>(doc.FindChildNode("xml_model_test_table")), nullptr);
}

}  // namespace
}  // namespace ks
