// The bank directory import from fixtures made here: the old directory
// (dBASE III, CP866) alone and in ZIP archives, the ED807 message, and
// files that are no directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>

#include "base/codepage.h"
#include "base/errors.h"
#include "base/userinterface.h"
#include "service/bankimport.h"
#include "support/data/datafolder.h"
#include "support/data/dbase3.h"

namespace ks {
namespace {
namespace fs = std::filesystem;
using test::BnkseekRow;

// Writes a ZIP with the entries deflated at level 9, in the order given. An ASSERT here only
// returns from this helper, and the calling test goes on.
void WriteZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0),
        ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// Three banks of the old directory; the last with a name longer than BANK's.
std::vector<std::vector<std::string>> ThreeBanks() {
  // The first bank has an eight-digit VKEY, a change date and an empty correspondent account. The
  // second has a four-digit VKEY and an address.
  return {
      BnkseekRow({{"VKEY", "12345678"},
                  {"NEWNUM", "045805001"},
                  {"NAMEP", "ОТДЕЛЕНИЕ ПСКОВ"},
                  {"NNP", "ПСКОВ"},
                  {"TNP", "1"},
                  {"KSNP", ""},
                  {"DT_IZM", "20240115"},
                  {"DATE_IN", "19900101"}}),
      BnkseekRow({{"VKEY", "4525"},
                  {"NEWNUM", "044525225"},
                  {"NAMEP", "ПАО СБЕРБАНК"},
                  {"NNP", "МОСКВА"},
                  {"KSNP", "30101810400000000225"},
                  {"ADR", "УЛ. ВАВИЛОВА, 19"}}),
      BnkseekRow({{"VKEY", "87654321"},
                  {"NEWNUM", "044030653"},
                  {"NAMEP", "СЕВЕРО-ЗАПАДНЫЙ БАНК ПАО СБЕРБАНК РОССИИ 1"},
                  {"NNP", "САНКТ-ПЕТЕРБУРГ"},
                  {"KSNP", "30101810500000000653"}}),
  };
}

// An ED807 message in Windows-1251 with named entities and several
// accounts per entry.
std::string Ed807() {
  // The name uses the &quot; and &amp; entities. The first entry lists three accounts, and the
  // second entry lists none.
  const std::string text =
      R"(<?xml version="1.0" encoding="WINDOWS-1251"?>
<ED807 xmlns="urn:cbr-ru:ed:v2.0" EDNo="1" EDDate="2024-05-17" EDAuthor="4583001999" CreationReason="FCBD" CreationDateTime="2024-05-17T00:00:00Z" InfoTypeCode="FIRR" BusinessDay="2024-05-17" DirectoryVersion="1">
  <BICDirectoryEntry BIC="044525225">
    <ParticipantInfo NameP="ПАО &quot;Сбербанк&quot; &amp; Co" Rgn="45" Ind="117312" Tnp="г" Nnp="Москва" Adr="ул. Вавилова, 19, корпус А, строение очень длинное" DateIn="1991-06-20" PtType="20"/>
    <Accounts Account="30101810000000000001" RegulationAccountType="CRSA" CK="00" AccountCBRBIC="044525000" DateIn="1991-06-20" AccountStatus="ACDL"/>
    <Accounts Account="40102810000000000002" RegulationAccountType="UTRA" CK="00" AccountCBRBIC="044525000" DateIn="1991-06-20" AccountStatus="ACAC"/>
    <Accounts Account="30101810400000000225" RegulationAccountType="CRSA" CK="00" AccountCBRBIC="044525000" DateIn="2000-01-01" AccountStatus="ACAC"/>
  </BICDirectoryEntry>
  <BICDirectoryEntry BIC="045805001">
    <ParticipantInfo NameP="Отделение Псков" Rgn="58" Ind="180000" Tnp="г" Nnp="Псков" Adr="ул. Пушкина, 1" DateIn="1995-01-01" PtType="00"/>
  </BICDirectoryEntry>
</ED807>
)";
  // Converted so the bytes match the WINDOWS-1251 encoding named in the declaration.
  return Utf8ToCp1251(text);
}

class BankImport : public ::testing::Test {
 protected:
  BankImport() {
    // Opened on the IBIK index, which FindKey uses to look up a BIK.
    bank_ = data_.Table("BANK", "IBIK");
    bank_->Open();
  }
  ~BankImport() override { bank_->Close(); }

  BankImportResult Import(const fs::path& file) {
    return ImportBankDirectory(file, data_.db(), kBankImportTitle);
  }
  // BANK as text: one line per row, BIK order.
  std::string Snapshot() {
    // Refreshing first makes the rows written by the import through data_.db() visible to this
    // separately opened table.
    bank_->Refresh();
    std::string out;
    for (bank_->First(); !bank_->Eof(); bank_->Next())
      for (const char* f : {"NEWNUM", "KSNP", "NAMEB", "VKEY_B", "NAMEP", "NNP", "ADR", "TNP", "RGN", "IND"})
        out += bank_->FieldByName(f).AsString() + (std::string_view(f) == "IND" ? "\n" : "|");
    return out;
  }
  bool Find(const std::string& bik) {
    bank_->Refresh();
    return bank_->FindKey(bik);
  }
  int Count() {
    bank_->Refresh();
    int n = 0;
    for (bank_->First(); !bank_->Eof(); bank_->Next()) ++n;
    return n;
  }
  // Source files live in a folder of the test's own: tests run side by side.
  fs::path Work() const { return work_.path(); }
  // Any folder that an archive import leaves inside the data folder makes this false.
  bool NoWorkFolders() const {
    for (const auto& e : fs::directory_iterator(data_.path()))
      if (e.is_directory()) return false;
    return true;
  }

  test::DataFolder data_;
  test::TempDir work_;
  // Opened in the constructor and closed in the destructor, so BANK stays open by this object
  // during every import.
  std::unique_ptr<TCBDataSet> bank_;
  ScriptedUI ui_;
  ScopedUI scoped_{ui_};
};

TEST_F(BankImport, TheOldDirectoryGivesBanksWithTheirDerivedFields) {
  const fs::path file = Work() / "bnkseek.dbf";
  test::WriteDbase3(file, test::BnkseekFields(), ThreeBanks());
  const BankImportResult r = Import(file);
  EXPECT_EQ(r.banks, 3);
  EXPECT_EQ(r.cut_values, 1);  // the 42-character name
  EXPECT_EQ(Count(), 3);
  ASSERT_TRUE(Find("045805001"));
  // Here NAMEB is NAMEP, then "г.", then NNP.
  EXPECT_EQ(bank_->FieldByName("NAMEB").AsString(), "ОТДЕЛЕНИЕ ПСКОВ г. ПСКОВ");
  // The full string derived from VKEY "12345678" is compared.
  EXPECT_EQ(bank_->FieldByName("VKEY_B").AsString(), "BDCDDDEDFDGDHDID");
  EXPECT_EQ(bank_->FieldByName("DT_IZM").AsDateTime(), 45306);  // 15.01.2024
  EXPECT_EQ(bank_->FieldByName("TNP").AsString(), "1");
  ASSERT_TRUE(Find("044525225"));
  EXPECT_EQ(bank_->FieldByName("VKEY_B").AsString(), "EDFDCDFDACACACAC");  // padded with blanks
  EXPECT_EQ(bank_->FieldByName("ADR").AsString(), "УЛ. ВАВИЛОВА, 19");
  EXPECT_EQ(bank_->FieldByName("KSNP").AsString(), "30101810400000000225");
  ASSERT_TRUE(Find("044030653"));
  // The stored NAMEP is cut to the field's length, which drops the trailing " 1".
  EXPECT_EQ(bank_->FieldByName("NAMEP").AsString(), "СЕВЕРО-ЗАПАДНЫЙ БАНК ПАО СБЕРБАНК РОССИИ");
  EXPECT_EQ(bank_->FieldByName("NAMEB").AsString(),
            "СЕВЕРО-ЗАПАДНЫЙ БАНК ПАО СБЕРБАНК РОССИИ 1 г. САНКТ-ПЕТЕРБУРГ");  // from the full name
}

TEST_F(BankImport, ImportingAgainLeavesOneCopyOfEveryBank) {
  const fs::path file = Work() / "bnkseek.dbf";
  test::WriteDbase3(file, test::BnkseekFields(), ThreeBanks());
  // A second import of the same file replaces the rows rather than adding copies: the snapshot and
  // the count stay the same.
  Import(file);
  const std::string first = Snapshot();
  Import(file);
  EXPECT_EQ(Snapshot(), first);
  EXPECT_EQ(Count(), 3);
  // A smaller directory leaves only its banks, a larger one adds rows.
  auto two = ThreeBanks();
  // Drops the first bank, BIK 045805001.
  two.erase(two.begin());
  test::WriteDbase3(file, test::BnkseekFields(), two);
  Import(file);
  EXPECT_EQ(Count(), 2);
  EXPECT_FALSE(Find("045805001"));
  test::WriteDbase3(file, test::BnkseekFields(), ThreeBanks());
  Import(file);
  // Re-importing three banks restores the first snapshot exactly, so no value of the removed bank
  // differs when it comes back.
  EXPECT_EQ(Snapshot(), first);
}

TEST_F(BankImport, ArchivesAndOtherNamesAreRead) {
  const fs::path dbf = Work() / "source.dbf";
  test::WriteDbase3(dbf, test::BnkseekFields(), ThreeBanks());
  EXPECT_EQ(Import(dbf).banks, 3);  // any name when chosen directly
  const std::string expected = Snapshot();

  // Cuts BANK down to one bank so the archive import below must restore all three.
  test::WriteDbase3(dbf, test::BnkseekFields(), {ThreeBanks()[0]});
  Import(dbf);
  ASSERT_EQ(Count(), 1);
  const fs::path zip = Work() / "bik0517.zip";
  test::WriteDbase3(dbf, test::BnkseekFields(), ThreeBanks());
  // The table comes second, after an unrelated text entry, and under an upper-case name.
  WriteZip(zip, {{"readme.txt", "справочник"}, {"BNKSEEK.DBF", ReadBytes(dbf)}});
  EXPECT_EQ(Import(zip).banks, 3);
  EXPECT_EQ(Snapshot(), expected);
  EXPECT_TRUE(NoWorkFolders());  // the extracted table is gone
}

TEST_F(BankImport, TheElectronicDirectoryGivesTheActiveCorrespondentAccount) {
  const fs::path xml = Work() / "20240517_ED807_full.xml";
  WriteBytes(xml, Ed807());
  const BankImportResult r = Import(xml);
  EXPECT_EQ(r.banks, 2);
  EXPECT_EQ(r.cut_values, 1);  // the long address
  EXPECT_NE(r.Report().find("Загружено банков: 2"), std::string::npos);
  // The report gives the bank count and the number of values that were cut.
  EXPECT_EQ(r.Report(),
            "Загружено банков: 2.\n1 значение длиннее поля справочника банков и сохранено сокращенным.");
  ASSERT_TRUE(Find("044525225"));
  // Of the three accounts, KSNP takes the CRSA account with status ACAC, not the one with ACDL or
  // the UTRA account.
  EXPECT_EQ(bank_->FieldByName("KSNP").AsString(), "30101810400000000225");
  // The &quot; and &amp; entities arrive decoded.
  EXPECT_EQ(bank_->FieldByName("NAMEP").AsString(), "ПАО \"Сбербанк\" & Co");
  EXPECT_EQ(bank_->FieldByName("NAMEB").AsString(), "ПАО \"Сбербанк\" & Co г. Москва");
  // VKEY is derived from the BIC: 044525225 gives 44525225.
  EXPECT_EQ(bank_->FieldByName("VKEY").AsString(), "44525225");
  EXPECT_EQ(bank_->FieldByName("VKEY_B").AsString(), "EDEDFDCDFDCDCDFD");
  // The address is cut to 30 characters.
  EXPECT_EQ(bank_->FieldByName("ADR").AsString(), "ул. Вавилова, 19, корпус А, ст");
  EXPECT_EQ(bank_->FieldByName("IND").AsString(), "117312");
  EXPECT_EQ(bank_->FieldByName("RGN").AsString(), "45");
  EXPECT_EQ(bank_->FieldByName("TNP").AsString(), "г");
  ASSERT_TRUE(Find("045805001"));
  // An entry with no accounts leaves KSNP empty.
  EXPECT_EQ(bank_->FieldByName("KSNP").AsString(), "");

  // The same inside an archive, after another directory.
  const std::string expected = Snapshot();
  const fs::path dbf = Work() / "bnkseek.dbf";
  test::WriteDbase3(dbf, test::BnkseekFields(), ThreeBanks());
  Import(dbf);
  const fs::path zip = Work() / "ed807.zip";
  WriteZip(zip, {{"20240517_ED807_full.xml", Ed807()}});
  EXPECT_EQ(Import(zip).banks, 2);
  EXPECT_EQ(Snapshot(), expected);
}

TEST_F(BankImport, AWrongFileLeavesTheDirectoryAsItWas) {
  const fs::path good = Work() / "bnkseek.dbf";
  test::WriteDbase3(good, test::BnkseekFields(), ThreeBanks());
  Import(good);
  const std::string before = Snapshot();

  std::vector<test::Dbase3Field> without_nnp;
  for (const auto& f : test::BnkseekFields())
    if (f.name != "NNP") without_nnp.push_back(f);
  std::vector<test::Dbase3Field> numeric_real = test::BnkseekFields();
  // The first field is swapped for a numeric field named REAL.
  numeric_real[0] = {"REAL", 'N', 4};
  const fs::path no_nnp = Work() / "no_nnp.dbf";
  test::WriteDbase3(no_nnp, without_nnp, {});
  const fs::path numeric = Work() / "numeric.dbf";
  test::WriteDbase3(numeric, numeric_real, {BnkseekRow({{"NEWNUM", "1"}})});
  // A text where BANK keeps a date, and a date where it keeps a text.
  std::vector<test::Dbase3Field> text_date = test::BnkseekFields(), date_text = test::BnkseekFields();
  for (auto& f : text_date)
    if (f.name == "DT_IZM") f.type = 'C';
  for (auto& f : date_text)
    if (f.name == "TNP") f = {"TNP", 'D', 8};
  const fs::path text_in_date = Work() / "text_in_date.dbf";
  test::WriteDbase3(text_in_date, text_date, {BnkseekRow({{"NEWNUM", "1"}, {"DT_IZM", "ВЧЕРА"}})});
  const fs::path date_in_text = Work() / "date_in_text.dbf";
  test::WriteDbase3(date_in_text, date_text, {BnkseekRow({{"NEWNUM", "1"}, {"TNP", "20240115"}})});
  const fs::path empty_zip = Work() / "bik0101.zip";
  WriteZip(empty_zip, {{"readme.txt", "нет справочника"}});
  const fs::path junk = Work() / "junk.dbf";
  WriteBytes(junk, "это не таблица");
  const fs::path not_zip = Work() / "bik0202.zip";
  WriteBytes(not_zip, "PK не архив");
  const fs::path other_xml = Work() / "other.xml";
  WriteBytes(other_xml, "<?xml version=\"1.0\"?><ED101 xmlns=\"urn:cbr-ru:ed:v2.0\"/>");
  const fs::path broken_xml = Work() / "broken_ED807.xml";
  std::string cut = Ed807();
  // The first half of the message, so the XML breaks off mid-document.
  WriteBytes(broken_xml, cut.substr(0, cut.size() / 2));
  const fs::path no_entries = Work() / "empty.xml";
  WriteBytes(no_entries, "<ED807 xmlns=\"urn:cbr-ru:ed:v2.0\"/>");
  // Only the start of the junk file's message is fixed; the rest, from the table reader, may vary.
  const std::string junk_prefix = "Ошибка открытия файла " + junk.string() + ": ";
  const fs::path no_rows = Work() / "bnkseek_empty.dbf";
  test::WriteDbase3(no_rows, test::BnkseekFields(), {});
  // An ED807 entry that is no XML: refused at its first bytes.
  const fs::path not_xml_zip = Work() / "bik0303.zip";
  // 200000 zero bytes under an ED807 name: the archive is still reported as holding no directory.
  WriteZip(not_xml_zip, {{"ED807_full.xml", std::string(200000, '\0')}});

  const struct {
    fs::path file;
    const char* message;           // nullptr: any message
    const char* prefix = nullptr;  // the message starts with it
  } kCases[] = {
      {no_nnp, "Поле \"NNP\" не найдено"},
      {numeric, "Unexpected data type"},
      {text_in_date, "Unexpected data type"},
      {date_in_text, "Unexpected data type"},
      {empty_zip, "Справочник банков в архиве bik0101.zip не найден"},
      {not_zip, "Справочник банков в архиве bik0202.zip не найден"},
      {junk, nullptr, junk_prefix.c_str()},
      {no_rows, "В файле справочника банков bnkseek_empty.dbf нет ни одной записи"},
      {not_xml_zip, "Справочник банков в архиве bik0303.zip не найден"},
      {other_xml, nullptr},
      {broken_xml, nullptr},
      {no_entries, nullptr},
  };
  // Each case must throw an Exception and leave BANK exactly as before, even when the fault
  // appears after the file is opened. A case with neither a message nor a prefix only needs to
  // throw.
  for (const auto& c : kCases) {
    try {
      Import(c.file);
      ADD_FAILURE() << c.file << " was imported";
    } catch (const Exception& e) {
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message) << c.file;
      }
      if (c.prefix) {
        EXPECT_EQ(std::string(e.what()).rfind(c.prefix, 0), 0u) << e.what();
      }
    }
    EXPECT_EQ(Snapshot(), before) << c.file;
  }
  // No extraction folder remains after any of the failing archives.
  EXPECT_TRUE(NoWorkFolders());
  // A missing file is not an error: zero banks are imported and the table stays unchanged.
  EXPECT_EQ(Import(Work() / "missing.dbf").banks, 0);  // nothing to do
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(BankImport, AnotherProgramKeepsTheDirectoryOpenThroughout) {
  const fs::path file = Work() / "bnkseek.dbf";
  test::WriteDbase3(file, test::BnkseekFields(), ThreeBanks());
  // The opened pipe tells the parent the child has BANK open; the release pipe tells the child the
  // import is done.
  int opened[2], release[2];
  ASSERT_EQ(pipe(opened), 0);
  ASSERT_EQ(pipe(release), 0);
  const fs::path folder = data_.path();
  const pid_t pid = fork();
  // The child builds its own engine and database, opens BANK, and later counts its rows. _exit
  // skips the destructors of the copied test state.
  if (pid == 0) {
    TCBEngine engine;
    TCBDataBase db(&engine);
    db.SetDataPath(folder);
    TCBDataSet other(&db, "cbtBank");
    other.SetTableName("BANK.DBF");
    other.Open();
    (void)!write(opened[1], "x", 1);
    char c;
    (void)!read(release[0], &c, 1);
    other.Refresh();
    int n = 0;
    for (other.First(); !other.Eof(); other.Next()) ++n;
    // The row count is passed back as the exit status; 3 fits within the 0 to 255 range.
    _exit(n);
  }
  char c;
  // Blocks until the child holds BANK open, so the import runs while another opener keeps the
  // table.
  ASSERT_EQ(read(opened[0], &c, 1), 1);
  EXPECT_EQ(Import(file).banks, 3);
  (void)!write(release[1], "x", 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);  // it sees the new rows
}

}  // namespace
}  // namespace ks
