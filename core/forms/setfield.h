#pragma once

#include "core/tableprintlayout.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TSetField;
}

namespace core {

// The column chooser of the table printer: moves fields between the fields not printed
// and the printed columns, and sets a printed column's width and title.
class TSetField : public QDialog {
    Q_OBJECT
public:
    explicit TSetField(QWidget *parent = nullptr);
    ~TSetField() override;

    // Takes copies of both lists with their lines (one line per record, in order) and
    // disables both move buttons.
    void SetColumnLists(const PrintColumnList &chosen, qint16 chosenCount,
                        const QStringList &chosenLines, const PrintColumnList &others,
                        qint16 othersCount, const QStringList &otherLines);

    const PrintColumnList &chosenList() const { return m_chosen; }
    qint16 chosenCount() const { return m_chosenCount; }
    const PrintColumnList &otherList() const { return m_others; }
    qint16 otherCount() const { return m_othersCount; }

    // Event handlers, public so that the table printer's tests drive them.
    void AllListClick();
    void PrintListClick();
    void AddFieldButtonClick();
    void DelFieldButtonClick();
    void ColWidthExit();
    void ColNameExit();

private:
    // Moves record `from` (0-based) of one list before the selected line of the other,
    // or to its end.
    static void moveRecord(PrintColumnList &fromList, qint16 &fromCount, int from,
                           PrintColumnList &toList, qint16 &toCount, int to);
    int selectedChosen() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Ui::TSetField> m_ui;
    PrintColumnList m_chosen;
    qint16 m_chosenCount = 0;
    PrintColumnList m_others;
    qint16 m_othersCount = 0;
};

} // namespace core
