#pragma once

#include "farmtables/farmrecords.h"

#include <QHash>
#include <QString>

#include <vector>

namespace farmdata {
struct HerdParams;
}

// The rows of a farm that the cost engines read, as plain values: its units with their
// equipment, its products, and its movements over the dates of a run, each list in date
// order. The engines fill it from the report data module; tests build it by hand.
namespace cost {

struct CostUnit {
    int UnitNumber = 0;
    QString UnitName;
    int UnitType = 0;
    double OperExpAlloc = 0;
    int Status = 0;
    double DateDelete = 0;
};

struct CostEquipment {
    int UnitNumber = 0;
    double InitialValue = 0;
    double ValueSold = 0;
    double InstallDate = 0;
    double DateSold = 0;
    int DeprePeriod = 0;
};

struct CostProduct {
    int ProdClass = 0;
    double StdPrice = 0;
};

// A purchase, sale, withdrawal or return: `Unit` is its EndInUnit or TargetUnit.
struct InputRow {
    double Date = 0;
    int Unit = 0;
    int ProdCode = 0;
    double Amount = 0;
    double PerAmount = 0;
    double TotalValue = 0;
    bool GoInvt = true;
};

struct SendRow {
    double Date = 0;
    int SendUnit = 0;
    int GetUnit = 0;
    int ProdCode = 0;
    double Amount = 0;
    double PerAmount = 0;
};

struct PayRow {
    double Date = 0;
    double End = 0;
    int Unit = 0; // CauseUnit
    int PayClass = 0;
    double Amount = 0;
};

struct MixRow {
    double Date = 0;
    double Amount = 0;
};

struct CostFarm {
    std::vector<CostUnit> units; // the current farm's units in UnitNumber order
    std::vector<CostEquipment> equipment;
    QHash<int, CostProduct> products;
    std::vector<InputRow> purchases, sales, withdrawals, returns;
    std::vector<SendRow> sends;
    std::vector<PayRow> payments; // in Date order
    std::vector<MixRow> mixes;

    const CostUnit *unit(int unitNumber) const;
    int UnitTypeOf(int unitNumber) const; // -1 when the unit is not there
    const CostProduct *product(int prodCode) const;
    // Puts every movement list in date order (after building it by hand).
    void sortByDate();
};

// What a computation asks of the world around it: pig counts, herd parameters and the
// progress window with its cancel flag.
class CostServices {
public:
    virtual ~CostServices() = default;
    // The pig count of a unit as at a date. Raises when the count cannot be made.
    virtual farmtables::TCheckPigRec PigCount(const CostUnit &unit, double date) = 0;
    // The herd parameters of a breeding unit (the farm's own for nullptr).
    virtual farmdata::HerdParams UnitParams(const CostUnit *unit) = 0;
    // Progress: a step's message with its meter maximum, the meter, and Esc.
    virtual void Start(const QString &message, int max) = 0;
    virtual void Step(int position) = 0;
    virtual bool Cancelled() const = 0;
};

} // namespace cost
