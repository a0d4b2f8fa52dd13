#pragma once

#include "farmdata/sowrecords.h"

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class TPigHeader;
}

namespace farmdata {
class TSowData;
}

namespace hervold {

// Edits a copy of the held animal's header; the entry screen writes it after OK.
class TPigHeader : public QDialog {
    Q_OBJECT
public:
    TPigHeader(farmdata::TSowData &data, double today, QWidget *parent = nullptr);
    ~TPigHeader() override;

    // The copy to edit, shown in the edits.
    void SetHeader(const farmdata::PackedSow &sow);
    const farmdata::PackedSow &Header() const { return *m_copy; }

    // The copy may be saved: it has an ear number and a record type of a sow or a boar.
    bool HeaderSaveAllowed() const;
    // Stores what the edit holds into the copy (the exit of each edit).
    void KeyIdEdExit(QLineEdit *edit);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TPigHeader> m_ui;
    farmdata::TSowData &m_data;
    double m_today;
    std::unique_ptr<farmdata::PackedSow> m_copy;
};

} // namespace hervold
