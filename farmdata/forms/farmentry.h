#pragma once

#include "core/forms/maincommands.h"
#include "farmdata/farmdata.h"
#include "farmdata/farmentrylogic.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;

namespace core {
struct GlobalContext;
}

namespace db {
class TableModel;
}

namespace Ui {
class TFarmEntry;
}

namespace farmdata {

// The farm structure editor: chooses, creates and deletes farms and units, renames units and
// records their installations. The work is done by FarmEntryLogic; the form keeps the lists
// and the enabling of its controls in step.
class TFarmEntry : public QDialog, public core::FarmEntrySelection {
    Q_OBJECT
public:
    enum class EquipOperation { Add, Edit, Delete, Sell };

    explicit TFarmEntry(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TFarmEntry() override;

    QString SelFarmName() const override { return m_state.SelFarmName; }
    int SelHerdRef() const override { return m_state.SelHerdRef; }
    QString SelUnitName() const override { return m_state.SelUnitName; }
    int SelUnitRef() const override { return m_state.SelUnitRef; }
    QString SelSiteFolder() const override { return m_state.SelSiteFolder; }
    QString SelFarmFolder() const override { return m_state.SelFarmFolder; }
    bool FarmCleared() const override { return m_state.FarmCleared; }
    bool UnitCleared() const override { return m_state.UnitCleared; }

    FarmEntryLogic &Logic() { return *m_logic; }
    const TUnitRec &UnitBuffer() const { return m_unit; }

    // The handlers, public so that tests can drive the form as a user would.
    void SFSelectClick();
    void CFSaveClick();
    void DFDeleteClick();
    void VFOpenClick();
    void VFCloseClick();
    void RefreshButtonClick();
    void Activate();
    // Either property button: the chosen farm's properties in the property dialog, written
    // back on OK. Tests put their own runner in the dialog's place.
    void PropertyClick();
    void setPropertyDialogRunner(std::function<bool(TFarmRec &)> runner)
    {
        m_propertyRunner = std::move(runner);
    }

    void AUUnitNameExit(); // Tag 1
    void AUUnitTypeExit(); // Tag 2
    void AUSaveClick();
    void AUCancelClick();
    void DUDeleteClick();
    void ChangeNameClick();
    void ModSelectButClick();
    void ModAddEquipButClick();
    void ModOperationClick(EquipOperation operation);
    void ModEditEquipExit(); // Tag 14
    void ModAddOKButClick();
    void ModEditOkButClick();
    void ClosePanels();

private:
    void fillFarmLists();
    void fillUnitLists();
    void showNames();
    void updateFarmButtons();
    void onPageChanged(int index);
    // Empties the add/edit unit page; the focus goes to the name unless the name was just
    // left for the next field.
    void clearUnitPage(bool focusName = true);
    // The checks of the typed number and date fields when they are left (Tags 3 to 9 and
    // of the installation panels): the core's range and date messages, and the default
    // put back after a refusal.
    void checkFieldsOnLeave();
    double numberOf(const QString &text, double fallback) const;
    double dateOf(const QString &text, double fallback) const;
    void showEquip(const TEquipRec &equip);
    bool runPropertyDialog(TFarmRec &record);

    core::GlobalContext &m_ctx;
    std::unique_ptr<Ui::TFarmEntry> m_ui;
    FarmEntryState m_state;
    std::unique_ptr<TFarmData> m_data;
    std::unique_ptr<FarmEntryLogic> m_logic;
    TFarmRec m_farm;
    TUnitRec m_unit;
    TEquipRec m_equip;
    EquipOperation m_operation = EquipOperation::Add;
    QLabel *m_farmPanel = nullptr;
    QLabel *m_unitPanel = nullptr;
    int m_lastPage = 0;
    std::unique_ptr<db::TableModel> m_farmModel;
    std::unique_ptr<db::TableModel> m_unitModel;
    std::unique_ptr<db::TableModel> m_equipModel;
    std::function<bool(TFarmRec &)> m_propertyRunner = [this](TFarmRec &record) {
        return runPropertyDialog(record);
    };
};

// The factory of the main window's file-structure command.
std::unique_ptr<QDialog> CreateFarmEntryForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace farmdata
