#pragma once

#include <QDialog>

#include <memory>

class QWidget;

namespace Ui {
class TArcFin;
}

namespace core {
struct GlobalContext;
}

namespace archives {

class TArcDMFin;

// Asks for the cut-off date and the folder of the two archives, and runs the finance archive.
class TArcFin : public QDialog {
    Q_OBJECT
public:
    TArcFin(core::GlobalContext &ctx, TArcDMFin &engine, QWidget *parent = nullptr);
    ~TArcFin() override;
    void InitArcFin();
    void bbProcessClick();
    void SpeedButton1Click();
    // The latest cut-off allowed: a year before the working date.
    double ArcLimitDate() const;

private:
    std::unique_ptr<Ui::TArcFin> m_ui;
    core::GlobalContext &m_ctx;
    TArcDMFin &m_engine;
};

// The main window's "คัดแยกข้อมูลการเงิน".
void ArchiveFinance(QWidget *owner, core::GlobalContext &ctx);

} // namespace archives
