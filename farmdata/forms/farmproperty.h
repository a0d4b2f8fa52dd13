#pragma once

#include "farmdata/farmdata.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace db {
class Table;
}

namespace Ui {
class TFarmProperty;
}

namespace farmdata {

// The farm property dialog: edits the descriptive fields of a farm in a copy of its record.
// Leaving a field stores it at once (texts cut to their widths, numbers checked against
// their ranges, the herd type turned into its code); OK keeps the copy for the caller to
// write. The herd-type names come from the caller (the pick list); their codes from the
// code book.
class TFarmProperty : public QDialog {
    Q_OBJECT
public:
    TFarmProperty(const TFarmRec &record, const QStringList &herdTypes, db::Table &codeBook,
                  QWidget *parent = nullptr);
    ~TFarmProperty() override;

    const TFarmRec &Record() const { return m_record; }

    // The exit handlers, public so that tests can leave the fields as a user would.
    void FPTextExit(QWidget *edit);
    void FPLandInRaiExit();
    void FPLandRentExit();
    void FPHerdSizeExit();
    void FPHerdTypeExit();
    void FPOkClick();

private:
    void showRecord();
    int wholeNumber(QWidget *edit, int max);

    std::unique_ptr<Ui::TFarmProperty> m_ui;
    TFarmRec m_record;
    db::Table &m_codeBook;
};

} // namespace farmdata
