#pragma once

#include "archives/backupzip.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QKeyEvent;

namespace Ui {
class TBackZipBase;
}

namespace core {
struct GlobalContext;
}

namespace archives {

// The twin backup dialogs: one page saves the folder's files into one zip file in a chosen
// folder, the other brings such a file back. They differ only in the set they work on.
class TBackZipBase : public QDialog {
    Q_OBJECT
public:
    TBackZipBase(core::GlobalContext &ctx, BackupSet set, QWidget *parent);
    ~TBackZipBase() override;

    QComboBox *driveBox() const;   // where a backup goes
    QComboBox *rsDriveBox() const; // where the archive to restore is
    QComboBox *rDriveBox() const;  // where restored files go

    void DriveBoxChange();
    void RDriveBoxChange();
    void RSDriveBoxChange();
    void OkButtonClick();
    void ROKButtonClick();
    void FormKeyDown(QKeyEvent *event);

    // The folders offered first in every chooser: mounted removable media.
    static QStringList MountedMedia();

protected:
    // The farm or site the dialog works on, as the restore question names it.
    QString m_what;

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Idle();
    void Finish(const Outcome &outcome);
    bool Progress(int percent);
    void ChooseFolder(QComboBox *box);
    // Makes `folder` the restore's source choice.
    void proposeSource(const QString &folder);
    // The drive test of a folder chooser that follows a folder: the folder must exist.
    void FollowFolder(QComboBox *box, QString &remembered);

    std::unique_ptr<Ui::TBackZipBase> m_ui;
    core::GlobalContext &m_ctx;
    BackupSet m_set;
    bool m_cancel = false;
    bool m_busy = false;
    QString m_rsFolder;
    QString m_rFolder;
};

class TBackzipFarm : public TBackZipBase {
    Q_OBJECT
public:
    explicit TBackzipFarm(core::GlobalContext &ctx, QWidget *parent = nullptr);
};

class TBackZipSys : public TBackZipBase {
    Q_OBJECT
public:
    explicit TBackZipSys(core::GlobalContext &ctx, QWidget *parent = nullptr);
};

std::unique_ptr<QDialog> CreateBackzipFarmForm(QWidget *owner, core::GlobalContext &ctx);
std::unique_ptr<QDialog> CreateBackZipSysForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace archives
