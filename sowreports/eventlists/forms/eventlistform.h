#pragma once

#include "sowreports/eventlist.h"
#include "sowreports/forms/unitreportform.h"

#include <QList>
#include <QMap>

class QComboBox;
class QLabel;
class QStackedWidget;

namespace core {
class TjxEdit;
}

// The option form every event list shares: the period, the condition built from what to
// test, how to compare and the value (each kind remembers its own value while the form is
// open), and the output device. A list adds its value controls and kinds; the run checks
// the period, takes the condition's value and leaves the list's collection and writing to
// the report.
namespace sowreports {

class TEventListForm : public TUnitReportForm {
    Q_OBJECT
public:
    // How a kind's value is typed: a number within bounds, a name from a list, free text, or
    // nothing (the last kind, no condition).
    enum class ValueKind { Number, List, Text, None };
    struct Kind {
        QString item;
        ValueKind value = ValueKind::None;
        QString defaultText;
        float low = 0;
        float high = 0;
        int decimals = 0;
        QWidget *control = nullptr; // where its value is typed or chosen
    };

    core::TjxEdit *edFirstDay = nullptr;
    core::TjxEdit *edLastDay = nullptr;
    QComboBox *cbConditionList = nullptr;
    QLabel *lbConditionType = nullptr;
    QComboBox *cbConditionType = nullptr;
    QLabel *lbConditionValue = nullptr;
    QStackedWidget *valuePlace = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

    void cbConditionListClick();
    const EventListParams &ListParams() const { return m_list; }

protected:
    struct ListInfo {
        int reportId = 0;
        QString title;
        QString firstDayHint;
        QString kindsHint;
        int deviceSlot = 5;
        int deviceTag = 6;
        bool zeroWhenNone = false; // "ไม่มีเงื่อนไข" keeps "0" as its value, not an empty text
    };
    TEventListForm(const ListInfo &info, core::GlobalContext &ctx);

    // The list's value controls, then its kinds (the last one "ไม่มีเงื่อนไข"), then the
    // device edit: called by the list's constructor in this order. The device edit lists the
    // form's option rows, the list's `more` rows after the device.
    void AddValueControl(QWidget *control, const QString &name, int tag, const QString &hint);
    void SetKinds(const QList<Kind> &kinds);
    void AddDeviceEdit(std::vector<reporting::OptionRow> more = {});

    // The value of a list kind's chosen name (a code, an index); the list's own rule.
    virtual float ListValue(int kind, const QComboBox *list) const;

    void LoadOptions() override;
    bool ReadOptions() override;
    void SetIniFile() override;
    // Characters a line of the list's text file.
    virtual int LineChars() const = 0;

    int CurrentKind() const;
    const QList<Kind> &Kinds() const { return m_kinds; }

private:
    void applyNoCondition();
    void loadValue(const QString &option);
    bool readValue(int kind);

    ListInfo m_listInfo;
    QList<Kind> m_kinds;
    QMap<int, QWidget *> m_valueTags;
    QStringList m_remembered;
    EventListParams m_list;
};

} // namespace sowreports
