#pragma once

// A farm F1 with one breeding unit "S1" and ten animals to archive, for the culled stock
// tests.
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/sowrecords.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QList>
#include <QStringList>

namespace herdtest {

namespace H = farmdata::SowHeaderFields;
namespace E = farmdata::SowEventFields;

inline constexpr double Cutoff = 44000; // the culling date chosen

// One animal: its ear number and events as (date, event number).
struct Animal {
    QString id;
    QList<std::pair<double, int>> events;
};

// A farm F1 with the breeding unit "S1".
struct Herd {
    testsupport::TempFolder root;
    core::GlobalContext ctx;
    core::ScriptedMessages messages;
    core::ScopedMessageService scope{messages};

    Herd()
    {
        ctx = contextIn(root.path());
        QDir().mkpath(ctx.zqFarmFilePath);
        QDir().mkpath(ctx.zqPrivateDir);
        db::Table::createTable(unit("SH.DB"), farmdata::sowHeaderTableDef());
        db::Table::createTable(unit("SE.DB"), farmdata::sowEventTableDef());
    }
    // The context of the farm whose folders lie in `root` (also for a child process).
    static core::GlobalContext contextIn(const QString &root)
    {
        core::GlobalContext c;
        c.programpath = root + "/";
        c.zqMainFilePath = c.programpath;
        c.FarmName = "F1";
        c.HerdRef = 1;
        c.zqFarmFilePath = root + "/F1/";
        c.zqPrivateDir = root + "/work/";
        return c;
    }
    QString unit(const QString &suffix) const { return ctx.zqFarmFilePath + "S1" + suffix; }

    void add(const QList<Animal> &animals)
    {
        db::Table head, event;
        head.setTableName(unit("SH.DB"));
        event.setTableName(unit("SE.DB"));
        head.open();
        event.open();
        for (const Animal &a : animals) {
            head.append();
            head.fieldByName(H::Rectype).setAsString("S");
            head.fieldByName(H::SowID).setAsString(a.id);
            head.fieldByName(H::Status).setAsInteger(3);
            head.fieldByName(H::Breed).setAsString("LW");
            head.post();
            const int ref = head.fieldByName(H::SowRef).asInteger();
            int parity = 0;
            for (const auto &[date, num] : a.events) {
                event.append();
                event.fieldByName(E::RefNo).setAsInteger(ref);
                event.fieldByName(E::Parity).setAsInteger(parity++);
                event.fieldByName(E::EventDate).setAsDateTime(date);
                event.fieldByName(E::EventNum).setAsInteger(num);
                event.fieldByName(E::F1).setAsString(a.id + "/" + QString::number(num));
                event.post();
            }
        }
    }

    // Every animal as "Rectype|SowID|...|events" without its SowRef, sorted.
    QStringList animals() const
    {
        QStringList rows;
        db::Table head, event;
        head.setTableName(unit("SH.DB"));
        event.setTableName(unit("SE.DB"));
        head.setReadOnly(true);
        event.setReadOnly(true);
        head.open();
        event.open();
        event.setIndexName("StandardInd");
        for (head.first(); !head.eof(); head.next()) {
            QString row = head.fieldByName(H::Rectype).asString() + "|" + head.fieldByName(H::SowID).asString() +
                          "|" + head.fieldByName(H::Status).asString() + "|" + head.fieldByName(H::Breed).asString();
            const int ref = head.fieldByName(H::SowRef).asInteger();
            event.setRange({ref}, {ref});
            for (event.first(); !event.eof(); event.next())
                row += QStringLiteral("|%1:%2:%3:%4")
                           .arg(event.fieldByName(E::Parity).asInteger())
                           .arg(event.fieldByName(E::EventDate).asDateTime())
                           .arg(event.fieldByName(E::EventNum).asInteger())
                           .arg(event.fieldByName(E::F1).asString());
            rows << row;
        }
        rows.sort();
        return rows;
    }

    QStringList archives() const
    {
        return QDir(ctx.zqFarmFilePath + "ArcData").entryList({"*.arc"}, QDir::Files);
    }
};

// Ten animals: six culled on or before the date (one exactly on it), the rest not candidates.
inline const QList<Animal> TenAnimals = {
    {"A01", {{43000, 1}, {43500, 8}}},
    {"A02", {{43100, 1}, {Cutoff, 8}}},
    {"A03", {{43900, 8}}},
    {"a04", {{42000, 1}, {42100, 3}, {42200, 8}}},
    {"A05", {{43800, 8}}},
    {"A06", {{43700, 8}}},
    {"B01", {{43000, 1}, {Cutoff + 1, 8}}}, // culled a day later
    {"B02", {{43000, 8}, {43100, 1}}},      // another event after the cull
    {"B03", {}},                            // no events
    {"B04", {{43000, 1}}},                  // never culled
};

} // namespace herdtest
