/*
 * Backup and restore dialog shared by farm files and site files. TBackZipBase holds one BackupSet
 * and has a backup page, with a target folder, and a restore page, with a source folder and a
 * target folder. The folder boxes start with writable removable mounts and the home folder, and
 * the restore source also proposes the folder of the last successful backup. Both buttons set
 * m_busy and run the work with Progress as the callback; Finish then shows the outcome and Idle
 * re-enables the buttons. Esc sets m_cancel, which Progress hands back to the work. TBackzipFarm
 * and TBackZipSys only choose the set, the wording and the gauge colours.
 */
#include "archives/forms/backzipform.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"

#include "ui_backzipform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStorageInfo>

namespace archives {

namespace {

QString withoutSeparator(const QString &folder)
{
    // cleanPath drops a trailing separator, so /media/usb/ becomes /media/usb and matches a listed
    // folder; an empty input comes back unchanged.
    QString path = QDir::cleanPath(folder);
    return path.isEmpty() ? folder : QDir::toNativeSeparators(path);
}

// Where a backup is proposed to go (and looked for) when no removable disk is mounted: the
// user's own folder, never the program folder whose tables the backup is meant to survive.
QString backupFallback()
{
    return QDir::homePath();
}

// The question before a restore replaces anything: which farm or site, from which backup.
// The time keeps its "น." on its line (a no-break space: the box wraps at spaces).
QString restoreQuestion(const QString &what, const QDateTime &made)
{
    // The backup's date is encoded as a day number for ThaiDateText, and the time is shown as
    // HH:mm.
    double day = 0;
    ZqDate::TryEncodeDate(made.date().year(), made.date().month(), made.date().day(), day);
    return QStringLiteral("นำข้อมูลสำรองของ%1 ที่สำรองไว้เมื่อ %2 เวลา %3\u00A0น. กลับมาใช้แทนข้อมูลปัจจุบัน"
                          "ใช่หรือไม่ ? ข้อมูลที่บันทึกหลังจากนั้นจะหายไป")
        .arg(what, ZqDate::ThaiDateText(0, day), made.toString(QStringLiteral("HH:mm")));
}

void fillChooser(QComboBox *box, const QStringList &media, const QString &fallback)
{
    box->clear();
    for (const QString &folder : media)
        box->addItem(folder);
    // The fallback is appended after the media only if it is not already listed. Index 0 is
    // selected, so any mounted medium is proposed before the fallback. NoInsert keeps typed text
    // from becoming a new item.
    const QString last = withoutSeparator(fallback);
    if (!last.isEmpty() && box->findText(last) < 0)
        box->addItem(last);
    box->setCurrentIndex(0);
    box->setInsertPolicy(QComboBox::NoInsert);
}

void colourGauge(QProgressBar *gauge, const char *colour)
{
    gauge->setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(QLatin1String(colour)));
}

} // namespace

TBackZipBase::TBackZipBase(core::GlobalContext &ctx, BackupSet set, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TBackZipBase>()), m_ctx(ctx), m_set(std::move(set))
{
    m_ui->setupUi(this);
    // The working directory is set to the program folder on opening, and again in closeEvent.
    if (!m_ctx.programpath.isEmpty())
        QDir::setCurrent(m_ctx.programpath);
    const QStringList media = MountedMedia();
    fillChooser(m_ui->DriveBox, media, backupFallback());
    fillChooser(m_ui->RSDriveBox, media, backupFallback());
    // The restore target offers only the set's own folder.
    fillChooser(m_ui->RDriveBox, {}, m_set.folder);
    // A restore looks first where the last backup went, when that medium is in place.
    const QString lastBackup = LastBackupFolder(m_ctx.zqPrivateDir, m_set.archiveName);
    if (!lastBackup.isEmpty() && QFileInfo(lastBackup).isDir())
        proposeSource(lastBackup);
    // These remembered texts are what FollowFolder puts back when the text typed later is not a
    // folder.
    m_rsFolder = m_ui->RSDriveBox->currentText();
    m_rFolder = m_ui->RDriveBox->currentText();
    m_ui->PageControl->setCurrentWidget(m_ui->BackupPage);

    // Each box is checked both when an item is picked and when typed text is finished.
    connect(m_ui->DriveBox, &QComboBox::activated, this, &TBackZipBase::DriveBoxChange);
    connect(m_ui->DriveBox->lineEdit(), &QLineEdit::editingFinished, this,
            &TBackZipBase::DriveBoxChange);
    connect(m_ui->RSDriveBox, &QComboBox::activated, this, &TBackZipBase::RSDriveBoxChange);
    connect(m_ui->RSDriveBox->lineEdit(), &QLineEdit::editingFinished, this,
            &TBackZipBase::RSDriveBoxChange);
    connect(m_ui->RDriveBox, &QComboBox::activated, this, &TBackZipBase::RDriveBoxChange);
    connect(m_ui->RDriveBox->lineEdit(), &QLineEdit::editingFinished, this,
            &TBackZipBase::RDriveBoxChange);
    // Each Browse button checks its box right after choosing, so an unsuitable choice is reported
    // and replaced at once.
    connect(m_ui->DriveBrowse, &QPushButton::clicked, this, [this] {
        ChooseFolder(m_ui->DriveBox);
        DriveBoxChange();
    });
    connect(m_ui->RSBrowse, &QPushButton::clicked, this, [this] {
        ChooseFolder(m_ui->RSDriveBox);
        RSDriveBoxChange();
    });
    connect(m_ui->RBrowse, &QPushButton::clicked, this, [this] {
        ChooseFolder(m_ui->RDriveBox);
        RDriveBoxChange();
    });
    connect(m_ui->OkButton, &QPushButton::clicked, this, &TBackZipBase::OkButtonClick);
    connect(m_ui->ROKButton, &QPushButton::clicked, this, &TBackZipBase::ROKButtonClick);
    connect(m_ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->RdoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TBackZipBase::~TBackZipBase() = default;

QComboBox *TBackZipBase::driveBox() const
{
    return m_ui->DriveBox;
}

QComboBox *TBackZipBase::rsDriveBox() const
{
    return m_ui->RSDriveBox;
}

QComboBox *TBackZipBase::rDriveBox() const
{
    return m_ui->RDriveBox;
}

QStringList TBackZipBase::MountedMedia()
{
    QStringList folders;
    // Only valid, ready, writable volumes mounted under /media/, /run/media/ or /mnt/ are listed,
    // and the list is sorted so its order stays the same.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isValid() && volume.isReady() && !volume.isReadOnly() &&
            (root.startsWith(QStringLiteral("/media/")) ||
             root.startsWith(QStringLiteral("/run/media/")) ||
             root.startsWith(QStringLiteral("/mnt/"))))
            folders.append(QDir::toNativeSeparators(root));
    }
    folders.sort();
    return folders;
}

void TBackZipBase::ChooseFolder(QComboBox *box)
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("เลือกโฟลเดอร์"), box->currentText());
    if (!folder.isEmpty())
        box->setEditText(QDir::toNativeSeparators(folder));
}

void TBackZipBase::DriveBoxChange()
{
    // A target that cannot be written is reported and replaced by the home folder, not by the last
    // good text.
    if (FolderWritable(m_ui->DriveBox->currentText()))
        return;
    core::messages().beep(core::Beep::Warning);
    core::InfoBox(BackupText::NotReady);
    m_ui->DriveBox->setEditText(withoutSeparator(backupFallback()));
}

void TBackZipBase::FollowFolder(QComboBox *box, QString &remembered)
{
    // Restore folders only need to exist, not to be writable; anything else puts back the last
    // folder that did exist.
    if (QFileInfo(box->currentText()).isDir()) {
        remembered = box->currentText();
        return;
    }
    core::messages().beep(core::Beep::Warning);
    core::InfoBox(BackupText::NotReady);
    box->setEditText(remembered);
}

void TBackZipBase::RDriveBoxChange()
{
    FollowFolder(m_ui->RDriveBox, m_rFolder);
}

void TBackZipBase::RSDriveBoxChange()
{
    FollowFolder(m_ui->RSDriveBox, m_rsFolder);
}

bool TBackZipBase::Progress(int percent)
{
    // Both gauges are set, so whichever page is showing moves.
    m_ui->Gauge->setValue(percent);
    m_ui->RGauge->setValue(percent);
    // Keeps the window painted and lets Esc through while the work goes on.
    QApplication::processEvents();
    // The result turns false once m_cancel is set by Esc.
    return !m_cancel;
}

void TBackZipBase::Idle()
{
    // Clears the busy flag, re-enables all four buttons on both pages, and empties both gauges.
    m_busy = false;
    for (QPushButton *button :
         {m_ui->OkButton, m_ui->DoneButton, m_ui->ROKButton, m_ui->RdoneButton})
        button->setEnabled(true);
    m_ui->Gauge->setValue(0);
    m_ui->RGauge->setValue(0);
}

void TBackZipBase::OkButtonClick()
{
    // processEvents inside Progress can deliver a second click while work runs; m_busy makes that
    // click do nothing.
    if (m_busy)
        return;
    const QString folder = m_ui->DriveBox->currentText();
    // DriveBoxChange both reports the problem and resets the box.
    if (!FolderWritable(folder)) {
        DriveBoxChange();
        return;
    }
    if (ArchiveThere(folder, m_set.archiveName)) {
        core::messages().beep(core::Beep::Default);
        // The old archive is replaced only once the new one has been read back whole.
        if (core::ConfirmBox(BackupText::ReplaceOld) != core::Answer::Yes) {
            // Declining keeps the old archive, warns the user and starts nothing.
            core::WarningBox(BackupText::PrepareNewDisk);
            return;
        }
    }
    m_busy = true;
    m_cancel = false;
    m_ui->OkButton->setEnabled(false);
    m_ui->DoneButton->setEnabled(false);
    // The work folder is Temp under the private folder.
    const Outcome outcome = Backup(m_set, folder, m_ctx.zqPrivateDir + QStringLiteral("Temp"),
                                   [this](int percent) { return Progress(percent); });
    // Only a successful backup is remembered and offered as the restore source.
    if (outcome.ok) {
        RememberBackupFolder(m_ctx.zqPrivateDir, m_set.archiveName, folder);
        proposeSource(folder);
    }
    Finish(outcome);
}

// The folder is inserted at the top if it is missing, then selected. It is also stored in
// m_rsFolder, so FollowFolder falls back to it.
void TBackZipBase::proposeSource(const QString &folder)
{
    const QString shown = withoutSeparator(folder);
    if (m_ui->RSDriveBox->findText(shown) < 0)
        m_ui->RSDriveBox->insertItem(0, shown);
    m_ui->RSDriveBox->setCurrentIndex(m_ui->RSDriveBox->findText(shown));
    m_rsFolder = shown;
}

void TBackZipBase::ROKButtonClick()
{
    if (m_busy)
        return;
    // Nothing is replaced, and no medium asked for, before the user has seen whose data and
    // which backup it is; a missing archive is told by the restore itself.
    const QDateTime made = ArchiveTime(m_ui->RSDriveBox->currentText(), m_set.archiveName);
    if (made.isValid()) {
        core::messages().beep(core::Beep::Default);
        if (!core::ConfirmedDiscard(restoreQuestion(m_what, made)))
            return;
    }
    m_busy = true;
    m_cancel = false;
    m_ui->ROKButton->setEnabled(false);
    m_ui->RdoneButton->setEnabled(false);
    // Restore reads from the source box and writes into the target box, using the same Progress
    // callback.
    const Outcome outcome =
        Restore(m_set, m_ui->RSDriveBox->currentText(), m_ui->RDriveBox->currentText(),
                [this](int percent) { return Progress(percent); });
    Finish(outcome);
}

void TBackZipBase::Finish(const Outcome &outcome)
{
    core::messages().beep(core::Beep::Default);
    if (outcome.ok) {
        // A success that handled no files shows no box, only the beep.
        if (outcome.files > 0)
            core::InfoBox(outcome.message);
    } else {
        core::ErrorBox(outcome.message);
    }
    // Both dialogs come back to idle whatever happened.
    Idle();
}

void TBackZipBase::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return;
    m_cancel = true;
    // Esc while nothing runs resets the gauges and buttons at once. During work it only sets the
    // flag, and Finish idles afterwards.
    if (!m_busy)
        Idle();
}

void TBackZipBase::keyPressEvent(QKeyEvent *event)
{
    // Esc stops the work under way instead of closing the dialog.
    if (event->key() == Qt::Key_Escape) {
        FormKeyDown(event);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TBackZipBase::closeEvent(QCloseEvent *event)
{
    // Closing is refused while work runs, since that work is still using this dialog through
    // Progress.
    if (m_busy) {
        event->ignore();
        return;
    }
    if (!m_ctx.programpath.isEmpty())
        QDir::setCurrent(m_ctx.programpath);
    QDialog::closeEvent(event);
}

TBackzipFarm::TBackzipFarm(core::GlobalContext &ctx, QWidget *parent)
    : TBackZipBase(ctx, FarmBackupSet(ctx.zqFarmFilePath, ctx.FarmName), parent)
{
    setObjectName(QStringLiteral("TBackzipFarm"));
    // m_what names the farm in the restore question.
    m_what = QStringLiteral("ฟาร์ม ") + ctx.FarmName;
    setWindowTitle(QStringLiteral("สำรองข้อมูลฟาร์ม (Backup Farm Files)"));
    // The gauges are found by object name and coloured red for backup and navy for restore.
    colourGauge(findChild<QProgressBar *>(QStringLiteral("Gauge")), "red");
    colourGauge(findChild<QProgressBar *>(QStringLiteral("RGauge")), "navy");
}

TBackZipSys::TBackZipSys(core::GlobalContext &ctx, QWidget *parent)
    : TBackZipBase(ctx, SiteBackupSet(ctx.zqMainFilePath, ctx.SiteName), parent)
{
    setObjectName(QStringLiteral("TBackZipSys"));
    // An empty site name is replaced by the fixed central wording in the restore question.
    m_what = QStringLiteral("สถานที่ ") +
             (ctx.SiteName.isEmpty() ? QStringLiteral("ส่วนกลาง") : ctx.SiteName);
    setWindowTitle(QStringLiteral("สำรองข้อมูลระบบ (Backup System Files)"));
    colourGauge(findChild<QProgressBar *>(QStringLiteral("Gauge")), "purple");
    colourGauge(findChild<QProgressBar *>(QStringLiteral("RGauge")), "green");
}

std::unique_ptr<QDialog> CreateBackzipFarmForm(QWidget *owner, core::GlobalContext &ctx)
{
    // The caller receives ownership of the dialog.
    return std::make_unique<TBackzipFarm>(ctx, owner);
}

std::unique_ptr<QDialog> CreateBackZipSysForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TBackZipSys>(ctx, owner);
}

} // namespace archives
