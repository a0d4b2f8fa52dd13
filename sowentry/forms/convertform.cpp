/*
 * A modal importer for an older program's herd file into one breeding unit of the current farm.
 * OpenUnitList must run before the dialog is shown: it fills the combo with the farm's breeding
 * units. The combo and the path field then write into the shared LibraryContext (UnitName,
 * UnitRef) or empty themselves. TranslateClick repeats both checks, asks for confirmation with the
 * unit's animal count, and runs ImportHerdFile. During the import a Progress object drives the bar
 * and status bar, the controls are locked and closing is blocked. RunConverter picks the dialog
 * class, opens the unit list, shows the dialog and closes the table afterwards.
 */
#include "sowentry/forms/convertform.h"

#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "core/product.h"
#include "core/zqutil.h"
#include "farmdata/farmdata.h"
#include "sowentry/herdimport.h"
#include "sowentry/hervoldcontext.h"

#include "ui_convertform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace hervold {

namespace {

// The unit-type bounds of the filter, kept as text so they drop straight into the filter
// expression; both ends are included.
const QString FirstBreedingUnit = QString::number(int(farmdata::UnitType::Sow));
const QString LastBreedingUnit = QString::number(int(farmdata::UnitType::ParentStockNursery));

} // namespace

// Shows the import's progress on the form: the bar moves after every record, the status bar
// names the animal; the screen is repainted a few times a second.
class TConvert::Progress : public ImportProgress {
public:
    explicit Progress(Ui::TConvert &ui) : m_ui(ui) { m_timer.start(); }

    void started(qint64 records) override
    {
        // The bar runs from 1 to records - 1, clamped so an empty or one-record file still gets a
        // valid range and a huge count fits an int: 500 records give 1..499, while 0 or 1 record
        // give 1..1.
        m_ui.ProgressBar->setRange(1, int(std::clamp<qint64>(records - 1, 1, INT_MAX)));
        m_ui.ProgressBar->reset();
        m_ui.ProgressBar->show();
        m_ui.SowId->show();
        // Lets the bar and label paint before the import takes the event loop for its whole run.
        QCoreApplication::processEvents();
    }
    void animalReached(const QString &earNumber, qint64 record) override
    {
        // Only stored here, e.g. "1234 (57)"; recordDone shows it when the throttle allows.
        m_animal = earNumber + QStringLiteral(" (") + QString::number(record) + QLatin1Char(')');
    }
    void recordDone(qint64 record) override
    {
        m_ui.ProgressBar->setValue(int(std::min<qint64>(record, INT_MAX)));
        // The bar value is set after every record, but the status text and event processing happen
        // at most once per 100 ms, which keeps repainting from slowing the import.
        if (m_timer.elapsed() < 100)
            return;
        m_ui.SowId->showMessage(m_animal);
        QCoreApplication::processEvents();
        m_timer.restart();
    }
    // Not part of ImportProgress; TranslateClick calls it once the import returns, so the last
    // animal reached is shown before both widgets are hidden.
    void finished()
    {
        m_ui.SowId->showMessage(m_animal);
        m_ui.ProgressBar->hide();
        m_ui.SowId->hide();
    }

private:
    Ui::TConvert &m_ui;
    QElapsedTimer m_timer;
    QString m_animal;
};

TConvert::TConvert(LibraryContext &ctx, QWidget *parent)
    : TConvert(OldDosFormat, core::productCaption(), ctx, parent)
{
}

TConvert::TConvert(const HerdFileFormat &format, const QString &source, LibraryContext &ctx,
                   QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TConvert>()), m_format(format), m_ctx(ctx)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("อ่านข้อมูลพ่อแม่พันธุ์จาก") + source);
    ui->OldFilePathLabel->setText(QStringLiteral("ไฟล์ข้อมูล") + source + QStringLiteral(" อยู่ที่ไหน ?"));
    ui->OldFilePathEd->setToolTip(
        QStringLiteral("ชื่อไฟล์พร้อมโฟลเดอร์ ไม่ต้องพิมพ์นามสกุล %1 เช่น %2")
            .arg(QLatin1String(format.extension),
                 QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/HERD"))));
    connect(ui->OldFilePathEd, &QLineEdit::editingFinished, this, &TConvert::OldFilePathEdExit);
    connect(ui->Translate, &QPushButton::clicked, this, &TConvert::TranslateClick);
    connect(ui->Done, &QPushButton::clicked, this, &TConvert::reject);
}

TConvert::~TConvert() = default;

// Closes first so the table can be opened again with the current context's herd.
bool TConvert::OpenUnitList()
{
    m_unitTB.close();
    m_unitTB.setDatabaseName(m_ctx.global.zqMainFilePath);
    m_unitTB.setTableName(farmdata::unitNameTableDef().fileName);
    m_unitTB.setReadOnly(true);
    m_unitTB.setIndexName(QStringLiteral("UnitNameInd"));
    // Keeps only units of the context's HerdRef whose type lies between the two bounds.
    m_unitTB.setFilter(
        QStringLiteral("(%1 = %2) AND (%3 >= %4) AND (%3 <= %5)")
            .arg(farmdata::UnitNameFields::HerdNumber, QString::number(m_ctx.global.HerdRef),
                 farmdata::UnitNameFields::UnitType, FirstBreedingUnit, LastBreedingUnit));
    m_unitTB.setFiltered(true);
    ZqUtil::OpenTableSafe(m_unitTB);
    if (!m_unitTB.isOpen())
        return false;
    ui->UnitNameDBCB->setListField(farmdata::UnitNameFields::UnitName);
    ui->UnitNameDBCB->setListSource(&m_unitTB);
    ui->UnitNameDBCB->RefreshItems();
    // Preselects the context's last unit by name; findText gives -1 when the name is not in the
    // list, which leaves the combo with no selection.
    if (m_ctx.global.UnitRef > 0)
        ui->UnitNameDBCB->setCurrentIndex(ui->UnitNameDBCB->findText(m_ctx.global.UnitName));
    // UniqueConnection keeps a second OpenUnitList call from connecting the slot twice.
    connect(ui->UnitNameDBCB, &QComboBox::currentIndexChanged, this, &TConvert::UnitNameDBCBExit,
            Qt::UniqueConnection);
    return true;
}

void TConvert::UnitNameDBCBExit()
{
    const QString name = ui->UnitNameDBCB->currentText();
    // An empty combo leaves the context as it was.
    if (name.isEmpty())
        return;
    core::GlobalContext &g = m_ctx.global;
    // A name without a matching row clears the context's unit, so TranslateClick will then refuse
    // to start.
    if (m_unitTB.isOpen() && m_unitTB.locate(farmdata::UnitNameFields::UnitName, {name})) {
        g.UnitName = m_unitTB.fieldByName(farmdata::UnitNameFields::UnitName).asString();
        g.UnitRef = m_unitTB.fieldByName(farmdata::UnitNameFields::UnitNumber).asInteger();
    } else {
        g.UnitName.clear();
        g.UnitRef = 0;
    }
}

void TConvert::OldFilePathEdExit()
{
    const QString typed = ui->OldFilePathEd->text();
    if (typed.isEmpty())
        return;
    // oldFilePath adds the format's extension to the typed text; an emptied field counts as "no
    // file" in TranslateClick.
    if (!QFileInfo(oldFilePath(typed, m_format)).isFile())
        ui->OldFilePathEd->clear();
}

void TConvert::TranslateClick()
{
    // processEvents in Progress can deliver another click while an import runs; this guard drops
    // it.
    if (m_importing)
        return;
    // Re-runs both checks, since the last edit may not yet have fired editingFinished or
    // currentIndexChanged.
    UnitNameDBCBExit();
    OldFilePathEdExit();
    const core::GlobalContext &g = m_ctx.global;
    const QString typed = ui->OldFilePathEd->text();
    if (typed.isEmpty() || g.UnitName.isEmpty() || g.UnitRef <= 0)
        return;

    HerdImportRequest request;
    request.format = &m_format;
    request.oldFile = oldFilePath(typed, m_format);
    request.farmFolder = g.zqFarmFilePath;
    request.unitName = g.UnitName;
    QString error;
    const int animals = UnitAnimalCount(request.farmFolder, request.unitName, &error);
    // A negative count means the unit's animals could not be counted, and `error` holds the
    // reason.
    if (animals < 0) {
        core::ErrorBox(error);
        return;
    }
    if (!core::Confirmed(ImportText::Question(request.unitName, animals,
                                              QDir::toNativeSeparators(request.oldFile))))
        return;

    // The flag is set before the import so reject refuses to close, and it is cleared only after
    // the controls come back.
    m_importing = true;
    enableControls(false);
    Progress progress(*ui);
    const HerdImportResult result = ImportHerdFile(request, &progress);
    progress.finished();
    enableControls(true);
    m_importing = false;

    if (!result.ok()) {
        core::ErrorBox(result.error);
        return;
    }
    core::messages().beep(core::Beep::Default);
    core::messages().message(
        {core::MessageKind::Question, {}, ImportText::Done, core::Buttons::Ok});
}

void TConvert::enableControls(bool on)
{
    for (QWidget *control : std::initializer_list<QWidget *>{ui->UnitNameDBCB, ui->OldFilePathEd,
                                                             ui->Translate, ui->Done})
        control->setEnabled(on);
}

void TConvert::reject()
{
    if (!m_importing)
        QDialog::reject();
}

TConvertPC::TConvertPC(LibraryContext &ctx, QWidget *parent)
    : TConvert(PigChampFormat, QStringLiteral(" \"พิกแชมป์ 2.0\""), ctx, parent)
{
}

void RunConverter(const HerdFileFormat &format, LibraryContext &ctx)
{
    std::unique_ptr<TConvert> form;
    // Compares addresses, so only the PigChampFormat object itself selects TConvertPC; any other
    // format gets the DOS-program dialog.
    if (&format == &PigChampFormat)
        form = std::make_unique<TConvertPC>(ctx);
    else
        form = std::make_unique<TConvert>(ctx);
    // Without a unit list the dialog is never shown.
    if (!form->OpenUnitList())
        return;
    core::MainCommands::ExecModal(*form);
    form->UnitTB().close();
}

} // namespace hervold
