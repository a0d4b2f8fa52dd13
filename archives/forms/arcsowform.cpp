/*
 * Dialogs that split culled breeding animals out of a unit into an archive file, and merge such a
 * file back in. Every dialog drives one TArcDMSow engine through its shared ArcState. For a split,
 * TArcSow checks the culling date and the unit, has the engine prepare the candidate list, and
 * opens TArcSowSummary, which stores the file name and folder in the state and runs
 * SplitCulledSows. For a merge, TArcMerge unzips and reads the chosen archive, then
 * TArcMergeSowSummary runs MergeCulledSowList. Both summaries derive from TArcSummary, which rests
 * their controls, takes the engine's progress and turns Esc or closing into a stop request during
 * a run.
 */
#include "archives/forms/arcsowform.h"

#include "archives/culledsows.h"
#include "platform/ziparchive.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/global.h"
#include "core/jxdateutil.h"
#include "core/messages.h"
#include "core/tableprintlayout.h"
#include "db/errors.h"
#include "db/tablemodel.h"

#include "ui_arcmergeform.h"
#include "ui_arcmergesummary.h"
#include "ui_arcsowform.h"
#include "ui_arcsowsummary.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>

namespace archives {

namespace F = ArcSowDataFields;

namespace {

// Values up to 22281, including 0 for an empty field, give an empty string; anything later is
// formatted in the compact style.
QString shortDate(double date)
{
    QString text;
    if (date <= 22281)
        return text; // no date
    jxDateUtil::FormatDateByType(jxDateUtil::TDateType::Compact, text, date);
    return text;
}

// The grid over the candidate list; "Removed" shows the state as words of the mode.
std::unique_ptr<db::TableModel> listModel(db::Table &list, QTableView *grid, int mode,
                                          const QStringList &fields)
{
    // The label is set on the table's own field, so printList, which reads field.displayLabel()
    // from the same list, prints the same heading.
    list.fieldByName(F::Removed).setDisplayLabel(QStringLiteral("สถานะ"));
    auto model = std::make_unique<db::TableModel>(&list);
    model->setFieldNames(fields);
    const int removed = list.fieldByName(F::Removed).index();
    const int date = list.fieldByName(F::LastEventDate).index();
    // Each cell looks up its column index by field name on every call. Mode 0 words the Removed
    // flag for a split and any other mode words it for a merge. The last-event date goes through
    // shortDate. The lambda holds list by reference, so the table must stay open while the model
    // formats.
    model->setFormatter([mode, removed, date, &list](const db::FieldDef &field,
                                                     const QVariant &value) {
        const int index = list.fieldByName(field.name).index();
        if (index == removed) {
            const bool done = value.toBool();
            return mode == 0 ? (done ? QStringLiteral("แยกออกไปแล้ว") : QStringLiteral("ยังไม่ถูกแยก"))
                             : (done ? QStringLiteral("ถูกรวมแล้ว") : QStringLiteral("ยังไม่ถูกรวม"));
        }
        if (index == date)
            return shortDate(value.toDouble());
        return db::TableModel::ValueText(field, value);
    });
    // The grid only borrows the model; the returned unique_ptr owns it, so the caller must keep it
    // for as long as the grid shows it.
    grid->setModel(model.get());
    grid->horizontalHeader()->setStretchLastSection(true);
    return model;
}

void printList(QWidget *owner, db::Table &list, const QStringList &fields)
{
    core::PrintColumnList columns;
    // count starts at zero and is passed along with columns to AddPreviewColumn and then to
    // SetPrintTable.
    qint16 count = 0;
    for (const QString &name : fields) {
        const db::Field field = list.fieldByName(name);
        // Column widths are 10 for the record type, 15 for the new ID and 12 for every other
        // field; headings are cut to 20 characters.
        const int width = name == F::RecType ? 10 : name == F::NewID ? 15 : 12;
        core::Global::AddPreviewColumn(columns, count, field.index(), width,
                                       field.displayLabel().left(20));
    }
    // A database error raised while the preview is set up or shown is reported in an error box
    // instead of leaving the button handler.
    try {
        core::TPreviewTB printer(owner);
        printer.SetPrintTable(list, columns, count);
        printer.SetPrintIndex(F::Order);
        printer.SetPrintTitle(QStringLiteral("ArcSowData.db"));
        printer.setAlignmentIndex(1);
        core::MainCommands::ExecModal(printer);
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
}

void fillUnits(QComboBox *box, TArcDMSow &engine)
{
    // The box is cleared first, so filling it a second time does not list a unit twice.
    box->clear();
    box->addItems(engine.BreedingUnits());
}

} // namespace

// --- TArcSow -------------------------------------------------------------------------

TArcSow::TArcSow(core::GlobalContext &ctx, TArcDMSow &engine, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TArcSow>()), m_ctx(ctx), m_engine(engine)
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("แยกพ่อแม่พันธุ์คัดทิ้งออกจากไฟล์"));
    m_ui->dedCullingDate->setDateType(jxDateUtil::TDateType::Full);
    m_ui->dedCullingDate->setErrMsg(QStringLiteral("รูปแบบวันที่ไม่ถูกต้อง"));
    m_ui->dedCullingDate->setShowError(true);
    m_ui->dedCullingDate->setPermitEmpty(false);
    connect(m_ui->bbPrepare, &QPushButton::clicked, this, &TArcSow::bbPrepareClick);
    connect(m_ui->bbDone, &QPushButton::clicked, this, &QDialog::accept);
    InitArcSow();
    fillUnits(m_ui->cbUnitName, m_engine);
}

TArcSow::~TArcSow() = default;

void TArcSow::InitArcSow()
{
    // The latest culling date accepted is 1095 days before the working date; with today at 45000
    // that is 43905. The editor starts there.
    m_limit = m_ctx.today - 1095;
    m_ui->dedCullingDate->SetDate(m_limit);
    // This only empties the unit list. The constructor fills it after calling InitArcSow, so
    // calling InitArcSow on its own leaves no unit to choose.
    m_ui->cbUnitName->clear();
}

void TArcSow::bbPrepareClick()
{
    ArcState &state = m_engine.State();
    // The date is written into the state before it is checked, so a refused date stays in the
    // state until the next click.
    state.CullingDate = m_ui->dedCullingDate->GetDate();
    // A date equal to the limit passes; one day later is refused, and the message shows the limit
    // in the full format.
    if (state.CullingDate > m_limit) {
        QString limit;
        jxDateUtil::FormatDateByType(jxDateUtil::TDateType::Full, limit, m_limit);
        core::ErrorBox(QStringLiteral("วันคัดทิ้งต้องไม่เกินวันที่: ") + limit);
        m_ui->dedCullingDate->setFocus();
        return;
    }
    state.ArcUnitName = m_ui->cbUnitName->currentText();
    if (state.ArcUnitName.isEmpty()) {
        core::ErrorBox(QStringLiteral("กรุณาระบุชื่อยูนิตที่ต้องการ"));
        m_ui->cbUnitName->setFocus();
        return;
    }
    // On a false result no message is shown here; focus only goes back to the unit box.
    if (!m_engine.CheckSowFiles(state.ArcUnitName)) {
        m_ui->cbUnitName->setFocus();
        return;
    }
    // A negative count ends the click without a message, zero gives an information box, and only a
    // positive count opens the summary. The candidate list is closed once that modal summary
    // returns.
    const int count = m_engine.PrepareCulledList();
    if (count > 0) {
        TArcSowSummary summary(m_ctx, m_engine, this);
        core::MainCommands::ExecModal(summary);
        m_engine.CloseArcList();
    } else if (count == 0) {
        core::InfoBox(QStringLiteral("ไม่มีพ่อแม่พันธุ์ที่ต้องคัดแยกออกจากไฟล์"));
    }
}

// --- TArcSummary ------------------------------------------------------------------------

TArcSummary::TArcSummary(TArcDMSow &engine, QWidget *parent) : QDialog(parent), m_engine(engine) {}

// Must be called before run or any progress call, because those use m_status and m_bar. The bar
// stays hidden until StartProgress.
void TArcSummary::bindProgress(QLabel *status, QProgressBar *bar)
{
    m_status = status;
    m_bar = bar;
    m_bar->setVisible(false);
}

void TArcSummary::SetStatus(const QString &text)
{
    m_status->setText(text);
}

void TArcSummary::StartProgress(int max)
{
    m_bar->setRange(0, max);
    m_bar->setValue(0);
    m_bar->setVisible(true);
}

void TArcSummary::SetProgress(int position)
{
    m_bar->setValue(position);
    // The run holds the thread: a pressed Esc and the repaint of the bar come in here.
    QApplication::processEvents();
}

void TArcSummary::EndProgress()
{
    m_bar->setVisible(false);
}

// Only controls that are enabled when the run starts are disabled, and Resting's destructor
// re-enables exactly those. The destructor also detaches the progress sink and clears m_running,
// even if work throws, so a control that was already disabled stays disabled.
bool TArcSummary::run(const std::function<bool()> &work)
{
    // Nothing but Esc may act while the run lets input through: a click on the grid would
    // move the list the run walks, a button would start another run.
    struct Resting {
        TArcSummary &form;
        QList<QWidget *> controls;
        ~Resting()
        {
            form.m_engine.SetProgressSink(nullptr);
            form.m_running = false;
            for (QWidget *control : controls)
                control->setEnabled(true);
        }
    } resting{*this, {}};
    // Only direct children of the dialog are walked; widgets inside a frame are disabled along
    // with their parent. Labels stay enabled so status text stays readable, and the bar stays
    // enabled so progress shows.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->isEnabled() && child->parentWidget() == this && !qobject_cast<QLabel *>(child) &&
            child != m_bar) {
            child->setEnabled(false);
            resting.controls << child;
        }
    }
    // m_cancelled is reset for each run, so an Esc from an earlier run cannot stop this one; the
    // stop is reported through Cancelled().
    m_running = true;
    m_cancelled = false;
    m_engine.SetProgressSink(this);
    return work();
}

void TArcSummary::keyPressEvent(QKeyEvent *event)
{
    // During a run Esc only sets the stop flag. The key is consumed, so QDialog never reacts to it
    // by rejecting.
    if (m_running && event->key() == Qt::Key_Escape) {
        m_cancelled = true;
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TArcSummary::closeEvent(QCloseEvent *event)
{
    // Closing the window during a run also only asks for a stop; the window stays open.
    if (m_running) {
        m_cancelled = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TArcSummary::reject()
{
    // reject can be reached without a key press, so during a run it too becomes a stop request
    // instead of closing the dialog.
    if (m_running) {
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

// --- TArcSowSummary --------------------------------------------------------------------

TArcSowSummary::TArcSowSummary(core::GlobalContext &ctx, TArcDMSow &engine, QWidget *parent)
    : TArcSummary(engine, parent), m_ui(std::make_unique<Ui::TArcSowSummary>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    // Bound in the constructor, before any button can start a run that reports here.
    bindProgress(m_ui->sb, m_ui->ProgressBar);
    setWindowTitle(QStringLiteral("แยกไฟล์ข้อมูลพ่อแม่พันธุ์"));
    ArcState &state = m_engine.State();
    // The folder defaults to ArcData under the farm folder, and the file name to one built from
    // the unit and the current time; both remain editable.
    state.ArcFolder = QDir(m_ctx.zqFarmFilePath).filePath(QStringLiteral("ArcData"));
    state.ArcFileName = DefaultArcFileName(state.ArcUnitName, QDateTime::currentDateTime());
    m_ui->edFile->setText(state.ArcFileName);
    m_ui->edPath->setText(QDir::toNativeSeparators(state.ArcFolder));
    m_model = listModel(m_engine.ArcList(), m_ui->dbgSummary, 0,
                        {F::RecType, F::SowID, F::SowStatusName, F::LastEventDate, F::LastEventName,
                         F::Removed, F::SowRef});
    // The cursor moves to the first record so the grid opens at the top of the list.
    m_engine.ArcList().first();
    // The status line shows how many candidates will be split (Candidates) and the total
    // (ArcHeaderCount), both read from the state.
    m_ui->sb->setText(QStringLiteral("จำนวนพ่อแม่พันธุ์ที่จะแยกออกมา: %1 ตัว จากทั้งหมด: %2 ตัว")
                          .arg(state.Candidates)
                          .arg(state.ArcHeaderCount));
    connect(m_ui->bbProcess, &QPushButton::clicked, this, &TArcSowSummary::bbProcessClick);
    connect(m_ui->bbPrint, &QPushButton::clicked, this, &TArcSowSummary::bbPrintClick);
    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, &TArcSowSummary::SpeedButton1Click);
    connect(m_ui->bbExit, &QPushButton::clicked, this, &QDialog::accept);
}

TArcSowSummary::~TArcSowSummary() = default;

void TArcSowSummary::bbProcessClick()
{
    ArcState &state = m_engine.State();
    if (state.Candidates <= 0) {
        core::ErrorBox(QStringLiteral("ไม่มีพ่อแม่พันธุ์ที่ต้องการคัดแยก"));
        return;
    }
    // The entered name goes into the state, replacing the default, before it is checked.
    state.ArcFileName = m_ui->edFile->text().trimmed();
    // The name becomes a file of the archive folder: one plain name only.
    if (state.ArcFileName.isEmpty() ||
        !platform::zip::isSafeEntryName(state.ArcFileName + QStringLiteral(".arc"))) {
        core::ErrorBox(QStringLiteral("กรุณาระบุชื่อไฟล์ที่ต้องการนำข้อมูลการคัดทิ้งไปเก็บไว้"));
        m_ui->edFile->setFocus();
        return;
    }
    state.ArcFolder = m_ui->edPath->text().trimmed();
    // mkpath also accepts a folder that already exists; a blank or uncreatable path is refused.
    if (state.ArcFolder.isEmpty() || !QDir().mkpath(state.ArcFolder)) {
        core::ErrorBox(QStringLiteral("ไม่สามารถสร้างไดเรคทอรี่สำหรับเก็บข้อมูลได้"));
        m_ui->edPath->setFocus();
        return;
    }
    // The settings file takes the archive's name with .ini; for example, CULL01 gives CULL01.ini.
    state.ArcIniName = state.ArcFileName + QStringLiteral(".ini");
    // After a successful split the button stays disabled so the same list cannot be split twice.
    // After a failure the status line is cleared unless the state records a stop by the user. The
    // grid is reloaded in every case so that Removed shows what was done.
    if (run([this] { return m_engine.SplitCulledSows(); }))
        m_ui->bbProcess->setEnabled(false);
    else if (!state.Cancelled)
        m_ui->sb->clear();
    m_model->reload();
}

void TArcSowSummary::bbPrintClick()
{
    // The print lists the same fields as the grid except SowRef, with the last-event name placed
    // before its date.
    printList(
        this, m_engine.ArcList(),
        {F::RecType, F::SowID, F::SowStatusName, F::LastEventName, F::LastEventDate, F::Removed});
}

void TArcSowSummary::SpeedButton1Click()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("เลือกโฟล์เดอร์สำหรับเก็บข้อมูล"), m_ui->edPath->text());
    if (!folder.isEmpty()) {
        m_ui->edPath->setText(QDir::toNativeSeparators(folder));
        m_ui->edPath->setFocus();
    }
}

// --- TArcMerge -------------------------------------------------------------------------

TArcMerge::TArcMerge(core::GlobalContext &ctx, TArcDMSow &engine, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TArcMerge>()), m_ctx(ctx), m_engine(engine)
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("รวมไฟล์พ่อแม่พันธุ์คัดทิ้ง"));
    connect(m_ui->bbPrepare, &QPushButton::clicked, this, &TArcMerge::bbPrepareClick);
    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, &TArcMerge::SpeedButton1Click);
    connect(m_ui->bbDone, &QPushButton::clicked, this, &QDialog::accept);
    fillUnits(m_ui->cbUnitName, m_engine);
}

TArcMerge::~TArcMerge() = default;

void TArcMerge::SpeedButton1Click()
{
    // Browsing starts in the folder of the typed path when that folder exists, otherwise in the
    // farm folder.
    QString start = m_ctx.zqFarmFilePath;
    const QFileInfo typed(m_ui->edFileName->text());
    if (!m_ui->edFileName->text().isEmpty() && typed.absoluteDir().exists())
        start = typed.absolutePath();
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("เลือกแฟ้มข้อมูลพ่อแม่พันธุ์คัดทิ้ง"), start,
                                     QStringLiteral("Archive File (*.arc);;All File (*)"));
    if (!file.isEmpty())
        m_ui->edFileName->setText(QDir::toNativeSeparators(file));
}

void TArcMerge::bbPrepareClick()
{
    const QString file = m_ui->edFileName->text().trimmed();
    if (file.isEmpty()) {
        core::ErrorBox(QStringLiteral("กรุณาระบุชื่อไฟล์ข้อมูลพ่อแม่พันธุ์คัดทิ้ง"));
        m_ui->edFileName->setFocus();
        return;
    }
    // isFile rejects a folder or a missing path before anything is unzipped.
    if (!QFileInfo(file).isFile()) {
        core::ErrorBox(QStringLiteral("ไม่พบไฟล์: ") + file);
        m_ui->edFileName->setFocus();
        return;
    }
    ArcState &state = m_engine.State();
    state.ArcUnitName = m_ui->cbUnitName->currentText();
    if (state.ArcUnitName.isEmpty()) {
        core::ErrorBox(QStringLiteral("กรุณาระบุชื่อยูนิตที่ต้องการนำข้อมูลกลับมารวม"));
        m_ui->cbUnitName->setFocus();
        return;
    }
    // A false result ends the click without any message here.
    if (!m_engine.UnzipArchive(file))
        return;
    // Handles the count as in the split: negative ends silently, zero gives an information box,
    // positive opens the summary and closes the list after it.
    const int count = m_engine.ReadArchive();
    if (count > 0) {
        TArcMergeSowSummary summary(m_ctx, m_engine, this);
        core::MainCommands::ExecModal(summary);
        m_engine.CloseArcList();
    } else if (count == 0) {
        core::InfoBox(QStringLiteral("ไม่มีพ่อแม่พันธุ์ที่ต้องการนำกลับมารวม"));
    }
}

// --- TArcMergeSowSummary ---------------------------------------------------------------

TArcMergeSowSummary::TArcMergeSowSummary(core::GlobalContext &ctx, TArcDMSow &engine,
                                         QWidget *parent)
    : TArcSummary(engine, parent), m_ui(std::make_unique<Ui::TArcMergeSowSummary>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    bindProgress(m_ui->sb, m_ui->ProgressBar);
    setWindowTitle(QStringLiteral("รวมไฟล์ข้อมูลพ่อแม่พันธุ์"));
    ArcState &state = m_engine.State();
    // Both names are upper-cased, so the unit comparison in bbMergeClick ignores letter case, and
    // the labels show them in upper case.
    state.ArcFromUnit = state.ArcFromUnit.toUpper();
    state.ArcUnitName = state.ArcUnitName.toUpper();
    m_ui->lbArcDateTime->setText(shortDate(state.ArcDate) + QStringLiteral("   เวลา ") +
                                 state.ArcTimeText);
    m_ui->lbCullingDate->setText(shortDate(state.CullingDate));
    m_ui->lbFromU->setText(state.ArcFromUnit);
    m_ui->lbToU->setText(state.ArcUnitName);
    m_model = listModel(m_engine.ArcList(), m_ui->dbgTransac, 1,
                        {F::RecType, F::SowID, F::SowStatusName, F::LastEventDate, F::Removed,
                         F::SowRef, F::NewID});
    // Column 6 is NewID, the seventh field in the list above. It stays hidden until a merge has
    // filled it.
    m_ui->dbgTransac->setColumnHidden(6, true);
    m_engine.ArcList().first();
    m_ui->sb->setText(QStringLiteral("จำนวนพ่อแม่พันธุ์ที่จะนำกลับมารวม %1 ตัว").arg(state.Candidates));
    connect(m_ui->bbMerge, &QPushButton::clicked, this, &TArcMergeSowSummary::bbMergeClick);
    connect(m_ui->bbPrint, &QPushButton::clicked, this, &TArcMergeSowSummary::bbPrintClick);
    connect(m_ui->bbExit, &QPushButton::clicked, this, &QDialog::accept);
}

TArcMergeSowSummary::~TArcMergeSowSummary() = default;

void TArcMergeSowSummary::bbMergeClick()
{
    ArcState &state = m_engine.State();
    if (state.Candidates <= 0) {
        core::ErrorBox(QStringLiteral("ไม่มีพ่อแม่พันธุ์ที่ต้องการนำมารวม"));
        return;
    }
    // When the source unit and the target unit differ, only an explicit Yes lets the merge go on.
    if (state.ArcFromUnit != state.ArcUnitName) {
        const core::Answer answer = core::messages().message(
            {core::MessageKind::Warning, QString(),
             QStringLiteral("คำเตือน !!!   ชื่อยูนิตไม่ตรงกัน\r\n\r\nข้อมูลคัดแยกจาก: ") + state.ArcFromUnit +
                 QStringLiteral("\n\rนำมารวมกับยูนิต: ") + state.ArcUnitName +
                 QStringLiteral("\r\n\r\nกด Yes ถ้าต้องการรวมข้อมูล\n\rกด Cancel เพื่อยกเลิก"),
             core::Buttons::YesNo});
        if (answer != core::Answer::Yes)
            return;
    }
    // After a successful merge the button stays disabled and NewID is shown. bbPrintClick relies
    // on that disabled button to add NewID to the print.
    if (run([this] { return m_engine.MergeCulledSowList(); })) {
        m_ui->bbMerge->setEnabled(false);
        m_ui->dbgTransac->setColumnHidden(6, false);
    }
    m_model->reload();
}

void TArcMergeSowSummary::bbPrintClick()
{
    QStringList fields = {F::RecType, F::SowID, F::SowStatusName, F::LastEventDate, F::Removed};
    // The merge button is disabled only after a successful merge, so NewID is printed only once it
    // holds values.
    if (!m_ui->bbMerge->isEnabled())
        fields << F::NewID;
    printList(this, m_engine.ArcList(), fields);
}

// --- Commands ----------------------------------------------------------------------------

void ArchiveCulledSows(QWidget *owner, core::GlobalContext &ctx)
{
    // Mode 0 marks a split and mode 1, in MergeCulledSows, a merge. In both commands the engine is
    // created before the dialog that refers to it.
    TArcDMSow engine(ctx);
    engine.State().ArcMode = 0;
    TArcSow dialog(ctx, engine, owner);
    core::MainCommands::ExecModal(dialog);
}

void MergeCulledSows(QWidget *owner, core::GlobalContext &ctx)
{
    TArcDMSow engine(ctx);
    engine.State().ArcMode = 1;
    TArcMerge dialog(ctx, engine, owner);
    core::MainCommands::ExecModal(dialog);
}

} // namespace archives
