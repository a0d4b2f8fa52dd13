#pragma once

#include "core/global.h"
#include "sowreports/performance/comparetargets.h"

#include <QDialog>

#include <memory>

class QCheckBox;

namespace Ui {
class TfmCompareTarget;
}
namespace core {
class TFltEdit;
}

// The comparison-target dialog: which of the eleven comparable indicators the herd
// performance reports mark, their targets, and black-and-white printing. Nothing is stored
// until the dialog closes; then "CompareInd.ini" is written (a failed write is reported).
namespace sowreports {

class TfmCompareTarget : public QDialog {
    Q_OBJECT
public:
    explicit TfmCompareTarget(QWidget *parent = nullptr,
                              core::GlobalContext &ctx = core::globalContext());
    ~TfmCompareTarget() override;

    QCheckBox *IndicatorBox(sumindex member) const;
    core::TFltEdit *TargetEdit(sumindex member) const;
    QCheckBox *PrintBlackBox() const;

    void bbShowAllClick();
    void bbHideAllClick();
    void bbDefaultClick();
    // The targets as the controls show them.
    CompareTargets Targets() const;
    bool SaveTargets();

    // Any way of closing saves first; when the file cannot be written the user decides
    // whether to close without saving.
    void done(int result) override;

private:
    void setAll(bool shown);

    std::unique_ptr<Ui::TfmCompareTarget> m_ui;
    core::GlobalContext &m_ctx;
};

inline const QString CompareTargetsNotSavedText =
    QStringLiteral("บันทึกค่าการเปรียบเทียบลงในแฟ้ม CompareInd.ini ไม่ได้ครับ "
                   "ต้องการปิดหน้าจอโดยไม่บันทึกใช่หรือไม่ ?");

// Opens the dialog modally and frees it.
void ShowCompareTargetDialog(QWidget *owner = nullptr,
                             core::GlobalContext &ctx = core::globalContext());

} // namespace sowreports
