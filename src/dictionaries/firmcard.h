// The firm card (TfrmFirm) without its window: the fields it edits, the
// identifier a new firm gets at once, the questions on OK, the cleanup on
// Cancel, and the colours of the checked numbers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ks {

class TCBDataSet;
class TDataModules;

// The text fields of the card (treasury requisites included) and its
// check boxes, by field name.
const std::vector<const char*>& FirmTextFields();
const std::vector<const char*>& FirmFlagFields();  // FSELF, NO2NDSGN, NOSEAL
// The treasury requisites ("Реквизиты ОФК").
const std::vector<const char*>& FirmTreasuryFields();

struct FirmValues {
  std::map<std::string, std::string> text;
  std::map<std::string, bool> flags;
  std::string& operator[](const std::string& field) { return text[field]; }
  std::string Get(const std::string& field) const;
};

enum class FirmOkCheck { Close, AskNoShortName, AskNoFullName };

class TFirmCard {
 public:
  // The firm table object is in insert or edit state; a new row gets its
  // UID from the table's counter at once, so that employees and
  // representatives can be attached before the firm is saved.
  TFirmCard(TCBDataSet& firm, TDataModules& modules, bool own_firm);

  bool IsNew() const { return is_new_; }
  int64_t Uid() const { return uid_; }
  // "Ввод информации о фирме" / "Изменение информации о фирме".
  std::string Caption() const;
  // "Грузоотправитель и его адрес :" for an own firm, else "Грузополучатель и его адрес :".
  std::string CargoLabel() const;
  // The characters an account field accepts (DEPDIGITS of BEHAVIOUR).
  static int AccountDigits();

  FirmValues Read() const;
  // What OK does with these names: close, or ask the question of
  // QuestionOf (Yes closes, No returns to the empty field).
  static FirmOkCheck CheckNames(const std::string& full_name, const std::string& short_name);
  static std::string QuestionOf(FirmOkCheck check);
  // Writes the values into the row (not posted).
  void Write(const FirmValues& values);
  // Writes the values and posts the row; returns its UID.
  int64_t Accept(const FirmValues& values);
  // A new firm: its employees and representative rows go first, then the
  // row is cancelled.
  void Cancel();

 private:
  TCBDataSet& firm_;
  TDataModules& modules_;
  bool own_firm_;
  bool is_new_;
  int64_t uid_ = 0;
};

// Removes the employees (PEOPLE, tag INAME) and representative rows
// (FIRMREP, tag IFIELD) of a firm.
void DeleteFirmAttachments(TDataModules& modules, int64_t firm);

// The colouring of the taxpayer number and account fields.
enum class NumberState { Plain, Invalid, Valid };
NumberState InnState(const std::string& inn);  // empty: Plain
NumberState KppState(const std::string& kpp);

}  // namespace ks
