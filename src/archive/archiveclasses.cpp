/*
 * Describes each archive window class as a fixed table of its grid columns, what its CALC1 column
 * holds and whether it has a goods tab. Lookups go by the class name a document kind carries, and
 * the goods-copy test goes by the kind's group letter.
 */
#include "archive/archiveclasses.h"

namespace ks {
namespace {

const ArchiveColumn kMark{"SELECTED", ""};
const ArchiveColumn kNumber{"STRNUM", "Номер"};
const ArchiveColumn kDate{"FDATE", "Дата"};
const ArchiveColumn kFirm{"FRMNAME", "Организация"};
const ArchiveColumn kPartner{"PRTNAME", "Партнер"};
const ArchiveColumn kSum{"FSUM", "Сумма"};
const ArchiveColumn kPaid{"PAYSUM", "Оплачено"};
const ArchiveColumn kPayIcon{"PAYMODE", ""};

// Built once, on the first call, and never changed afterwards, so the references ArchiveClassOf
// returns stay valid. An entry with no third or fourth value gets Calc1::None and no goods tab.
const std::vector<ArchiveClass>& Classes() {
  static const std::vector<ArchiveClass> classes = {
      {"TfrmArchive", {kMark, kNumber, kDate, kFirm, kPartner, kSum, kPaid, kPayIcon}},
      {"TfrmPayOrderArchive", {kMark, kNumber, kDate, kFirm, kPartner, kSum}},
      {"TfrmPayReqArchive", {kMark, kNumber, kDate, kFirm, kPartner, kSum}},
      {"TfrmOutWarrantArchive",
       {kMark, kNumber, kDate, kFirm, {"CALC1", "Получил"}, kSum},
       Calc1::PeopleName},
      {"TfrmCashPayArchive",
       {kMark,
        kDate,
        {"CALC1", "Назначение платежа"},
        {"FRMNAME", "Плательщик"},
        {"PRTNAME", "Получатель"},
        kSum},
       Calc1::Purpose},
      {"TfrmAdvPayArchive", {kMark, kNumber, kDate, kFirm, kSum}},
      {"TfrmWrCheckArchive", {kMark, kNumber, kDate, kFirm, kSum, kPaid, kPayIcon}},
      {"TfrmGoodsArchive",
       {kMark, kNumber, kDate, kFirm, kPartner, kSum, kPaid, kPayIcon},
       Calc1::None,
       true},
      {"TfrmAttorneyArchive", {kMark, kNumber, kDate, kFirm, kPartner}, Calc1::None, true},
      {"TfrmPriceListArchive", {kMark, {"STRNUM", "Название"}, kDate}, Calc1::None, true},
  };
  return classes;
}

}  // namespace

const ArchiveClass& ArchiveClassOf(const DocKind& kind) {
  for (const ArchiveClass& c : Classes())
    if (c.name == kind.archive_class) return c;
  // The search is linear by name. With no match it returns the first entry, TfrmArchive, so every
  // kind gets a usable column set.
  return Classes().front();
}

bool CopiesGoods(const DocKind& kind) { return kind.group_letter == 'B' || kind.group_letter == 'C'; }

}  // namespace ks
