// A stored document printed to PDF by the print command: the text of the
// file (pdftotext) holds its number, its firms and its row; a template
// that is not there, a document that is not there and a kind without
// templates are refused without a file.
#include <gtest/gtest.h>

#include "app/cli_print.h"
#include "frames/clifixture.h"
#include "support/runcommand.h"

namespace ks::test {
namespace {

class DocPrint : public CliDocTest {
 protected:
  DocPrint() {
    RegisterPrintCommands(registry_);
    // The test kind's template where the program finds its shipped ones.
    const auto folder = home_ / "bin" / "templates" / "Тестовый документ";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(
        std::filesystem::path(KS_FRAMES_TEST_DATA) / "Тестовый документ" / "rF0d0001.ksr",
        folder / "rF0d0001.ksr");
  }
  static bool HavePdfToText() { return RunCommand("command -v pdftotext >/dev/null && echo yes") == "yes\n"; }
  std::string PdfText(const std::filesystem::path& pdf) {
    return RunCommand("pdftotext '" + pdf.string() + "' -");
  }
};

TEST_F(DocPrint, TheDocumentsNumberAndFirmsAreInThePdf) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) missing";
  const std::string firm =
      Ok({"firm", "add", "SHRTNAME=Ромашка", "FULLNAME=ООО «Ромашка»", "INN=7707083893"});
  const std::string partner = Ok({"firm", "add", "SHRTNAME=Лютик", "FULLNAME=АО «Лютик»", "FSELF=F"});
  const std::string uid = Ok({"doc", "new", "TESTDOC", "--set", "STRNUM=А-42", "--set", "FIRM=" + firm,
                              "--set", "PARTNER=" + partner, "--set", "PRICE=1500"});
  const auto pdf = home_ / "doc.pdf";
  ASSERT_EQ(Ok({"print", uid, "--pdf", pdf.string()}), "");
  const std::string text = PdfText(pdf);
  for (const std::string& expected :
       {std::string("Тестовый документ № А-42"), std::string("Поставщик: ООО «Ромашка», ИНН 7707083893"),
        std::string("Покупатель: АО «Лютик»"), "Запись " + uid + ", версия 1, сумма 1500,00"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

  // The template by its name; printing takes no lock and changes nothing.
  const auto named = home_ / "named.pdf";
  ASSERT_EQ(Ok({"print", uid, "--pdf", named.string(), "--template", "Стандартный"}), "");
  EXPECT_NE(PdfText(named).find("Тестовый документ № А-42"), std::string::npos);
  EXPECT_TRUE(HasLine(Show(uid), "FVERSION=1"));
  EXPECT_TRUE(HasLine(Show(uid), "LOCKED=F"));
}

TEST_F(DocPrint, BadRequestsWriteNoFile) {
  const std::string uid = Ok({"doc", "new", "TESTDOC"});
  const auto pdf = home_ / "doc.pdf";
  struct Case {
    std::vector<std::string> argv;
    int rc;
    std::string message;
  };
  const Case cases[] = {
      {{"print", "4711", "--pdf", pdf.string()}, 1, "Документ не найден"},
      {{"print", uid, "--pdf", pdf.string(), "--template", "Нет такого"}, 1, "Нет шаблона \"Нет такого\""},
      {{"print", uid}, 2, "--pdf"},
      {{"print", "--pdf", pdf.string()}, 2, "идентификатор"},
  };
  for (const Case& c : cases) {
    const CliRun r = Run(c.argv);
    EXPECT_EQ(r.rc, c.rc) << ::testing::PrintToString(c.argv);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));
  }
  // A kind whose folder holds no template names the folder.
  std::filesystem::remove_all(home_ / "bin" / "templates" / "Тестовый документ");
  const CliRun none = Run({"print", uid, "--pdf", pdf.string()});
  EXPECT_EQ(none.rc, 1);
  EXPECT_NE(none.err.find("Нет шаблонов для вида «Тестовый документ»"), std::string::npos) << none.err;
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace ks::test
