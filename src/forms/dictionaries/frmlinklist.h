// "Невозможно удалить": the rows that keep a row from being deleted, with
// the commands that delete listed documents.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "storage/deletecheck.h"

namespace Ui {
class TfrmLinkList;
}

namespace ks {

class TfrmLinkList : public QDialog {
  Q_OBJECT

 public:
  TfrmLinkList(const std::string& refusal, std::vector<LinkLine>& lines, QWidget* parent = nullptr);
  ~TfrmLinkList() override;

  // The two commands of the context menu (also for tests).
  void DeleteCurrentDocument();
  void DeleteAllDocuments();
  int CurrentRow() const;
  void SelectRow(int row);

 private:
  void Fill();
  void ShowMenu(const QPoint& pos);

  std::unique_ptr<Ui::TfrmLinkList> ui_;
  std::vector<LinkLine>& lines_;
};

// The link dialog the deletion rules call.
class QtLinkListDialog : public ILinkListDialog {
 public:
  bool Run(const std::string& refusal, std::vector<LinkLine>& lines) override;
};

}  // namespace ks
