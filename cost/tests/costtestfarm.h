#pragma once

#include "core/zqdate.h"
#include "cost/costfarm.h"
#include "farmdata/herdparams.h"

#include <QMap>

#include <utility>

// A farm built by hand for the computations, with pig counts and herd parameters given by
// the test.
namespace costtest {

inline double day(int y, int m, int d)
{
    return ZqDate::EncodeDate(y, m, d);
}

class FakeServices : public cost::CostServices {
public:
    // Pig counts by unit, the same at every date unless `byDate` names one.
    QMap<int, farmtables::TCheckPigRec> pigs;
    QMap<std::pair<int, double>, farmtables::TCheckPigRec> byDate;
    farmdata::HerdParams params{};
    bool cancelAfterStarts = false;
    int startsBeforeCancel = 0;
    int starts = 0;

    farmtables::TCheckPigRec PigCount(const cost::CostUnit &unit, double date) override
    {
        const auto it = byDate.find({unit.UnitNumber, date});
        if (it != byDate.end())
            return *it;
        return pigs.value(unit.UnitNumber);
    }
    farmdata::HerdParams UnitParams(const cost::CostUnit *) override { return params; }
    void Start(const QString &, int) override { ++starts; }
    void Step(int) override {}
    bool Cancelled() const override { return cancelAfterStarts && starts > startsBeforeCancel; }
};

// Unit numbers of the hand-built farm.
enum UnitNo {
    Office = 1,
    Sow = 2,
    Boar = 3,
    Nursery = 4,
    Finisher = 5,
    Gilt = 6,
    Sale = 7,
    Feed = 8
};

inline cost::CostFarm smallFarm()
{
    cost::CostFarm f;
    f.units = {{Office, QStringLiteral("สำนักงาน"), 51, 10, 1, 0},
               {Sow, QStringLiteral("SOW"), 52, 30, 1, 0},
               {Boar, QStringLiteral("BOAR"), 53, 0, 1, 0},
               {Nursery, QStringLiteral("NUR"), 56, 20, 1, 0},
               {Finisher, QStringLiteral("FIN"), 57, 40, 1, 0},
               {Gilt, QStringLiteral("GILT"), 58, 0, 1, 0},
               {Sale, QStringLiteral("SALE"), 59, 0, 1, 0},
               {Feed, QStringLiteral("FEED"), 60, 0, 1, 0}};
    // Products by class: code = class.
    for (int cls : {601, 610, 614, 615, 616, 617, 618, 619, 620, 621, 622, 623, 627})
        f.products.insert(cls, {cls, cls == 601 ? 25.0 : 0.0});
    return f;
}

} // namespace costtest
