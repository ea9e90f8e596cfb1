// The list a refused deletion shows: three new documents of the data
// folder and a firm, one of the documents held by another table object of
// the program (open and locked, as in a document's window).
#pragma once

#include <memory>
#include <vector>

#include "storage/deletecheck.h"
#include "support/data/datafolder.h"

namespace ks::test {

struct ListedDocuments {
  std::vector<LinkLine> lines;  // documents 0, 1, 2, then the firm
  std::unique_ptr<TCBDataSet> holder;
};

// Adds the documents to the folder's document table (with the deletion
// rules installed) and holds document `held`.
ListedDocuments ListDocuments(DataFolder& data, int held);

}  // namespace ks::test
