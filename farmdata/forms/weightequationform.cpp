/*
 * Runs the dialog that builds a target-weight equation for a stage. Prepare fills the unit choice
 * and loads the stage's equation from the herd parameters into two copies. m_working is changed by
 * Create, Restore and Record, while m_saved is the last recorded state that Restore returns to.
 * Two table models show the data module's group and weight-test tables; each change of unit makes
 * the data module follow the group and reloads both. Record writes m_working through
 * RecordWeightEquation and only after that makes it the saved copy.
 */
#include "farmdata/forms/weightequationform.h"

#include "ui_weightequationform.h"

#include "core/global.h"
#include "core/forms/dbnavigator.h"
#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "db/tablemodel.h"
#include "farmdata/farmdata.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <cmath>

namespace farmdata {

namespace {

// Unit names longer than this are cut, both the name Prepare receives and the unit stored in a new
// equation.
constexpr int UnitNameChars = 12;

// Grid text: numbers in their display format, everything else as the model writes it.
QString gridText(const db::FieldDef &field, const QVariant &value)
{
    // Null or invalid values show as an empty cell rather than as zero.
    if (!value.isValid() || value.isNull())
        return {};
    const bool numeric = field.type == db::FieldType::Short || field.type == db::FieldType::Long ||
                         field.type == db::FieldType::Number || field.type == db::FieldType::Money;
    // A numeric field that has a display format goes through FormatFloat; without a format it
    // falls back to the model's text.
    if (numeric && !field.displayFormat.isEmpty())
        return core::FormatFloat(field.displayFormat, value.toDouble());
    return db::TableModel::ValueText(field, value);
}

QString coefficientText(double value)
{
    // Coefficients are always shown with four decimals.
    return core::FormatFloat(QStringLiteral("####0.0000"), value);
}

} // namespace

TUserTgWt::TUserTgWt(TUserTgWtData &data, HerdParams &params, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TUserTgWt>()), m_data(data), m_params(params)
{
    ui->setupUi(this);
    ui->fedAge->setDecimal(2);
    ui->fedAge->setMinValue(0);
    ui->fedAge->setMaxValue(10000000);
    // An empty age is refused, so the test always has a number to evaluate.
    ui->fedAge->setPermitEmpty(false);
    ui->fedAge->setErrorMsg(QStringLiteral("ตัวเลขต้องอยู่ระหว่าง "));

    // Both models are parented to the dialog, so they are destroyed with it.
    m_groupModel = new db::TableModel(&m_data.tbGrowView(), this);
    m_groupModel->setFormatter(gridText);
    m_testModel = new db::TableModel(&m_data.tbTestWt(), this);
    m_testModel->setFormatter(gridText);
    ui->dbgGroupNo->setModel(m_groupModel);
    ui->dbgTestWt->setModel(m_testModel);
    core::SyncGridWithTable(ui->dbgGroupNo, m_groupModel);
    core::SyncGridWithTable(ui->dbgTestWt, m_testModel);

    connect(ui->bbCreate, &QPushButton::clicked, this, &TUserTgWt::bbCreateClick);
    connect(ui->bbTest, &QPushButton::clicked, this, &TUserTgWt::bbTestClick);
    connect(ui->bbRestore, &QPushButton::clicked, this, &TUserTgWt::bbRestoreClick);
    connect(ui->bbRecord, &QPushButton::clicked, this, &TUserTgWt::bbRecordClick);
    connect(ui->bbExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cbUName, &QComboBox::activated, this, &TUserTgWt::cbUNameChange);
}

TUserTgWt::~TUserTgWt() = default;

void TUserTgWt::Prepare(const QString &paramFileBase, const QString &unitName, int stageType)
{
    m_paramFileBase = paramFileBase;
    m_unitName = unitName.left(UnitNameChars);
    m_stageType = stageType;
    setWindowTitle(stageType == NurseryStage ? QStringLiteral("สร้างสมการทำนายน้ำหนักสำหรับ  สุกรอนุบาล")
                                             : QStringLiteral("สร้างสมการทำนายน้ำหนักสำหรับ  สุกรขุน"));

    const QStringList names = m_data.FilterUnits(stageType);
    ui->cbUName->clear();
    ui->cbUName->addItems(names);
    // A given unit name pins the choice: the combo shows that unit, or nothing if it cannot be
    // located, and is disabled. With no name, the first unit of the stage is preselected and can
    // be changed.
    if (!m_unitName.isEmpty()) {
        if (m_data.LocateUnit(m_unitName)) {
            // The index is looked up by the name that the located record holds, not by the text
            // that was passed in.
            const int index = int(
                names.indexOf(m_data.tbUnit().fieldByName(UnitNameFields::UnitName).asString()));
            ui->cbUName->setCurrentIndex(index);
        } else {
            ui->cbUName->setCurrentIndex(-1);
        }
        ui->cbUName->setEnabled(false);
    } else {
        ui->cbUName->setCurrentIndex(names.isEmpty() ? -1 : 0);
        ui->cbUName->setEnabled(true);
    }
    // The type label is blank when the unit table is closed or empty.
    ui->dbtUType->setText(m_data.tbUnit().isOpen() && !m_data.tbUnit().isEmpty()
                              ? m_data.tbUnit().fieldByName(UnitNameFields::uType).asString()
                              : QString());
    // GroupChanged lets the data module follow the current unit before both grids reload.
    m_data.GroupChanged();
    m_groupModel->reload();
    m_testModel->reload();

    // The working and saved copies start equal, so Restore before any change shows the same
    // equation.
    m_working = WeightEquation::fromSection(StageSection(m_params, stageType));
    m_saved = m_working;
    ShowEquation();
}

void TUserTgWt::cbUNameChange(int index)
{
    // A negative index, or a unit that cannot be located, leaves the stage and the grids
    // unchanged.
    if (index < 0 || !m_data.LocateUnit(ui->cbUName->itemText(index)))
        return;
    // The chosen unit's type becomes the stage; the grids follow the unit.
    m_stageType = m_data.CurrentUnitType();
    ui->dbtUType->setText(m_data.tbUnit().fieldByName(UnitNameFields::uType).asString());
    m_data.GroupChanged();
    m_groupModel->reload();
    m_testModel->reload();
}

void TUserTgWt::ShowEquation()
{
    if (m_working.present) {
        ui->lbUnitNo->setText(m_working.unit);
        ui->lbGroupNo->setText(QString::number(m_working.group));
        ui->lbNumData->setText(QString::number(m_working.count));
        ui->lbDate->setText(ZqDate::ThaiDateText(1, m_working.date));
        ui->cbUsed->setChecked(m_working.used);
        ui->lbB0->setText(coefficientText(m_working.B0));
        ui->lbB1->setText(coefficientText(m_working.B1));
        ui->lbB2->setText(coefficientText(m_working.B2));
        ui->lbRSqr->setText(coefficientText(m_working.RSqr));
        return;
    }
    // With no equation, dashes are shown for its identity and a not-set text for each coefficient.
    for (QLabel *label : {ui->lbUnitNo, ui->lbGroupNo, ui->lbNumData, ui->lbDate})
        label->setText(QStringLiteral("-"));
    ui->cbUsed->setChecked(false);
    for (QLabel *label : {ui->lbB0, ui->lbB1, ui->lbB2, ui->lbRSqr})
        label->setText(QStringLiteral("ไม่ได้กำหนด"));
}

void TUserTgWt::bbCreateClick()
{
    // The fit uses the tests the data module currently shows; any status other than Ok is reported
    // with its message and leaves the working equation untouched.
    const QList<WeightPoint> points = m_data.ShownTests();
    QuadraticFit fit;
    const FitStatus status = FitQuadratic(points, fit);
    if (status != FitStatus::Ok) {
        core::ErrorBox(FitStatusMessage(status));
        return;
    }
    m_working.present = true;
    m_working.used = ui->cbUsed->isChecked();
    m_working.unit = ui->cbUName->currentText().left(UnitNameChars);
    m_working.group = m_data.CurrentGroupNo();
    m_working.count = int(points.size());
    // floor drops the time of day from the current date number.
    m_working.date = std::floor(core::Global::CurrentDateNumber());
    m_working.B0 = fit.B0;
    m_working.B1 = fit.B1;
    m_working.B2 = fit.B2;
    m_working.RSqr = fit.RSqr;
    // The old test result is cleared because it came from the previous coefficients.
    ui->pnResult->clear();
    ShowEquation();
    core::InfoBox(QStringLiteral("สร้างสมการใหม่เรียบร้อยแล้ว"));
}

void TUserTgWt::bbTestClick()
{
    // The typed age counts even when the edit has not been left yet.
    if (!ui->fedAge->RangeValid())
        return;
    // The result is shown with thousands separators and two decimals.
    const double weight = m_working.weightAt(ui->fedAge->Value());
    ui->pnResult->setText(core::FormatFloat(QStringLiteral("#,##0.00"), weight));
}

void TUserTgWt::bbRestoreClick()
{
    m_working = m_saved;
    ShowEquation();
}

void TUserTgWt::bbRecordClick()
{
    if (!m_working.present) {
        core::ErrorBox(QStringLiteral("ท่านต้องสร้างสมการก่อน"));
        return;
    }
    WeightEquation toRecord = m_working;
    // The check box is read again when recording, so a tick set after Create still counts.
    toRecord.used = ui->cbUsed->isChecked();
    QString error;
    if (!RecordWeightEquation(m_paramFileBase, m_stageType, toRecord, m_params, error)) {
        core::ErrorBox(error);
        return;
    }
    // Only a successful write updates both copies, so a later Restore returns to what was
    // recorded.
    m_working = toRecord;
    m_saved = m_working;
    core::InfoBox(QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว"));
}

void ShowUserTargetWeight(const QString &paramFileBase, const QString &unitName, int stageType,
                          QWidget *parent, core::GlobalContext &ctx, HerdParams &params)
{
    TUserTgWtData data(ctx);
    if (!data.OpenWeightTables())
        return;
    // data is declared before dialog, so it outlives the dialog, which holds a reference to it.
    TUserTgWt dialog(data, params, parent);
    dialog.Prepare(paramFileBase, unitName, stageType);
    core::MainCommands::ExecModal(dialog);
}

void ShowUserTargetWeight(const QString &paramFileBase, const QString &unitName, int stageType)
{
    // This overload uses the program-wide context and herd-parameter block and gives the dialog no
    // parent.
    ShowUserTargetWeight(paramFileBase, unitName, stageType, nullptr, core::globalContext(),
                         programHerdParams());
}

} // namespace farmdata
