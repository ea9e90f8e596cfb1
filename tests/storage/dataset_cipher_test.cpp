// The encryption hook of the table layer with a cipher of the test's own: a
// byte stream whose every byte depends on the ones before it, so that the
// order of the fields and where each stream starts show in the file. Listed
// fields are enciphered as one stream per record in file order, every memo
// as a stream of its own; the program reads its values back unchanged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/date.h"
#include "base/keytext.h"
#include "dataset_fixture.h"

namespace ks::test {
namespace {

// Each byte is combined with a register that then takes in the enciphered
// byte, as a feedback mode does.
class ChainCipher : public ICipher {
 public:
  explicit ChainCipher(uint8_t key) : key_(key) {}
  std::unique_ptr<ICipherState> NewState() const override { return std::make_unique<State>(key_); }

 private:
  class State : public ICipherState {
   public:
    explicit State(uint8_t key) : reg_(key) {}
    void Encipher(char* data, size_t n) override {
      for (size_t i = 0; i < n; ++i) {
        data[i] = static_cast<char>(static_cast<uint8_t>(data[i]) ^ Pad());
        Take(static_cast<uint8_t>(data[i]));
      }
    }
    void Decipher(char* data, size_t n) override {
      for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<uint8_t>(data[i]);
        data[i] = static_cast<char>(c ^ Pad());
        Take(c);
      }
    }

   private:
    uint8_t Pad() const { return static_cast<uint8_t>(reg_ * 29 + 101); }
    void Take(uint8_t c) { reg_ = static_cast<uint8_t>((reg_ << 3 | reg_ >> 5) ^ c); }
    uint8_t reg_;
  };
  uint8_t key_;
};

const std::vector<TCBFieldDef> kFields = {
    {"NAME", FieldType::String, 16}, {"QTY", FieldType::Integer}, {"SUM", FieldType::Float},
    {"DAY", FieldType::Date},        {"NOTE", FieldType::Memo},
};
const std::vector<engine::TagDef> kTags = {
    {"QTY", "STR(QTY,10)", ".NOT. DELETED()", false, false},
    {"NAME", "UPPER(NAME)", "", false, false},
};
// Fields in the order of the file (NOTE is a memo: never in the record stream).
const char* const kListed[] = {"NAME", "SUM", "DAY"};

const char kList[] =
    "[OTHER]\n"
    "QTY\n"
    " [t] \r\n"
    "name\r\n"
    "\r\n"
    "  Sum  \n"
    "DAY\n"
    "[X]\n"
    "QTY\n";

struct Row {
  std::string name;
  int qty;
  double sum;
  int day;  // a day serial
  std::string note;
};

class Encryption : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.db().SetEncryptedFields(kList);
    folder_.db().SetEncryption(true, &cipher_);
    folder_.Create("T.DBF", kFields, kTags);
  }

  void Add(TCBDataSet& ds, const Row& r) {
    ds.Append();
    ds.FieldByName("NAME").SetAsString(r.name);
    ds.FieldByName("QTY").SetAsInteger(r.qty);
    ds.FieldByName("SUM").SetAsFloat(r.sum);
    ds.FieldByName("DAY").SetAsDate(r.day);
    ds.FieldByName("NOTE").SetAsString(r.note);
    ds.Post();
  }

  // The stored text of a field as the file holds it.
  static std::string Stored(TCBDataSet& ds, const char* field) {
    return std::string(ds.table()->FieldBytes(ds.table()->FieldIndex(field)));
  }
  // The plain text a field of this row is stored as without encryption.
  static std::string Plain(TCBDataSet& ds, const char* field, const Value& v) {
    const engine::DbfField& f = ds.table()->fields()[ds.table()->FieldIndex(field)];
    return WriteFieldText(v, field, f.type, f.width, f.decimals);
  }
  // The listed fields of the current stored record deciphered as one stream.
  std::vector<std::string> DecipherListed(TCBDataSet& ds) const {
    auto state = cipher_.NewState();
    std::vector<std::string> out;
    for (const char* field : kListed) {
      std::string bytes = Stored(ds, field);
      state->Decipher(bytes.data(), bytes.size());
      out.push_back(bytes);
    }
    return out;
  }

  ChainCipher cipher_{0x5A};
  TableFolder folder_;
};

TEST_F(Encryption, TheListOfATableIsTheSectionUnderItsName) {
  struct Case {
    const char* table;
    std::vector<std::string> fields;
  } cases[] = {
      {"T.DBF", {"DAY", "NAME", "SUM"}},
      {"t.dbf", {"DAY", "NAME", "SUM"}},
      {"OTHER.DBF", {"QTY"}},
      {"X.DBF", {"QTY"}},
      {"Y.DBF", {}},
      {"TX.DBF", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(folder_.db().EncryptedFieldsOf(c.table), c.fields) << c.table;
}

TEST_F(Encryption, ListedFieldsAndMemosAreStoredEncipheredAndReadBackPlain) {
  const int day = EncodeDate(2005, 11, 7);
  const Row same{"Ромашка «Люкс»", 3, 1250.75, day, "Счёт № 5\r\nИтого: 1 250,75"};
  {
    auto ds = folder_.Open("T.DBF");
    Add(*ds, same);
    Add(*ds, same);
    Add(*ds, {"Василёк", 4, -7.5, day + 1, "Другая заметка"});
  }
  auto ds = folder_.Open("T.DBF");
  std::vector<std::string> first;  // record 1 as stored
  for (uint32_t recno = 1; recno <= 2; ++recno) {
    SCOPED_TRACE(recno);
    ds->SetRecNo(recno);
    const std::vector<std::string> plain = {Plain(*ds, "NAME", Value(same.name)),
                                            Plain(*ds, "SUM", Value(same.sum)),
                                            Plain(*ds, "DAY", Value::Date(same.day))};
    // Each listed field differs from its plain text in the file, and the
    // three read as one stream that starts afresh with every record.
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_NE(Stored(*ds, kListed[i]), plain[i]) << kListed[i];
    EXPECT_EQ(DecipherListed(*ds), plain);
    EXPECT_EQ(Stored(*ds, "QTY"), Plain(*ds, "QTY", Value(same.qty)));
    // The memo: a stream of its own over its stored (OEM) bytes.
    std::string memo = ds->table()->MemoBytes(ds->table()->FieldIndex("NOTE"));
    EXPECT_NE(memo, Utf8ToCp866Memo(same.note));
    cipher_.NewState()->Decipher(memo.data(), memo.size());
    EXPECT_EQ(memo, Utf8ToCp866Memo(same.note));
    // The same values give the same stored bytes in every record.
    std::vector<std::string> stored;
    for (const char* field : kListed) stored.push_back(Stored(*ds, field));
    if (recno == 1)
      first = stored;
    else
      EXPECT_EQ(stored, first);

    EXPECT_EQ(ds->FieldByName("NAME").AsString(), same.name);
    EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), same.qty);
    EXPECT_EQ(ds->FieldByName("SUM").AsFloat(), same.sum);
    EXPECT_EQ(ds->FieldByName("DAY").AsDateTime(), same.day);
    EXPECT_EQ(ds->FieldByName("NOTE").AsString(), same.note);
  }
  ds->SetRecNo(3);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Василёк");
  EXPECT_EQ(ds->FieldByName("SUM").AsFloat(), -7.5);
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "Другая заметка");
}

// Every memo is enciphered, also in a table the list does not name; its
// fields stay plain.
TEST_F(Encryption, MemosOfEveryTableAreEnciphered) {
  folder_.Create("U.DBF", kFields, {});
  auto ds = folder_.Open("U.DBF");
  Add(*ds, {"Открыто", 1, 2, EncodeDate(2001, 1, 1), "Секрет"});
  EXPECT_EQ(Stored(*ds, "NAME"), Plain(*ds, "NAME", Value("Открыто")));
  std::string memo = ds->table()->MemoBytes(ds->table()->FieldIndex("NOTE"));
  EXPECT_NE(memo, Utf8ToCp866Memo("Секрет"));
  cipher_.NewState()->Decipher(memo.data(), memo.size());
  EXPECT_EQ(memo, Utf8ToCp866Memo("Секрет"));
  ds->Close();
  ds = folder_.Open("U.DBF");
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "Секрет");
}

// With the flag off the same list changes nothing in the file.
TEST_F(Encryption, WithTheFlagOffEverythingIsStoredPlain) {
  folder_.db().SetEncryption(false, &cipher_);
  auto ds = folder_.Open("T.DBF");
  Add(*ds, {"Открыто", 1, 2, EncodeDate(2001, 1, 1), "Видно"});
  EXPECT_EQ(Stored(*ds, "NAME"), Plain(*ds, "NAME", Value("Открыто")));
  EXPECT_EQ(Stored(*ds, "SUM"), Plain(*ds, "SUM", Value(2.0)));
  EXPECT_EQ(ds->table()->MemoBytes(ds->table()->FieldIndex("NOTE")), Utf8ToCp866Memo("Видно"));
}

// Keys are the engine's, over what the file holds: tags over plain fields
// seek and range as ever; the tag over an enciphered field holds the
// enciphered text, so a plain key is not found in it, while Locate compares
// the values the program sees. Edits keep the other enciphered fields.
TEST_F(Encryption, KeysAreBuiltFromTheStoredBytes) {
  const int day = EncodeDate(2005, 1, 1);
  {
    auto ds = folder_.Open("T.DBF");
    for (int i = 1; i <= 6; ++i)
      Add(*ds, {"Фирма " + std::to_string(i), i * 10, i * 1.5, day + i, "З" + std::to_string(i)});
  }
  auto ds = folder_.Open("T.DBF", "QTY");
  ASSERT_TRUE(ds->FindKey(Str(40)));
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Фирма 4");
  ds->SetRange(Str(20), Str(30));
  std::vector<std::string> names;
  for (ds->First(); !ds->Eof(); ds->Next()) names.push_back(ds->FieldByName("NAME").AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"Фирма 2", "Фирма 3"}));
  ds->CancelRange();

  ds->SetIndexName("NAME");
  EXPECT_FALSE(ds->FindKey("ФИРМА 5"));
  EXPECT_TRUE(ds->Locate("NAME", {Value("фирма 5")}, {true, false}));
  EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 50);

  ds->Edit();
  ds->FieldByName("QTY").SetAsInteger(55);
  ds->Post();
  ds->Close();
  ds = folder_.Open("T.DBF", "QTY");
  ASSERT_TRUE(ds->FindKey(Str(55)));
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Фирма 5");
  EXPECT_EQ(ds->FieldByName("SUM").AsFloat(), 7.5);
  EXPECT_EQ(ds->FieldByName("DAY").AsDateTime(), day + 5);
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "З5");
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(folder_ / "T.DBF"), 6u);
}

}  // namespace
}  // namespace ks::test
