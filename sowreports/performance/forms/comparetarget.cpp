/*
 * Shows the comparison-target dialog. The constructor loads the stored targets and copies them
 * into one check box and one number edit per comparable indicator, plus the black-and-white box;
 * the controls are found by object name. The three buttons change only the controls. Targets()
 * reads the controls back into a CompareTargets, and done() writes it to the file before the
 * dialog may close. ShowCompareTargetDialog runs the dialog modally as a local object, so it is
 * freed when the call returns.
 */
#include "sowreports/performance/forms/comparetarget.h"
#include "ui_comparetarget.h"

#include "core/forms/fltedit.h"
#include "core/forms/maincommands.h"
#include "core/messages.h"

namespace sowreports {

namespace {

// The dialog's control names ("cb" and "fe" followed by this); one differs in case from
// the section the dialog writes ("PreweanMort").
QString controlName(sumindex member)
{
    return member == preweanmort ? QStringLiteral("PreWeanMort") : DialogSectionName(member);
}

} // namespace

TfmCompareTarget::TfmCompareTarget(QWidget *parent, core::GlobalContext &ctx)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfmCompareTarget>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    // Fixes the dialog at the size setupUi gave it, so it cannot be resized.
    setFixedSize(size());
    connect(m_ui->bbShowAll, &QPushButton::clicked, this, &TfmCompareTarget::bbShowAllClick);
    connect(m_ui->bbHideAll, &QPushButton::clicked, this, &TfmCompareTarget::bbHideAllClick);
    connect(m_ui->bbDefault, &QPushButton::clicked, this, &TfmCompareTarget::bbDefaultClick);
    connect(m_ui->bbDone, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // The targets are loaded before compareTargets() is read, so the controls start from what the
    // file holds.
    LoadCompareTargets(m_ctx);
    const CompareTargets &targets = compareTargets();
    for (sumindex member : ComparableIndicators) {
        IndicatorBox(member)->setChecked(targets.Shown(member));
        core::TFltEdit *edit = TargetEdit(member);
        // Every target edit takes two decimals, from 0 to 10,000,000, and may not be left empty.
        edit->setDecimal(2);
        edit->setMinValue(0);
        edit->setMaxValue(10'000'000);
        edit->setPermitEmpty(false);
        edit->setRestOldValue(true);
        edit->setValue(targets.CompareTarget[size_t(member)]);
    }
    m_ui->cbPrintBlack->setChecked(m_ctx.PrintBlack);
}

TfmCompareTarget::~TfmCompareTarget() = default;

QCheckBox *TfmCompareTarget::IndicatorBox(sumindex member) const
{
    // The result is dereferenced without a check, so each member of ComparableIndicators needs a
    // "cb" and an "fe" control whose names match controlName.
    return findChild<QCheckBox *>(QStringLiteral("cb") + controlName(member));
}

core::TFltEdit *TfmCompareTarget::TargetEdit(sumindex member) const
{
    return findChild<core::TFltEdit *>(QStringLiteral("fe") + controlName(member));
}

QCheckBox *TfmCompareTarget::PrintBlackBox() const
{
    return m_ui->cbPrintBlack;
}

void TfmCompareTarget::setAll(bool shown)
{
    for (sumindex member : ComparableIndicators)
        IndicatorBox(member)->setChecked(shown);
}

void TfmCompareTarget::bbShowAllClick()
{
    setAll(true);
}

void TfmCompareTarget::bbHideAllClick()
{
    setAll(false);
}

void TfmCompareTarget::bbDefaultClick()
{
    // Defaults: every indicator shown, colour printing, and each target from DefaultTarget.
    setAll(true);
    m_ui->cbPrintBlack->setChecked(false);
    for (sumindex member : ComparableIndicators)
        TargetEdit(member)->setValue(DefaultTarget(member));
}

CompareTargets TfmCompareTarget::Targets() const
{
    CompareTargets targets;
    for (sumindex member : ComparableIndicators) {
        const bool shown = IndicatorBox(member)->isChecked();
        (HigherIsBetter(member) ? targets.ShownHigherBetter : targets.ShownLowerBetter)
            .set(size_t(member), shown);
        core::TFltEdit *edit = TargetEdit(member);
        // A text still being typed counts when it is a valid value.
        const double before = edit->Value();
        const double value = edit->RangeValid() ? edit->Value() : before;
        targets.CompareTarget[size_t(member)] = float(value);
    }
    targets.PrintBlack = m_ui->cbPrintBlack->isChecked();
    return targets;
}

bool TfmCompareTarget::SaveTargets()
{
    return SaveCompareTargets(CompareIniPath(m_ctx.programpath), Targets());
}

void TfmCompareTarget::done(int result)
{
    // QDialog's accept and reject both end in done, so every way of closing writes the file. When
    // the write fails, any answer but Yes keeps the dialog open.
    if (!SaveTargets() && core::ConfirmBox(CompareTargetsNotSavedText) != core::Answer::Yes)
        return;
    QDialog::done(result);
}

void ShowCompareTargetDialog(QWidget *owner, core::GlobalContext &ctx)
{
    TfmCompareTarget dialog(owner, ctx);
    core::MainCommands::ExecModal(dialog);
}

} // namespace sowreports
