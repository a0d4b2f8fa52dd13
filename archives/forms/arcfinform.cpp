/*
 * Dialog that asks for a cut-off date and an archive folder, checks both, and confirms the two
 * archive paths with the user before handing the work to TArcDMFin::RunFinanceArchive. The date
 * editor starts at ArcLimitDate, a year before m_ctx.today. bbProcessClick refuses a later date
 * and creates the folder when needed. It asks a second time before overwriting archives that
 * already exist, then reports the engine's Outcome. ArchiveFinance builds the engine and the
 * dialog on the stack and runs the dialog modally, so the engine lasts as long as the dialog.
 */
#include "archives/forms/arcfinform.h"

#include "archives/financearchive.h"
#include "core/forms/maincommands.h"
#include "core/jxdateutil.h"
#include "core/global.h"
#include "core/messages.h"

#include "ui_arcfinform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace archives {

TArcFin::TArcFin(core::GlobalContext &ctx, TArcDMFin &engine, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TArcFin>()), m_ctx(ctx), m_engine(engine)
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("คัดแยกข้อมูลการเงิน"));
    m_ui->dedDate->setDateType(jxDateUtil::TDateType::Full);
    m_ui->dedDate->setErrMsg(QStringLiteral("รูปแบบวันที่ไม่ถูกต้อง"));
    m_ui->dedDate->setShowError(true);
    m_ui->dedDate->setPermitEmpty(false);
    connect(m_ui->bbProcess, &QPushButton::clicked, this, &TArcFin::bbProcessClick);
    connect(m_ui->bbDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, &TArcFin::SpeedButton1Click);
    InitArcFin();
}

TArcFin::~TArcFin() = default;

double TArcFin::ArcLimitDate() const
{
    // Works in whole day numbers: with today at 45000 the limit is 44635, so a cut-off of 44635
    // passes and 44636 is refused.
    return m_ctx.today - 365;
}

void TArcFin::InitArcFin()
{
    // The editor opens on the latest cut-off allowed, so accepting the default always passes the
    // check in bbProcessClick.
    m_ui->dedDate->SetDate(ArcLimitDate());
    m_ui->edPath->setText(QDir::toNativeSeparators(m_ctx.zqFarmFilePath + QStringLiteral("ArcData")));
}

void TArcFin::SpeedButton1Click()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), m_ui->edPath->text());
    if (!folder.isEmpty()) {
        m_ui->edPath->setText(QDir::toNativeSeparators(folder));
        m_ui->edPath->setFocus();
    }
}

void TArcFin::bbProcessClick()
{
    const double arcDate = m_ui->dedDate->GetDate();
    // Only a date strictly later than the limit is refused; the limit day itself is accepted.
    if (arcDate > ArcLimitDate()) {
        core::ErrorBox(QStringLiteral("วันคัดแยกข้อมูลจะต้องน้อยกว่าวันปัจจุบัน 1 ปี"));
        m_ui->dedDate->setFocus();
        return;
    }
    // mkpath also succeeds when the folder already exists, so only a blank entry or a path that
    // cannot be created stops here.
    const QString folder = QDir::fromNativeSeparators(m_ui->edPath->text().trimmed());
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        core::ErrorBox(QStringLiteral("ไม่สามารถสร้างไดเรคทอรี่สำหรับเก็บข้อมูลได้"));
        m_ui->edPath->setFocus();
        return;
    }
    // Native-separator paths used only in the messages shown to the user; the engine receives the
    // folder itself.
    const QString sitePath = QDir::toNativeSeparators(QDir(folder).filePath(m_engine.SiteArchiveName()));
    const QString farmPath = QDir::toNativeSeparators(QDir(folder).filePath(m_engine.FarmArchiveName()));
    if (core::ConfirmBox(QStringLiteral("ข้อมูลระบบเดิมจะเก็บไว้ที่: ") + sitePath + QStringLiteral("\r\n") +
                         QStringLiteral("ข้อมูลฟาร์มเดิมจะเก็บไว้ที่: ") + farmPath +
                         QStringLiteral("\r\n\r\n") +
                         QStringLiteral("กรุณากดปุ่ม Yes เพื่อยืนยันการคัดแยกข้อมูล")) != core::Answer::Yes)
        return;
    // If either archive is already there, an OK/Cancel question follows; Cancel returns with
    // nothing done.
    if (QFileInfo::exists(sitePath) || QFileInfo::exists(farmPath)) {
        core::messages().beep(core::Beep::Default);
        if (core::ConfirmOkCancelBox(QStringLiteral("มีข้อมูลเดิมอยู่\r\n\r\nกด OK เพื่อสำรองข้อมูลทับของเดิม\r\n"
                                                    "กด Cancel เพื่อยกเลิก")) != core::Answer::Ok)
            return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored as soon as the run returns, before any message box is shown.
    const Outcome outcome = m_engine.RunFinanceArchive(arcDate, folder, m_ctx.zqPrivateDir);
    QGuiApplication::restoreOverrideCursor();
    // A stop by Esc comes back as a failed Outcome carrying BackupText::Cancelled and is shown as
    // information, not as an error.
    if (!outcome.ok && outcome.message == BackupText::Cancelled) {
        core::InfoBox(outcome.message);
        return;
    }
    if (!outcome.ok) {
        core::ErrorBox(outcome.message + QStringLiteral("\r\n") +
                       QStringLiteral("การคัดแยกข้อมูลการเงินไม่เสร็จสมบูรณ์ ข้อมูลเดิมไม่เปลี่ยนแปลง"));
        return;
    }
    if (core::ConfirmBox(QStringLiteral("คัดแยกข้อมูลการเงินเรียบร้อยแล้ว...\r\n\r\nข้อมูลระบบของเดิมถูกเก็บไว้ที่: ") +
                         sitePath + QStringLiteral("\r\n") +
                         QStringLiteral("ข้อมูลฟาร์มของเดิมถูกเก็บไว้ที่: ") + farmPath +
                         QStringLiteral("\r\n\r\n") +
                         QStringLiteral("คำเตือน - ถ้าไฟล์ทั้ง 2 ถูกเก็บไว้ในเครื่อง กรุณาคัดลอกไปไว้ที่ แผ่น CD หรือ Handy drive") +
                         QStringLiteral("\r\n\r\n") +
                         QStringLiteral("ถ้าต้องการไปดูแฟ้มข้อมูลคัดแยกให้กดปุ่ม Yes")) == core::Answer::Yes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    // After a successful run the dialog closes, whether or not the user opened the folder.
    accept();
}

void ArchiveFinance(QWidget *owner, core::GlobalContext &ctx)
{
    // The engine is declared first because the dialog keeps a reference to it, so the engine is
    // destroyed after the dialog.
    TArcDMFin engine(ctx);
    TArcFin dialog(ctx, engine, owner);
    core::MainCommands::ExecModal(dialog);
}

} // namespace archives
