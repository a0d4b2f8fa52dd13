#pragma once

#include "core/global.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The unit-group editor: the user picks a site and a farm, names a group and lists its
// breeding units in a grid of 500 rows (F5 opens the pick lists), then saves, reloads or
// deletes the group. The site and farm chosen in it are the program's selection while it is
// open; ShowSetGroupDialog puts the earlier one back.
namespace sowreports {

class TGroupData;

inline const QString SetGroupTitle = QStringLiteral("เตรียมชื่อกลุ่มยูนิตแม่พันธุ์");
inline const QString CentralSiteText = QStringLiteral("ส่วนกลาง");

class TSetGroup : public QDialog {
    Q_OBJECT
public:
    TSetGroup(TGroupData &data, core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TSetGroup() override;

    QLineEdit *edSiteName() const { return m_site; }
    QLineEdit *edFarmName() const { return m_farm; }
    QComboBox *dblkSetGroup() const { return m_group; }
    QTableWidget *UnitGrid() const { return m_grid; }
    QPushButton *bbDone() const { return m_done; }
    QPushButton *bbSave() const { return m_save; }
    QPushButton *bbCancel() const { return m_cancel; }
    QPushButton *bbDelete() const { return m_delete; }

    QString CurrentGroupName() const { return m_groupName; }
    const QStringList &GroupUnitList() const { return m_units; }

    void FormCreate(const QString &groupName);
    void ShowGroupUnits();
    void ChangeSite(const QString &typed);
    void ChangeFarm(const QString &typed);
    // What leaving a control does, by its tag: 1 site, 2 farm, 3 group name, 4 grid.
    void edSiteNameExit(int tag);
    // Entering the group name or the grid: needs a farm.
    bool UnitGridEnter();
    void UnitGridClick();
    void CollectGridUnits();
    void bbSaveClick();
    void bbCancelClick();
    void bbDeleteClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override; // Esc: cancel the changes, the dialog stays

private:
    void fillGroupNames();
    void loadGroup(const QString &name);
    void gridToFirstRow();
    void clearGroup();
    QString gridText(int row) const;
    void setGridText(int row, const QString &text);
    bool siteFolderExists() const;
    bool farmFolderExists() const;
    void pickInto(QLineEdit *edit);

    TGroupData &m_data;
    core::GlobalContext &m_ctx;
    QString m_shownSite;
    QString m_groupName;
    QStringList m_units;
    int m_lastRow = 1;
    bool m_inGrid = false; // the focus is in the grid or its cell editor
    bool m_inGroup = false;
    QLineEdit *m_site = nullptr;
    QLineEdit *m_farm = nullptr;
    QComboBox *m_group = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_done = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_delete = nullptr;
};

// Opens the editor modally on the selection's farm with `groupName` (may be empty) and puts
// the selection back when it closes.
void ShowSetGroupDialog(const QString &groupName, QWidget *parent = nullptr,
                        core::GlobalContext &ctx = core::globalContext());

} // namespace sowreports
