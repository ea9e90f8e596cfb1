/*
 * Checks the report template parser on small templates: page size and margins, bands and their
 * text, line, rectangle, picture and barcode objects, how bands group into data sections, a
 * leading byte-order mark and comment, and the refusals. Templates are built with the fixture
 * helpers Ksr and Parse. RefusalOf drives the error path and requires each message to name the
 * file and the fault. The last cases cover loading from disk with LoadReportTemplate and how text
 * content keeps or drops whitespace.
 */
#include <gtest/gtest.h>

#include "reportfixture.h"
#include "support/tempdir.h"

namespace ks::report::test {
namespace {

// Returns the message of the TemplateError thrown for these bytes, or "(accepted)" when parsing
// succeeds. A wrongly accepted case therefore fails the caller's message checks instead of passing
// silently.
std::string RefusalOf(const std::string& bytes) {
  try {
    // The fixed path, with a Cyrillic folder name, lets the caller check that every refusal names
    // the file. Only TemplateError is caught; any other exception escapes and fails the test.
    ParseReportTemplate(bytes, "/папка/r0Ad0001.ksr");
  } catch (const TemplateError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(TemplateParserTest, ReadsPageBandsAndObjects) {
  const ReportTemplate tpl = Parse(Ksr(R"(
    <band type="title" height="12.5">
      <text name="Т" x="1" y="2" width="30" height="5" font="Times New Roman" size="14" bold="true"
            align="center" valign="bottom" frame="left, bottom" framewidth="0.5" fill="#FFEE00"
            tag="FontSizeFixed;">Счет № [НОМЕР]</text>
      <line x1="0" y1="1" x2="50" y2="1" width="0.3" color="#FF0000"/>
      <rect x="0" y="0" width="10" height="10" fill="none"/>
      <picture x="0" y="0" width="10" height="10">iVBORw0KGgo=</picture>
      <barcode type="qr" x="0" y="0" width="20" height="20">[НОМЕР]</barcode>
    </band>)",
                                       R"(<page size="A5" orientation="landscape" left="5"/>)"));
  // A5 in landscape orientation swaps the portrait sides, giving 210 by 148 mm. The left margin
  // comes from its own attribute.
  EXPECT_DOUBLE_EQ(tpl.page.width, 210);
  EXPECT_DOUBLE_EQ(tpl.page.height, 148);
  EXPECT_DOUBLE_EQ(tpl.page.left, 5);
  ASSERT_EQ(tpl.bands.size(), 1u);
  const Band& band = tpl.bands[0];
  EXPECT_DOUBLE_EQ(band.height, 12.5);
  ASSERT_EQ(band.objects.size(), 5u);
  const auto& text = std::get<TextObject>(band.objects[0]);
  EXPECT_EQ(text.font.name, "Times New Roman");
  EXPECT_DOUBLE_EQ(text.font.size, 14);
  EXPECT_TRUE(text.font.bold);
  EXPECT_EQ(text.align, HAlign::Center);
  EXPECT_EQ(text.valign, VAlign::Bottom);
  // The comma-separated frame list, with a space after the comma, becomes a bit mask of sides.
  EXPECT_EQ(text.frame.sides, kFrameLeft | kFrameBottom);
  // A #RRGGBB fill becomes a 32-bit colour with FF in the top byte: #FFEE00 gives 0xFFFFEE00.
  EXPECT_EQ(text.fill, 0xFFFFEE00u);
  EXPECT_EQ(text.tag, "FontSizeFixed;");
  // The text splits in two: the literal prefix and the bracketed field.
  EXPECT_EQ(text.text.Parts().size(), 2u);
  EXPECT_EQ(std::get<LineObject>(band.objects[1]).color, 0xFFFF0000u);
  // The picture body is base64; the check reads three bytes of the decoded data starting at offset
  // 1.
  EXPECT_EQ(std::get<PictureObject>(band.objects[3]).data->substr(1, 3), "PNG");
  EXPECT_EQ(std::get<BarcodeObject>(band.objects[4]).type, BarcodeType::Qr);
  // The generated number follows the object's position, 5, not the count of barcodes before it.
  EXPECT_EQ(BaseOf(band.objects[4]).name, "Barcode5");  // names made up in order
}

TEST(TemplateParserTest, SectionsCollectTheirBands) {
  const ReportTemplate tpl = Parse(Ksr(R"(
    <band type="title" height="5"/>
    <band type="header" height="5"/>
    <band type="groupheader" height="5" condition="A.X"/>
    <band type="groupheader" height="5" condition="A.Y"/>
    <band type="masterdata" height="5" dataset="A"/>
    <band type="groupfooter" height="5"/>
    <band type="footer" height="5"/>
    <band type="masterdata" height="5" dataset="B"/>
    <band type="summary" height="5"/>)"));
  // Each masterdata band opens a data section, so the band with dataset B starts the second one.
  ASSERT_EQ(tpl.sections.size(), 2u);
  const DataSection& s = tpl.sections[0];
  // Section fields are indices into tpl.bands; the title, index 0, belongs to no section.
  EXPECT_EQ(s.header, 1);
  EXPECT_EQ(s.group_headers, (std::vector<int>{2, 3}));
  EXPECT_EQ(s.master, 4);
  // The list runs parallel to group_headers, and -1 marks a group header without a footer.
  EXPECT_EQ(s.group_footers, (std::vector<int>{-1, 5}));  // the first footer closes the inner group
  EXPECT_EQ(s.footer, 6);
  EXPECT_EQ(tpl.sections[1].master, 7);
  // Group headers written before the first data band belong to the first section, so the second
  // section has none.
  EXPECT_TRUE(tpl.sections[1].group_headers.empty());
}

TEST(TemplateParserTest, DirectivesInTheLeadingCommentAreNoObstacle) {
  // A UTF-8 byte-order mark, the XML declaration and a comment holding brace directives all come
  // before <report>, and the parser has to step past them.
  const ReportTemplate tpl = ParseReportTemplate(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- {$REPORTNAME Счет с печатью} {$FONTSIZEFIXED ON} -->\n"
      "<report title=\"Счет\"><band type=\"title\" height=\"5\"/></report>",
      "r28d0002.ksr");
  EXPECT_EQ(tpl.title, "Счет");
}

TEST(TemplateParserTest, RefusesWhatIsNotOurTemplateNamingTheFile) {
  struct Case {
    std::string bytes;
    const char* message;
  };
  // Each case pairs bytes with a fragment the message must contain. Several fragments also check
  // the path to the fault: band name, object name, then attribute.
  const Case cases[] = {
      {std::string("FRF\x02\x00\x01\x00\x00binary report", 20), "не является шаблоном отчета"},
      {"<?xml version=\"1.0\"?><workbook/>", "не является шаблоном отчета"},
      {"plain text, no markup at all", "не является шаблоном отчета"},
      {"<report><band type=\"title\" height=\"5\">\n<text>", "нарушена разметка XML в строке 2"},
      {Ksr("<table/>"), "неизвестный элемент <table>"},
      {Ksr(R"(<band type="title" height="5"><circle/></band>)"), "неизвестный объект <circle>"},
      {Ksr(R"(<band type="title" height="5"><text widht="5">x</text></band>)"),
       "объект \"Text1\": у элемента <text> нет атрибута \"widht\""},
      {Ksr(R"(<band type="sidebar" height="5"/>)"), "атрибут type: \"sidebar\""},
      {Ksr(R"(<band type="title" height="-5"/>)"), "атрибут height: значение -5 вне пределов"},
      {Ksr(R"(<band type="title" height="abc"/>)"), "атрибут height: неверное число \"abc\""},
      {Ksr(R"(<band type="title" height="nan"/>)"), "неверное число"},
      {Ksr(R"(<band type="title" name="Т1" height="5"><text name="Т">[1 +]</text></band>)"),
       "полоса \"Т1\": объект \"Т\": ошибка в тексте: Неожиданный конец выражения"},
      {Ksr(R"(<band type="title" height="5"><text>[1 + 2</text></band>)"), "Не закрыта скобка"},
      {Ksr(R"(<band type="title" height="5"><text rotation="45">x</text></band>)"), "атрибут rotation"},
      {Ksr(R"(<band type="title" height="5"><text fill="red">x</text></band>)"), "#RRGGBB"},
      {Ksr(R"(<band type="masterdata" height="5"/>)"), "нет атрибута dataset"},
      {Ksr(R"(<band type="groupheader" height="5" condition="X"/>)"), "нет полосы данных"},
      {Ksr(R"(<band type="groupfooter" height="5"/>)"), "подвал группы должен следовать"},
      {Ksr(R"(<band type="masterdata" height="5" dataset="A"/><band type="groupfooter" height="5"/>)"),
       "подвал группы без заголовка группы"},
      {Ksr(R"(<band type="summary" height="5"><text>[SUM(1, НетПолосы)]</text></band>)"),
       "\"НетПолосы\" не является именем полосы данных"},
      {Ksr("", R"(<page width="100" height="100" left="60" right="50"/>)"), "поля не оставляют места"},
      {"<report version=\"2\"/>", "версия шаблона \"2\" не поддерживается"},
      {Ksr(R"(<band type="title" height="5"><picture>не base64!</picture></band>)"), "base64"},
      {Ksr(R"(<band type="title" height="5"><text>жирный <b>текст</b></text></band>)"),
       "элемент <text> содержит только текст"},
  };
  for (const Case& c : cases) {
    const std::string message = RefusalOf(c.bytes);
    // Even refusals found before any markup is read must carry the path.
    EXPECT_NE(message.find("/папка/r0Ad0001.ksr"), std::string::npos) << message;
    // On failure, the output shows both the input bytes and the message received.
    EXPECT_NE(message.find(c.message), std::string::npos) << c.bytes << "\n -> " << message;
  }
}

TEST(TemplateParserTest, LoadNamesAMissingFile) {
  ks::test::TempDir dir;
  try {
    // FAIL catches the case where loading an absent file returns normally; the error must name the
    // missing file.
    LoadReportTemplate(dir / "нет.ksr");
    FAIL();
  } catch (const TemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("нет.ksr"), std::string::npos);
  }
  // The same loader then reads a file that does exist.
  ks::test::WriteFile(dir / "ok.ksr", Ksr(R"(<band type="title" height="5"/>)"));
  EXPECT_EQ(LoadReportTemplate(dir / "ok.ksr").bands.size(), 1u);
}

TEST(TemplateParserTest, TextContentKeepsInnerLinesAndDropsTheIndentLines) {
  const ReportTemplate tpl =
      Parse(Ksr("<band type=\"title\" height=\"5\"><text>\n    строка 1\n    строка 2\n  </text>"
                "<text>  с пробелами  </text><text><![CDATA[a < b & [[x]]]></text></band>"));
  // The newline-and-indent lines around the content are dropped, while the inner second line keeps
  // its own indentation.
  EXPECT_EQ(std::get<TextObject>(tpl.bands[0].objects[0]).text.Source(), "строка 1\n    строка 2");
  // Content on a single line keeps its leading and trailing spaces.
  EXPECT_EQ(std::get<TextObject>(tpl.bands[0].objects[1]).text.Source(), "  с пробелами  ");
  const MemoText& cdata = std::get<TextObject>(tpl.bands[0].objects[2]).text;
  ASSERT_EQ(cdata.Parts().size(), 1u);
  // Inside CDATA, < and & stay literal and the doubled brackets [[x]] become the literal [x]. The
  // whole content is therefore one literal part with no expression.
  EXPECT_EQ(cdata.Parts()[0].literal, "a < b & [x]");
}

}  // namespace
}  // namespace ks::report::test
