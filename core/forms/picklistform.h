#pragma once

#include "core/messages.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QHash>

#include <memory>
#include <vector>

namespace Ui {
class TPickList;
}

namespace core {

// The rows of the pick list: one field of the caller's table in the table's order, each
// with the bookmark that brings the table back to it.
class PickSourceModel : public QAbstractListModel {
    Q_OBJECT
public:
    PickSourceModel(db::Table &table, const QString &fieldName, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    qint64 bookmarkAt(int row) const;
    int rowOf(qint64 bookmark) const; // -1 when the row is not listed

private:
    struct Row {
        QString text;
        qint64 bookmark;
    };
    std::vector<Row> m_rows;
    QHash<qint64, int> m_rowOfBookmark;
};

// The modal pick list over one field of a table, with a search box. Picking leaves the
// table on the chosen row. When a choice is required (canCancel false) the list cannot be
// left without one.
class TPickList : public QDialog {
    Q_OBJECT
public:
    // Builds the list over request.table (which must have rows), places it and moves the
    // table to request.value. Not shown yet.
    explicit TPickList(const PickRequest &request, QWidget *parent = nullptr);
    ~TPickList() override;

    // Shows the list modally; the picked text, empty when the user left without one.
    static QString run(const PickRequest &request);

    QString pickedText() const { return m_picked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;

private:
    void layoutControls();
    bool handleFormKey(QKeyEvent *event); // key preview; true when the key was used
    void pickCurrent();
    void leave();
    void refuseLeaving();
    void searchChanged(const QString &text);
    void listClicked(const QModelIndex &index);
    void listCurrentChanged(const QModelIndex &current);
    void selectTableRow();

    std::unique_ptr<Ui::TPickList> m_ui;
    db::Table *m_table;
    QString m_fieldName;
    bool m_canCancel;
    QString m_picked;
    PickSourceModel *m_model = nullptr;
    bool m_syncing = false; // the list or the search box is being set from the table
};

} // namespace core
