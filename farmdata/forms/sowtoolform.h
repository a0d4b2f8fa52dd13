#pragma once

#include "core/forms/maincommands.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TSowTool;
}

namespace db {
class TableModel;
}

namespace farmdata {

class TSowData;

// The ear-number tool: changes the ear number of a sow or boar of one breeding unit of the
// current farm, or deletes an animal's whole history. The work is SowTool's; the form
// keeps the lists and the focus.
class TSowTool : public QDialog {
    Q_OBJECT
public:
    explicit TSowTool(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TSowTool() override;

    TSowData &Data() { return *m_data; }
    bool UnitOpen() const { return m_unitOpen; }

    // The handlers, public so that tests drive the tool.
    void SelectUnitClick();
    void SowRecordClick();
    void BoarRecordClick();
    void bbChangeClick();
    void bbDeleteClick();
    void edIDChange(const QString &text);
    // The ear number of the grid's current row, empty when the grid shows none.
    QString SelectedId() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setKind(quint8 kind);
    void focusPageField();
    void refreshLists();

    std::unique_ptr<Ui::TSowTool> m_ui;
    std::unique_ptr<TSowData> m_data;
    db::TableModel *m_model = nullptr;
    bool m_unitOpen = false;
};

// The factory of the main window's ear-number tool command.
std::unique_ptr<QDialog> CreateSowToolForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace farmdata
