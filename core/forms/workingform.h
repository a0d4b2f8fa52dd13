#pragma once

#include "core/messages.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;

namespace Ui {
class TWorking;
}

namespace core {

// The progress window of long computations: a title, a meter and four status panels
// (site, farm, unit, ID), with a cancel flag that Esc sets (after a question when the run
// was started asking). Non-modal; the computation drives it from the user-interface thread.
class TWorking : public QDialog, public ProgressWindow {
    Q_OBJECT
public:
    explicit TWorking(QWidget *parent = nullptr);
    ~TWorking() override;

    void StartPanel(const QString &site, const QString &farm, const QString &unit,
                    const QString &idText, const QString &title, int max,
                    bool askOnCancel = false) override;
    void UpdatePanel(const QString &site, const QString &farm, const QString &unit,
                     const QString &idText, int position) override;
    void ChangeTitle(const QString &text) override;
    void ResetMeter(int max) override;
    void ClosePanel() override;
    bool Started() const override { return m_started; }
    bool Cancelled() const override { return m_cancelled; }
    bool ConfirmedCancel() const override { return m_confirmedCancel; }

    QString panelText(int index) const; // 0..3
    QString title() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setPanels(const QString &site, const QString &farm, const QString &unit,
                   const QString &idText);
    void escPressed();

    std::unique_ptr<Ui::TWorking> m_ui;
    std::array<QLabel *, 4> m_panels{};
    bool m_started = false;
    bool m_cancelled = false;
    bool m_ask = false;
    bool m_confirmedCancel = false;
    bool m_asking = false; // a second Esc while the question is up asks nothing more
};

} // namespace core
