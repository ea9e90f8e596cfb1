// Document search: stored documents of any kind that meet every given
// criterion, in the order of the table. Criteria that a tag serves (kind,
// firm in either role, person, goods lines) narrow the rows through their
// tags first; every criterion is then checked in code on each candidate,
// so the result is the same as a walk over every row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "documents/kinds.h"
#include "storage/datamodules.h"

namespace ks {

struct SearchCriteria {
  int type = 0;             // 0: every kind
  std::string number;       // STRNUM, whole, ignoring case
  double from = 0, to = 0;  // not above 1: no bound
  double sum = 0;           // above 0.001: |FSUM - sum| < 1
  int64_t firm = 0;         // own firm or partner
  int64_t person = 0;       // PEOPLEID
  std::string account;      // the start of RASDEP of the own firm, else the partner
  int64_t model = 0, group = 0, unit = 0, country = 0;  // goods lines
};

struct SearchResult {
  int64_t uid = 0;
  int64_t intnum = 0;
  std::string strnum;
  double fdate = 0;
  double fsum = 0;
  int type = 0;
  std::string kind;  // the kind's short caption
  std::string firm_name, partner_name;
};

std::vector<SearchResult> FindDocuments(TDataModules& modules, const KindRegistry& kinds,
                                        const SearchCriteria& criteria);

// The grid's columns; "Номер" sorts by INTNUM.
enum class SearchColumn { Number, Date, Kind, Firm, Partner, Sum };
void SortResults(std::vector<SearchResult>& results, SearchColumn column);

// The kinds of the "Тип документа :" list after "Все типы": short captions
// in alphabetical order with their type codes.
std::vector<std::pair<std::string, int>> SearchKindList(const KindRegistry& kinds);

}  // namespace ks
