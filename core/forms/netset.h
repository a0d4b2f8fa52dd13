#pragma once

#include "core/global.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TNetSet;
}

namespace core {

// The network settings as the dialog edits them: folders as typed, the time-out in the
// INI's unit (millions of back-off steps) and the number of attempts.
struct NetSettings {
    QString networkPath;
    QString dataFilePath;
    bool host = false;
    int timeOut = 20;
    int timeOutRound = 10;
};

// The values the dialog starts from: the members, time-out divided by 1,000,000.
NetSettings CurrentNetSettings(const GlobalContext &ctx);

// Takes accepted settings into the members (folders with their ending separator) and,
// when "PDOXUSRS.NET" is in the network folder, makes it the network control directory
// and saves "ZQNET.INI" and the connection INI (when this program has a connection name).
// Without that file: error beep and message; the members keep the new values for this
// run and nothing is saved. Returns true when the settings were saved.
bool ApplyNetSettings(const NetSettings &settings, GlobalContext &ctx = globalContext());

// The network settings dialog: shows the settings of "ZQNET.INI" and returns what the
// user typed; ApplyNetSettings does the rest.
class TNetSet : public QDialog {
    Q_OBJECT
public:
    explicit TNetSet(GlobalContext &ctx = globalContext(), QWidget *parent = nullptr);
    ~TNetSet() override;

    // Reads "ZQNET.INI" into the members and fills the controls from them (the spin
    // edits bring a value into their range). Runs when the dialog is first shown.
    void FormActivate();

    NetSettings settings() const;

    // Opens the dialog modally and applies the settings when it closes with OK; true
    // when they were saved.
    static bool Execute(QWidget *parent = nullptr, GlobalContext &ctx = globalContext());

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TNetSet> m_ui;
    GlobalContext &m_ctx;
    bool m_filled = false;
};

} // namespace core
