#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfmProgress;
}

namespace core {

// The borderless window that shows a table rebuild's progress: the table being worked
// on, a meter in percent and the percent figure.
class TfmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfmProgress(QWidget *parent = nullptr);
    ~TfmProgress() override;

    // Shows text, or "checking <tableName>..." when text is empty, and the percent;
    // repaints at once (the rebuild holds the thread).
    void showProgress(const QString &text, const QString &tableName, int percent);

    QString fileText() const;
    QString percentText() const;
    int meter() const;

private:
    std::unique_ptr<Ui::TfmProgress> m_ui;
};

// One rebuild progress window at a time, kept by this module. Without a screen (a
// command-line program) these do nothing.
namespace progress {
void ShowRepairProgress();
void UpdateRepairProgress(const QString &text, const QString &tableName, quint8 percent);
void CloseRepairProgress();
TfmProgress *current(); // the window while shown, else nullptr
} // namespace progress

} // namespace core
