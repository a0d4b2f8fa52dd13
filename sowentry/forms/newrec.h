#pragma once

#include "farmdata/sowrecords.h"

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class TNewRec;
}

namespace core {
class TKeyTrap;
}

namespace farmdata {
class TSowData;
}

namespace hervold {

// Opens the record of a new animal of the entry screen's record kind: a gilt entering the
// herd, a sow whose record restarts at a given parity, or a boar entering the herd. Made
// for typing animal after animal: after each the dates, breed, parents and origin stay.
class TNewRec : public QDialog {
    Q_OBJECT
public:
    TNewRec(farmdata::TSowData &data, quint8 recordKind, double today, QWidget *parent = nullptr);
    ~TNewRec() override;

    // The handlers, public so that tests drive the dialog.
    void SaveClick();
    void CancelClick();
    void EventKindClick();
    void ParityEdEnter();
    void EditExit(QLineEdit *edit);

    const farmdata::PackedSow &Header() const { return *m_header; }
    const farmdata::PackedEvent &Event() const { return m_event; }

signals:
    // An animal was added: the row number of its first event, its ear number and the
    // line of that event.
    void NewRecordMessage(qint32 recNo, const QString &earNo, const QString &line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ValidateNewRecord();
    bool restart() const;
    void setParity(qint16 parity);
    void clearRecords(bool keepShared);
    bool empty() const;

    std::unique_ptr<Ui::TNewRec> m_ui;
    farmdata::TSowData &m_data;
    quint8 m_kind;
    double m_today;
    std::unique_ptr<farmdata::PackedSow> m_header;
    farmdata::PackedEvent m_event{};
    core::TKeyTrap *m_keyTrap = nullptr;
};

} // namespace hervold
