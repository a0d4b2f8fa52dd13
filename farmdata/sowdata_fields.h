#pragma once

#include "db/table.h"
#include "farmdata/sowrecords.h"

// The fields of the herd tables as the sow data module reads and writes them, looked up
// once per opening instead of by name for every row.
namespace farmdata {

struct HeaderFields {
    explicit HeaderFields(db::Table &table)
        : rectype(table.fieldByName(SowHeaderFields::Rectype)),
          sowId(table.fieldByName(SowHeaderFields::SowID)),
          lastevent(table.fieldByName(SowHeaderFields::Lastevent)),
          status(table.fieldByName(SowHeaderFields::Status)),
          lastEdit(table.fieldByName(SowHeaderFields::LastEdit)),
          birthDate(table.fieldByName(SowHeaderFields::BirthDate)),
          breed(table.fieldByName(SowHeaderFields::Breed)),
          sire(table.fieldByName(SowHeaderFields::Sire)),
          dam(table.fieldByName(SowHeaderFields::Dam)),
          origin(table.fieldByName(SowHeaderFields::Origin)),
          firstParity(table.fieldByName(SowHeaderFields::FirstParity)),
          lastParity(table.fieldByName(SowHeaderFields::LastParity)),
          altId(table.fieldByName(SowHeaderFields::AltID)),
          sowRef(table.fieldByName(SowHeaderFields::SowRef))
    {
    }
    db::Field rectype, sowId, lastevent, status, lastEdit, birthDate, breed, sire, dam, origin,
        firstParity, lastParity, altId, sowRef;
};

// F1 to F3 are the sixth to eighth fields: taken by position, as the table layout fixes.
struct EventFields {
    explicit EventFields(db::Table &table)
        : recNo(table.fieldByName(SowEventFields::RecNo)),
          parity(table.fieldByName(SowEventFields::Parity)),
          date(table.fieldByName(SowEventFields::EventDate)),
          num(table.fieldByName(SowEventFields::EventNum)), f1(table.field(5)), f2(table.field(6)),
          f3(table.field(7)), f4(table.fieldByName(SowEventFields::F4))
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
