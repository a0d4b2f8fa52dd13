#pragma once

#include "groups/groupstore.h"

#include <QWidget>

#include <memory>

namespace Ui {
class GroupEditorPanel;
}
namespace core {
struct GlobalContext;
}
namespace db {
class TableModel;
}
class QPushButton;
class QTableView;
class QLineEdit;

namespace groups {

class TGrowData;

// The group editor's grids, buttons and entry panel: the page of the editor window and the
// unit page of the report menu. Each save or delete is one change of GroupStore; during an
// operation the grids are locked and Save writes the group chosen when it began.
class GroupEditorPanel : public QWidget {
    Q_OBJECT
public:
    enum class Operation { None, Open, Close, Edit };
    struct Options {
        bool menuCopy = false; // the report menu's copy: no multiple selection, no age on close
        // Where the focus goes on entering an empty grid (the menu's Done button); without
        // it an empty group grid hands the focus on to the unit grid.
        QWidget *emptyFocus = nullptr;
    };
    GroupEditorPanel(core::GlobalContext &ctx, TGrowData &data, Options options,
                     QWidget *parent = nullptr);
    ~GroupEditorPanel() override;

    // Binds the grids to the data module's open unit and group tables (after it opened them).
    void Bind();
    void Unbind();
    // Enables or disables the top buttons and the grids (no farm chosen in the menu).
    void SetUsable(bool usable);
    Operation CurrentOperation() const { return m_op; }

    bool HasUnits();
    bool HasGroups();

    // The handlers, named after their controls.
    void OpenGroupClick();
    void EndGroupClick();
    void EditGroupClick();
    void DeleteGroupClick();
    void SaveClick();
    void CancelClick();
    void RefreshClick();
    void BeginDateExit();
    void EndDateExit();
    bool AgeInExit();
    void ClearEditor();

    QTableView *UnitGrid() const;
    QTableView *GrowViewGrid() const;
    QPushButton *DoneButton() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void gridEntered(QTableView *grid);
    void setBottom(bool enabled);
    void setTop(bool enabled);
    GroupRow currentGroup();
    int currentUnit(int *type = nullptr);
    void dateExit(QLineEdit *edit, double &date, double min, double max);
    void reread();

    std::unique_ptr<Ui::GroupEditorPanel> ui;
    core::GlobalContext &m_ctx;
    TGrowData &m_data;
    Options m_options;
    GroupStore m_store;
    db::TableModel *m_unitModel = nullptr;
    db::TableModel *m_groupModel = nullptr;
    Operation m_op = Operation::None;
    double m_begin = 0;
    double m_end = 0;
    double m_age = 0;
    GroupRow m_group; // chosen when the operation began
    int m_unit = 0;
    int m_unitType = 0;
    bool m_usable = true;
};

} // namespace groups
