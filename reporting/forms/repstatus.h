#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfmRepStatus;
}

// The small borderless window the text view shows while it reads a report file.
namespace reporting {

class TfmRepStatus : public QDialog {
    Q_OBJECT

public:
    explicit TfmRepStatus(QWidget *parent = nullptr);
    ~TfmRepStatus() override;

    void SetRange(int lowest, int highest);
    void SetPosition(int position);
    int Position() const;
    QString StatusText() const;

private:
    std::unique_ptr<Ui::TfmRepStatus> m_ui;
};

// Creates and shows the window (not modal) with its progress range; a window already
// shown is reused.
void ShowRepStatus(int lowest, int highest);
// Sets the progress position; nothing when no window is shown.
void UpdateRepStatus(int position);
// Frees the window if it exists.
void CloseRepStatus();
// The window while it exists (for tests and the views), else nullptr.
TfmRepStatus *RepStatusWindow();

} // namespace reporting
