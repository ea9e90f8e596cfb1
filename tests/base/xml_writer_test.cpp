#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "base/codepage.h"
#include "base/xml/lmxml.h"
#include "base/xml/lmxml_convert.h"
#include "support/tempdir.h"

namespace ks {
namespace {

// A small datapacket-like document with every kind of written line.
void Fill(TlmxTree& doc) {
  TlmxNode& dict = doc.FindOrAddPath("datapacket/dictionaries");
  doc.FindChildNode("datapacket")->SetAttr("version", "7");
  TlmxNode& table = dict.AddChild("table");
  table.SetAttr("name", "DOC");
  table.SetText("never written: the node has children");
  TlmxNode& row = table.AddChild("row");
  row.SetAttr("NOTE", "say \"hi\"");
  row.SetAttr("NAME", LmxEscape("ООО «Ромашка», №5"));
  table.AddChild("note").SetText("a,b <c>");
  auto& cdata = dict.AddChild(std::make_unique<TlmxCDataTag>());
  cdata.Lines() = {"line 1", "  line 2"};
  dict.AddChild(std::make_unique<TlmxCommentTag>()).SetText("not written");
}

const char kFilled[] =
    "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n"
    "<datapacket version=\"7\">\r\n"
    " <dictionaries>\r\n"
    "  <table name=\"DOC\">\r\n"
    "   <row NOTE=\"say \"\"hi\"\"\" NAME=\"ООО «Ромашка»&#x2C; №5\"/>\r\n"
    "   <note>a&#x2C;b &#x3C;c&#x3E;</note>\r\n"
    "  </table>\r\n"
    "  <![CDATA[\r\n"
    "line 1\r\n"
    "  line 2\r\n"
    "  ]]>\r\n"
    " </dictionaries>\r\n"
    "</datapacket>\r\n";

// What a re-read document writes: the node text is not read back.
std::string NoteEmptied(std::string text) {
  const std::string written = "<note>a&#x2C;b &#x3C;c&#x3E;</note>";
  return text.replace(text.find(written), written.size(), "<note/>");
}

TEST(XmlWriter, WritesOneLinePerTagWithSpaceIndentationAndCrLf) {
  TlmxTree doc;
  Fill(doc);
  EXPECT_EQ(doc.SaveToString(), kFilled);
}

TEST(XmlWriter, ReadsBackWhatItWrote) {
  TlmxTree doc;
  Fill(doc);
  TlmxTree back;
  back.ParseUtf8(doc.SaveToString());
  TlmxNode& table = *back.FindOrAddPath("datapacket/dictionaries").FindChildNode("table");
  TlmxNode* row = table.FindChildNode("row");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetAttr("NOTE"), "say \"hi\"");
  EXPECT_EQ(LmxUnescape(row->GetAttr("NAME")), "ООО «Ромашка», №5");
  // Node text is written but not read back; the comment was not written.
  EXPECT_EQ(table.FindChildNode("note")->Text(), "");
  const std::string again = back.SaveToString();
  EXPECT_EQ(again, NoteEmptied(kFilled));
  TlmxTree third;
  third.ParseUtf8(again);
  EXPECT_EQ(third.SaveToString(), again);
}

TEST(XmlWriter, FileBytesAreWindows1251) {
  TlmxTree doc;
  Fill(doc);
  const std::string bytes = doc.SaveToBytes();
  EXPECT_EQ(bytes, Utf8ToCp1251(kFilled));
  // «Ромашка» and № as single Windows-1251 bytes.
  EXPECT_NE(bytes.find("\xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB&#x2C; \xB9"
                       "5"),
            std::string::npos);

  TlmxTree back;
  back.ParseCp1251(bytes);
  EXPECT_EQ(back.SaveToBytes(), NoteEmptied(bytes));
  TlmxNode* row = back.FindOrAddPath("datapacket/dictionaries/table").FindChildNode("row");
  EXPECT_EQ(LmxUnescape(row->GetAttr("NAME")), "ООО «Ромашка», №5");
}

TEST(XmlWriter, CodesFromAFileNameWindows1251Bytes) {
  TlmxTree doc;
  doc.ParseCp1251("<r N=\"&#xAB;\xCE\xCE\xCE&#xBB; &#xB9;1&#x2C; &#xC0;\"/>");
  EXPECT_EQ(LmxUnescape(doc.FindChildNode("r")->GetAttr("N")), "«ООО» №1, А");
}

TEST(XmlWriter, FilesAndStreams) {
  test::TempDir dir;
  TlmxTree doc;
  Fill(doc);
  doc.SaveToFile(dir / "dp0000.xml");
  EXPECT_EQ(test::ReadFile(dir / "dp0000.xml"), doc.SaveToBytes());

  TlmxTree loaded;
  loaded.LoadFromFile(dir / "dp0000.xml");
  EXPECT_EQ(loaded.SaveToBytes(), NoteEmptied(doc.SaveToBytes()));

  std::stringstream stream;
  loaded.SaveToStream(stream);
  TlmxTree streamed;
  streamed.LoadFromStream(stream);
  EXPECT_EQ(streamed.SaveToBytes(), loaded.SaveToBytes());

  EXPECT_THROW(loaded.LoadFromFile(dir / "missing.xml"), Exception);
}

TEST(XmlWriter, RefusesACharacterWindows1251CannotHoldAndKeepsTheOldFile) {
  test::TempDir dir;
  test::WriteFile(dir / "out.xml", "old");
  TlmxTree doc;
  doc.AddChild("firm").SetAttr("NAME", "Ωmega");
  try {
    doc.SaveToFile(dir / "out.xml");
    FAIL() << "saved";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Ω"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Windows-1251"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::ReadFile(dir / "out.xml"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_THROW(doc.SaveToBytes(), Exception);
  EXPECT_NO_THROW(doc.SaveToString());
}

}  // namespace
}  // namespace ks
