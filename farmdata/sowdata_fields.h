#pragma once

#include "db/table.h"

// The fields of the herd tables as the sow data module reads and writes them, looked up
// once per opening instead of by name for every row.
namespace farmdata {

struct HeaderFields {
    explicit HeaderFields(db::Table &table)
        : rectype(table.fieldByName(QStringLiteral("Rectype"))),
          sowId(table.fieldByName(QStringLiteral("SowID"))),
          lastevent(table.fieldByName(QStringLiteral("Lastevent"))),
          status(table.fieldByName(QStringLiteral("Status"))),
          lastEdit(table.fieldByName(QStringLiteral("LastEdit"))),
          birthDate(table.fieldByName(QStringLiteral("BirthDate"))),
          breed(table.fieldByName(QStringLiteral("Breed"))),
          sire(table.fieldByName(QStringLiteral("Sire"))),
          dam(table.fieldByName(QStringLiteral("Dam"))),
          origin(table.fieldByName(QStringLiteral("Origin"))),
          firstParity(table.fieldByName(QStringLiteral("FirstParity"))),
          lastParity(table.fieldByName(QStringLiteral("LastParity"))),
          altId(table.fieldByName(QStringLiteral("AltID"))),
          sowRef(table.fieldByName(QStringLiteral("SowRef")))
    {
    }
    db::Field rectype, sowId, lastevent, status, lastEdit, birthDate, breed, sire, dam, origin,
        firstParity, lastParity, altId, sowRef;
};

// F1 to F3 are the sixth to eighth fields: taken by position, as the table layout fixes.
struct EventFields {
    explicit EventFields(db::Table &table)
        : recNo(table.fieldByName(QStringLiteral("RecNo"))),
          parity(table.fieldByName(QStringLiteral("Parity"))),
          date(table.fieldByName(QStringLiteral("EventDate"))),
          num(table.fieldByName(QStringLiteral("EventNum"))), f1(table.field(5)),
          f2(table.field(6)), f3(table.field(7)), f4(table.fieldByName(QStringLiteral("F4")))
    {
    }
    db::Field recNo, parity, date, num, f1, f2, f3, f4;
};

struct PackedSow;
struct PackedEvent;

// The current header row into the header part of a packed animal (events untouched).
void packHeaderRow(const HeaderFields &f, PackedSow &sow);
// The current event row into one packed event.
void packEventRow(const EventFields &f, PackedEvent &event);

} // namespace farmdata
