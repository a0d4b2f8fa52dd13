#pragma once

#include "archives/culledsows.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

namespace Ui {
class TArcSow;
class TArcSowSummary;
class TArcMerge;
class TArcMergeSowSummary;
} // namespace Ui

namespace core {
struct GlobalContext;
}
namespace db {
class TableModel;
}

namespace archives {

// What the two summaries share while a split or a merge runs: the engine reports to their
// status line and progress bar, the other controls rest, and Esc stops the run instead of
// closing the window.
class TArcSummary : public QDialog, public ArcProgress {
    Q_OBJECT
public:
    void SetStatus(const QString &text) override;
    void StartProgress(int max) override;
    void SetProgress(int position) override; // lets pending input through
    void EndProgress() override;
    bool Cancelled() const override { return m_cancelled; }
    bool Running() const { return m_running; }

protected:
    TArcSummary(TArcDMSow &engine, QWidget *parent);
    void bindProgress(QLabel *status, QProgressBar *bar);
    // Runs the engine's work reporting here; its result.
    bool run(const std::function<bool()> &work);
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    TArcDMSow &m_engine;

private:
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    bool m_running = false;
    bool m_cancelled = false;
};

// Chooses the breeding unit and the culling date and lists the candidates.
class TArcSow : public QDialog {
    Q_OBJECT
public:
    TArcSow(core::GlobalContext &ctx, TArcDMSow &engine, QWidget *parent = nullptr);
    ~TArcSow() override;
    void InitArcSow();
    void bbPrepareClick();
    double ArcLimitDate() const { return m_limit; }

private:
    std::unique_ptr<Ui::TArcSow> m_ui;
    core::GlobalContext &m_ctx;
    TArcDMSow &m_engine;
    double m_limit = 0;
};

// Shows the candidates and splits them off into the archive.
class TArcSowSummary : public TArcSummary {
    Q_OBJECT
public:
    TArcSowSummary(core::GlobalContext &ctx, TArcDMSow &engine, QWidget *parent = nullptr);
    ~TArcSowSummary() override;
    void bbProcessClick();
    void bbPrintClick();
    void SpeedButton1Click();

private:
    std::unique_ptr<Ui::TArcSowSummary> m_ui;
    core::GlobalContext &m_ctx;
    std::unique_ptr<db::TableModel> m_model;
};

// Chooses the archive file and the unit it goes back into.
class TArcMerge : public QDialog {
    Q_OBJECT
public:
    TArcMerge(core::GlobalContext &ctx, TArcDMSow &engine, QWidget *parent = nullptr);
    ~TArcMerge() override;
    void bbPrepareClick();
    void SpeedButton1Click();

private:
    std::unique_ptr<Ui::TArcMerge> m_ui;
    core::GlobalContext &m_ctx;
    TArcDMSow &m_engine;
};

// Shows the archived animals and merges them.
class TArcMergeSowSummary : public TArcSummary {
    Q_OBJECT
public:
    TArcMergeSowSummary(core::GlobalContext &ctx, TArcDMSow &engine, QWidget *parent = nullptr);
    ~TArcMergeSowSummary() override;
    void bbMergeClick();
    void bbPrintClick();

private:
    std::unique_ptr<Ui::TArcMergeSowSummary> m_ui;
    core::GlobalContext &m_ctx;
    std::unique_ptr<db::TableModel> m_model;
};

// The main window's two commands.
void ArchiveCulledSows(QWidget *owner, core::GlobalContext &ctx);
void MergeCulledSows(QWidget *owner, core::GlobalContext &ctx);

} // namespace archives
