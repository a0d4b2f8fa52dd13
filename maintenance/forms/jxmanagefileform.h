#pragma once

#include <QDialog>

#include <memory>

class QWidget;

namespace Ui {
class TjxManageFile;
}

namespace core {
struct GlobalContext;
}

namespace maintenance {

// The data file maintenance dialog: rebuilds the farm's indexes, or repairs the site's or
// the farm's tables with the rebuild tool. Stays open for further jobs until closed.
class TjxManageFile : public QDialog {
    Q_OBJECT
public:
    explicit TjxManageFile(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TjxManageFile() override;

    int selectedItem() const; // 0 to 2
    void setSelectedItem(int item);

    void bbOKClick();
    void bbCloseClick();

private:
    std::unique_ptr<Ui::TjxManageFile> m_ui;
    core::GlobalContext &m_ctx;
};

// Creates the dialog once (a second call while it exists reuses it), shows it modally and
// frees it. The main window calls it once it found no other workstation signed on.
void ShowManageFileDialog(QWidget *owner, core::GlobalContext &ctx);

// The list dialog and the second progress window as data maintenance's view. A program
// installs them at start; installing again changes nothing.
void installFormServices();

} // namespace maintenance
