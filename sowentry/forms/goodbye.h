#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TGoodBye;
}

namespace farmdata {
class TSowData;
}

namespace hervold {

// Asked when the entry screen closes: leave (OK), go back (No), or print the change list
// of this use of the screen.
class TGoodBye : public QDialog {
    Q_OBJECT
public:
    // The modal result of "กลับ".
    static constexpr int ResultNo = 7;

    explicit TGoodBye(farmdata::TSowData &data, QWidget *parent = nullptr);
    ~TGoodBye() override;

    // Shows the change list in the table printer, which prints it or previews it.
    void SayPrintClick();

private:
    std::unique_ptr<Ui::TGoodBye> m_ui;
    farmdata::TSowData &m_data;
};

} // namespace hervold
