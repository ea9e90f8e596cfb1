// The behaviour of the print dialog "Печать документа", kept apart from its
// widgets: the template list with an icon per device kind, the copies, the
// enabled buttons and their captions, and what each button does.
#pragma once

#include <functional>
#include <string>

#include "printing/ksdocument.h"

namespace ks {

inline constexpr const char* kPrintCaption = "Печать";
inline constexpr const char* kExportCaption = "Экспорт";

class PrintDialogModel {
 public:
  // `preselect`: a report name to select instead of the object's own.
  explicit PrintDialogModel(IKSDocument& document, std::string preselect = {});

  // Rescans the templates, selects the object's report (or `preselect`, or
  // the first) and remembers the report name and copies for Cancel.
  void Open();

  const TemplateList& Templates() const { return document_.Templates(); }
  int Count() const { return static_cast<int>(document_.Templates().Size()); }
  int Selected() const { return selected_; }
  void Select(int index);
  // The icon of an entry: its device kind, 0 for any other flags value.
  int IconOf(int index) const;

  int Copies() const { return copies_; }
  // Reaches the object at once.
  void SetCopies(int copies);

  bool PrintEnabled() const { return Count() > 0; }
  bool PreviewEnabled() const;
  // "Редактор" is offered for our templates only where an application opens
  // them (and always for the other kinds).
  bool DesignOffered() const;
  bool DesignEnabled() const { return Count() > 0 && DesignOffered(); }
  // "Печать" for our report templates, "Экспорт" for the other kinds.
  std::string PrintCaption() const;

  // "Печать" or a double click: prints; the dialog then closes with Accept.
  void Print();
  void Preview();
  // "Редактор": opens the template; for our templates the list is
  // rescanned afterwards, keeping the selection by name.
  void Design();
  // Lists the templates again, keeping the selection by name.
  void Rescan();
  void PrinterSetup();
  // "Настройка шрифта": `dialog` edits name and size and returns true when
  // confirmed; the object takes them then.
  bool FontSetup(const std::function<bool(std::string& name, int& size)>& dialog);

  // Closing with OK: the object keeps the selected report and the copies.
  void Accept();
  // Closing otherwise: the object gets back the report and copies it had.
  void Cancel();

 private:
  std::string SelectedName() const;
  int SelectedKind() const;
  void SelectByName(const std::string& name);

  IKSDocument& document_;
  std::string preselect_;
  int selected_ = -1;
  int copies_ = 1;
  std::string saved_report_;
  int saved_copies_ = 1;
};

}  // namespace ks
