#include "forms/dictionaries/frmfirmrep.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

#include "forms/widgets/dictcombo.h"
#include "forms/widgets/guarded.h"
#include "storage/datamodules.h"
#include "ui_frmfirmrep.h"

namespace ks {

TfrmFirmRep::TfrmFirmRep(TDataModules& m, const KindRegistry& kinds, int64_t firm, int preferred_kind,
                         QWidget* parent)
    : TEditDialog(parent), ui_(std::make_unique<Ui::TfrmFirmRep>()), modules_(m), firm_(firm) {
  ui_->setupUi(this);
  TCBDataSet& firmrep = *m.main.tables.ByTable("FIRMREP");
  reps_ = LoadFirmReps(firmrep, kinds, firm);
  TCBDataSet* people = m.dict.lists.ByTable("PEOPLE");
  for (const RepKind& kind : reps_) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    std::vector<RoleWidgets> row_widgets;
    int row = 0;
    for (const RepRole& role : kind.roles) {
      auto* label = new QLabel(QString::fromStdString(RoleLabel(role.key)), page);
      auto* caption = new QLineEdit(QString::fromStdString(role.caption), page);
      caption->setMaxLength(200);
      auto* choice = new TDictComboBox(page);
      choice->setObjectName(QString("lcbPeople_%1_%2").arg(kind.type).arg(row));
      choice->SetSource(people, "SCNDNAME", QStringLiteral("-"), EditorContext{.firm = firm});
      choice->SetFirm(firm);
      choice->SetValue(role.people);
      label->setBuddy(caption);
      grid->addWidget(label, row, 0);
      grid->addWidget(caption, row, 1);
      grid->addWidget(choice, row, 2);
      row_widgets.push_back({caption, choice});
      ++row;
    }
    grid->setRowStretch(row, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    const int index = ui_->pgcKinds->addTab(scroll, QString::fromStdString(kind.name));
    if (kind.type == preferred_kind) ui_->pgcKinds->setCurrentIndex(index);
    widgets_.push_back(std::move(row_widgets));
  }
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmFirmRep::~TfrmFirmRep() = default;

void TfrmFirmRep::accept() {
  if (!ConfirmTypedEntries(this)) return;
  for (size_t k = 0; k < reps_.size(); ++k)
    for (size_t r = 0; r < reps_[k].roles.size(); ++r) {
      reps_[k].roles[r].caption = widgets_[k][r].caption->text().toStdString();
      reps_[k].roles[r].people = widgets_[k][r].people->Value();
    }
  if (RunGuarded([this] { SaveFirmReps(*modules_.main.tables.ByTable("FIRMREP"), firm_, reps_); }))
    QDialog::accept();
}

}  // namespace ks
