#include <gtest/gtest.h>

#include "base/xml/lmxml.h"

namespace ks {
namespace {

std::string ParseError(std::string_view text) {
  TlmxTree doc;
  try {
    doc.ParseUtf8(text);
  } catch (const ElmxTagParseException& e) {
    return e.what();
  }
  return "(parsed)";
}

TEST(XmlParser, ReadsElementsAttributesAndInstructions) {
  TlmxTree doc;
  doc.ParseUtf8(
      "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n"
      "<datapacket version=\"7\">\r\n"
      " <row NAME='O''Brien' NOTE=\"say \"\"hi\"\"\" EMPTY=\"\" A_1 = \"x > y\"/>\r\n"
      " <row2 ONE='1'?>\r\n"
      "</datapacket>\r\n");
  ASSERT_EQ(doc.ChildCount(), 2);
  auto* xml = dynamic_cast<TlmxInstructionTag*>(&doc.Child(0));
  ASSERT_NE(xml, nullptr);
  EXPECT_EQ(xml->GetAttr("encoding"), "Windows-1251");

  TlmxNode* packet = doc.FindChildNode("datapacket");
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->GetAttr("version"), "7");
  ASSERT_EQ(packet->ChildCount(), 2);
  TlmxNode* row = packet->FindChildNode("row");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->AttrCount(), 4);
  EXPECT_EQ(row->GetAttr("NAME"), "O'Brien");
  EXPECT_EQ(row->GetAttr("NOTE"), "say \"hi\"");
  EXPECT_TRUE(row->HasAttr("EMPTY"));
  EXPECT_EQ(row->GetAttr("A_1"), "x > y");
  EXPECT_EQ(packet->FindChildNode("row2")->GetAttr("ONE"), "1");
}

TEST(XmlParser, ApostropheQuotesReadLikeDoubleQuotes) {
  TlmxTree a, b;
  a.ParseUtf8("<field name='FNAME' type='String'/>");
  b.ParseUtf8("<field name=\"FNAME\" type=\"String\"/>");
  EXPECT_EQ(a.SaveToString(), b.SaveToString());
  EXPECT_EQ(a.FindChildNode("field")->GetAttr("type"), "String");
}

TEST(XmlParser, SkipsTextBetweenTagsAndDoesNotCompareClosingNames) {
  TlmxTree doc;
  doc.ParseUtf8("junk<a>x<b/>more text</whatever>tail<c>y</c>");
  ASSERT_EQ(doc.ChildCount(), 2);
  TlmxNode* a = doc.FindChildNode("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Text(), "");
  EXPECT_EQ(a->ChildCount(), 1);
  TlmxNode* c = doc.FindChildNode("c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Text(), "");
  EXPECT_EQ(c->ChildCount(), 0);
}

TEST(XmlParser, ParsingReplacesTheChildrenAndAStrayClosingTagIsSkipped) {
  TlmxTree doc;
  doc.AddChild("old");
  doc.ParseUtf8("<a/></b><c/>");
  ASSERT_EQ(doc.ChildCount(), 2);  // no declaration in the text, none kept
  EXPECT_EQ(static_cast<TlmxNode&>(doc.Child(0)).Name(), "a");
  EXPECT_EQ(static_cast<TlmxNode&>(doc.Child(1)).Name(), "c");
  doc.ParseUtf8("");
  EXPECT_EQ(doc.ChildCount(), 0);
}

TEST(XmlParser, CommentsAndCData) {
  TlmxTree doc;
  doc.ParseUtf8(
      "<a><!-- a <b> inside -->"
      "<![CDATA[  \r\n first line\r\n\r\n  third <x> ]] line  \n last\r\n ]]></a>");
  TlmxNode* a = doc.FindChildNode("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->ChildCount(), 2);
  auto* comment = dynamic_cast<TlmxCommentTag*>(&a->Child(0));
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Text(), " a <b> inside ");
  auto* cdata = dynamic_cast<TlmxCDataTag*>(&a->Child(1));
  ASSERT_NE(cdata, nullptr);
  EXPECT_EQ(cdata->Lines(), (std::vector<std::string>{"first line", "", "  third <x> ]] line  ", " last"}));
}

TEST(XmlParser, UnknownTagTypes) {
  for (const char* text :
       {"<!DOCTYPE datapacket>", "<!ELEMENT a>", "<!-x->", "< a/>", "<a><=/></a>", "<", "text <"})
    EXPECT_EQ(ParseError(text), "Unknown tag type") << text;
}

TEST(XmlParser, TruncatedAndMalformedInputFailsCleanly) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"<a>", "Неожиданный конец XML-документа: не закрыт тег <a> (строка 1)"},
      {"<a>\r\n<b>\r\n</a>", "Неожиданный конец XML-документа: не закрыт тег <a> (строка 1)"},
      {"<a>\r\n <b>\r\n", "Неожиданный конец XML-документа: не закрыт тег <b> (строка 2)"},
      {"<a", "Неожиданный конец XML-документа: не закончен тег <a> (строка 1)"},
      {"<a b='1' ", "Неожиданный конец XML-документа: не закончен тег <a> (строка 1)"},
      {"<a b", "Неожиданный конец XML-документа: нет значения атрибута b (строка 1)"},
      {"<a b=\"1", "Неожиданный конец XML-документа: не закрыто значение атрибута b (строка 1)"},
      {"<a b=\"1\"\"", "Неожиданный конец XML-документа: не закрыто значение атрибута b (строка 1)"},
      {"<a></a", "Неожиданный конец XML-документа: не закончен закрывающий тег (строка 1)"},
      {"\n<!-- x -", "Неожиданный конец XML-документа: не закрыт комментарий (строка 2)"},
      {"<a><![CDATA[ x ]]", "Неожиданный конец XML-документа: не закрыта секция CDATA (строка 1)"},
      {"<a b>", "У атрибута b тега <a> нет значения (строка 1)"},
      {"<a b/>", "У атрибута b тега <a> нет значения (строка 1)"},
      {"<a / >", "Неверное окончание тега <a> (строка 1)"},
      {"<?pi a='1'>", "Неверное окончание тега <?pi> (строка 1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.text), c.message) << c.text;
}

TEST(XmlParser, EveryPrefixOfADocumentParsesOrFailsWithAParseError) {
  const std::string text =
      "<?xml version=\"1.0\"?>\r\n<a x='1' y=\"2\"><!-- c --><b z=\"\"\"q\"/>"
      "<![CDATA[line]]><c></c><d/></a>\r\n";
  for (size_t n = 0; n <= text.size(); ++n) {
    TlmxTree doc;
    try {
      doc.ParseUtf8(text.substr(0, n));
    } catch (const ElmxTagParseException&) {
    }
  }
  TlmxTree whole;
  EXPECT_NO_THROW(whole.ParseUtf8(text));
  EXPECT_EQ(whole.FindChildNode("a")->ChildCount(), 5);
}

TEST(XmlParser, NestingDepthIsBounded) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  TlmxTree doc;
  EXPECT_NO_THROW(doc.ParseUtf8(nested(TlmxTree::kMaxDepth)));
  EXPECT_EQ(ParseError(nested(TlmxTree::kMaxDepth + 1)),
            "Слишком глубокая вложенность тегов XML: больше 256 уровней (строка 1)");
  EXPECT_TRUE(ParseError(nested(100000)).starts_with("Слишком глубокая вложенность"));
}

TEST(XmlParser, TextMustBeUtf8OrComeThroughTheFileCodePage) {
  TlmxTree doc;
  EXPECT_EQ(ParseError("<a n=\"\xC8\xE2\xE0\xED\"/>"), "Текст XML не в кодировке UTF-8");
  doc.ParseCp1251("<a n=\"\xC8\xE2\xE0\xED \xAB\xB9\xBB\"/>");
  EXPECT_EQ(doc.FindChildNode("a")->GetAttr("n"), "Иван «№»");
}

}  // namespace
}  // namespace ks
