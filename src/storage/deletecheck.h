// The deletion rules: a row that other rows or open documents refer to is
// not deleted; deleting a master row deletes its detail rows. Both are
// driven by the schema's constraints.
//
// CheckDelete is the before-delete rule of every table that other rows
// refer to: with prompts on, it lists the referring rows in the link
// dialog (where listed documents may be deleted) or, when there are none,
// asks the question; with prompts off (batch deletions) a referred row is
// simply kept. A refusal is a silent abort. DeleteDetails is the
// after-delete rule.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/cbdataset.h"

namespace ks {

class TdtmFind;

// One line of the link dialog: a referring row.
struct LinkLine {
  int64_t uid = -1;   // the row's identifier (-1 for open documents)
  std::string group;  // DOC, FIRM, a table name or __FORM__
  std::string text;
  bool operator==(const LinkLine&) const = default;
};
inline constexpr const char* kFormGroup = "__FORM__";

// The link dialog "Невозможно удалить". Run shows the refusal text and the
// lines; the user may delete listed documents there (each through
// DeleteListedDocument, which removes its line). Returns true when it was
// closed with no lines left.
class ILinkListDialog {
 public:
  virtual ~ILinkListDialog() = default;
  virtual bool Run(const std::string& refusal, std::vector<LinkLine>& lines) = 0;
};
void SetLinkListDialog(ILinkListDialog* dialog);

// Kind names of documents ("Платежное поручение") by type code, given by
// the document kinds registry.
void SetDocumentKindNames(std::function<std::string(int)> kind_name);

// Nesting counter of the batch mode (questions and dialogs off).
void DisableDeletePromt();
void EnableDeletePromt();  // more often than disabling: "Invalid EnableDeletePromt invoke"
bool DeletePromptsEnabled();
// The batch mode for the lifetime of the object.
class DeletePromptsOff {
 public:
  DeletePromptsOff() { DisableDeletePromt(); }
  ~DeletePromptsOff() { EnableDeletePromt(); }
  DeletePromptsOff(const DeletePromptsOff&) = delete;
  DeletePromptsOff& operator=(const DeletePromptsOff&) = delete;
};

// The referring rows of the dataset's current row (all of them, or only
// the first when `first_only`).
std::vector<LinkLine> CollectReferences(TCBDataSet& dataset, TdtmFind& find, bool first_only);

void CheckDelete(TCBDataSet& dataset, TdtmFind& find, const std::string& question,
                 const std::string& refusal);
void DeleteDetails(TCBDataSet& dataset, TdtmFind& find);

// Deletes the document with that UID through the main document table (so
// its own rules run); false when it is gone or refused.
bool DeleteListedDocument(TCBDataSet& documents, int64_t uid);
// Deletes the documents of every DOC line, questions off, with a progress
// window; a document another program or another window of this program
// holds stays. Returns the lines left.
std::vector<LinkLine> DeleteListedDocuments(TCBDataSet& documents, const std::vector<LinkLine>& lines);

// Installs CheckDelete/DeleteDetails as the delete rules of a dataset.
void InstallDeleteRules(TCBDataSet& dataset, TdtmFind& find, std::string question, std::string refusal);

}  // namespace ks
