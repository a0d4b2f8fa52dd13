#pragma once

#include "trading/forms/pigstockform.h"
#include "trading/pigtests.h"

class QComboBox;
class QPushButton;
class QTabWidget;

namespace trading {

// The weight and carcass test screens: date, unit, pig count and the kind's values on the
// entry page; the browse page finds, shows, prints and deletes. Each screen lays out its
// .ui with the same control names and hands them over after setupUi.
class TPigTestForm : public TPigStockForm {
    Q_OBJECT
public:
    const TestEntry &entry() const { return m_entry; }

protected:
    TPigTestForm(core::GlobalContext &ctx, TestKind kind, QWidget *parent);
    ~TPigTestForm() override;
    // Called by the screen once its controls exist. `valueEdits` and `shownEdits` in
    // screen order.
    void setUp(const QStringList &valueEdits, const QStringList &shownEdits);

    void fieldExit(int tag, bool towardsQuiet) override;
    void currentRowShown() override;

private:
    enum Tag { DateTag = 0, UnitTag = 1, NumberTag = 2, FirstValue = 3, SearchUnit = 20,
               SearchDate };
    template <class T = QWidget> T *control(const QString &name) const
    {
        return findChild<T *>(name);
    }
    void initRecord();
    void fillEntryArea();
    void setSaveButton();
    void saveClick();
    void cancelClick();
    void pageChanged(int page);
    void resetTableClick();

    TestKind m_kind;
    TestEntry m_entry;
    QList<QLineEdit *> m_values;
    QList<QLineEdit *> m_shown;
    QTabWidget *m_pages = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_searchUnit = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_searchDate = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace trading
