#pragma once

#include "sowreports/performance/forms/sowperfform.h"

namespace db {
class Table;
}

// Reports 4 to 6: up to 12 breeding units of one farm, farms of one site or sites side by
// side for one period, one column each. Each form names its own site and farm (units),
// site (farms) or nothing (sites) and lists the compared names in a grid; a name is taken
// only when the site, farm or unit tables hold it, and only such names ever become folder
// or file names.
namespace sowreports {

class TCompareForm : public TSowPerfForm {
    Q_OBJECT
public:
    QLineEdit *SitenameEd = nullptr; // units and farms
    QLineEdit *FarmNameEd = nullptr; // units
    QTableWidget *StrGrid = nullptr;
    QLineEdit *LastDayEd = nullptr;
    QLineEdit *PeriodlenEd = nullptr;
    QButtonGroup *SumColGr = nullptr;
    QButtonGroup *UseIdGr = nullptr;
    QLineEdit *DeviceNameEd = nullptr;

    // The site typed (or the farm): made the program's selection, the farm and unit lists
    // pointed at the site. `tell`: a site or farm without its folder is said so.
    void ProcessSiteData(bool tell = true);
    void ProcessFarmData(bool tell = true);

    // The tag of the grid; the other tags follow it.
    int GridTag() const { return m_gridTag; }
    // The option slot of grid row 0 to 11; the other slots follow the twelve.
    int NameSlot(int row) const { return m_gridTag + row; }

protected:
    TCompareForm(SowPerfKind kind, const QString &title, QWidget *parent, core::GlobalContext &ctx);

    // The check of every option control, by tag.
    bool CompareExit(int tag) { return ControlExit(tag); }
    void LoadOptions() override;
    void StoreGridRow(int row) override;
    // The list check: only names the tables hold, whose data is on this computer, once
    // each; then the parameters of the run.
    bool Prepare() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Offset { LastDayOffset = 1, PeriodOffset, SummaryOffset, HeadingOffset, DeviceOffset };
    int Tag(Offset offset) const { return m_gridTag + offset; }
    int Slot(Offset offset) const { return m_gridTag + 11 + offset; }

    void SiteOpen();
    void FarmOpen();
    void ChooseCentralSite();
    void ClearFarm();
    // The table the grid's names come from, and its name field.
    db::Table *NameTable() const;
    QString NameField() const;
    // The spelling the table holds of a name (letter case ignored); empty when absent.
    QString FindName(const QString &name) const;
    // Whether a name's data is on this computer (the unit's sow header table, the farm's or
    // the site's folder).
    bool DataPresent(const QString &name);
    QString Pick(db::Table &table, const QString &field, const QString &start);

    int m_gridTag = 1;
};

// Report 4: the breeding units of one farm.
class TUnitComp : public TCompareForm {
    Q_OBJECT
public:
    explicit TUnitComp(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());
    bool SitenameEdExit(int tag) { return CompareExit(tag); }
};

// Report 5: the farms of one site.
class TFarmComp : public TCompareForm {
    Q_OBJECT
public:
    explicit TFarmComp(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());
    bool SitenameEdExit(int tag) { return CompareExit(tag); }
};

// Report 6: sites, the central site among them.
class TSiteComp : public TCompareForm {
    Q_OBJECT
public:
    explicit TSiteComp(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());
    bool StrGridExit(int tag) { return CompareExit(tag); }
};

// The selection each comparison works in, set by its runner after saving the selection.
void UnitCompScope(core::GlobalContext &ctx);
void FarmCompScope(core::GlobalContext &ctx);
void SiteCompScope(core::GlobalContext &ctx);

void RunUnitCompReport();
void RunFarmCompReport();
void RunSiteCompReport();

} // namespace sowreports
