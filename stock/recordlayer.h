#pragma once

// The record layer of the stock data modules: plain records copied to and from the current
// row of an open set's tables through their layouts (farmtables/recordlayout.h), with the
// common rules of get, put, add and delete. The stock module and the trading module describe
// their records with it; it stays with the stock data module because it works through the
// module's locks, active change and scales.
#include "core/messages.h"
#include "core/zqutil.h"
#include "farmtables/recordlayout.h"
#include "stock/invdata.h"

#include <optional>

namespace stock {

// The layout of the running stock rows ("Inventor.DB") and stock counts ("CheckInv.DB"),
// which both stock data modules read.
const farmtables::Layout<TCheckInvRec> &stockRowLayout();

namespace records {

// What each accessor of a record does besides copying: R refreshes first, L holds the
// table's write lock for the edit; the messages of the not-found boxes.
struct Rules {
    bool getRefresh = true;
    bool putRefresh = true;
    bool putLock = true;
    bool addRefresh = false;
    bool addLock = false;
    bool delRefresh = false;
    bool delLock = false;
    bool keyWritten = false; // bills and delivery notes carry the purchase line's number
    QString getMessage;
    QString putMessage;
};

inline Rules rules(const QString &get, const QString &put)
{
    Rules r;
    r.getMessage = get;
    r.putMessage = put;
    return r;
}

inline Rules withAdd(Rules r, bool refresh, bool lock)
{
    r.addRefresh = refresh;
    r.addLock = lock;
    return r;
}

inline Rules withDel(Rules r, bool refresh, bool lock)
{
    r.delRefresh = refresh;
    r.delLock = lock;
    return r;
}

// The standard amount of a record and the conversion of the weight and volume scales.
template <class R> using Convert = void (*)(R &record, double factor, bool reading);

inline double convertAmount(double amount, double factor, bool reading)
{
    if (reading)
        return factor > 0 ? amount / factor : 0;
    return amount * factor;
}

template <class R> void convertPerAmount(R &record, double factor, bool reading)
{
    record.PerAmount = convertAmount(record.PerAmount, factor, reading);
}

} // namespace records

// The common steps of the four accessor kinds over one table and one record layout.
struct RecordLayer {
    using Rules = records::Rules;
    template <class R> using Convert = records::Convert<R>;

    TInvData &data;

    // The write lock of one accessor: none when the active change covers the table. What
    // is written under it lands at commit(); going without it rolls the write back.
    struct Lock {
        std::optional<ZqUtil::TableWriteLock> lock;
        bool ok = true;
        void commit()
        {
            if (lock)
                lock->commit();
        }
    };
    void lockFor(db::Table &table, bool wanted, Lock &lock)
    {
        if (!wanted || data.coveredByChange(table))
            return;
        lock.lock.emplace(table, data.context());
        lock.ok = lock.lock->locked();
    }

    // The factor of the product's weight or volume scale, or nothing to convert.
    std::optional<double> factorOf(int prodCode)
    {
        TScaleRec scale;
        data.ProdCodeGetScaleRec(prodCode, scale);
        if (scale.ScaleCode <= 0 || !(scale.IsWeight || scale.IsVolume))
            return std::nullopt;
        return scale.StdUnit;
    }
    template <class R> std::optional<double> factorFor(const R &record)
    {
        if constexpr (requires { record.ProdCode; })
            return factorOf(record.ProdCode);
        else
            return std::nullopt;
    }

    template <class R>
    int get(db::Table &table, const farmtables::Layout<R> &layout, const Rules &r, R &record,
            int key, Convert<R> convert = nullptr)
    {
        record = R{};
        if (r.getRefresh && !data.coveredByChange(table))
            table.refresh();
        if (!data.findKey(table, layout.front().name, key)) {
            core::ErrorSoundBox(r.getMessage + QString::number(key));
            return -1;
        }
        farmtables::readRow(table, layout, record);
        if (convert)
            if (const auto factor = factorFor(record))
                convert(record, *factor, true);
        return key;
    }

    template <class R>
    int put(db::Table &table, const farmtables::Layout<R> &layout, const Rules &r, const R &record,
            int key, Convert<R> convert = nullptr, bool lockFirst = false)
    {
        Lock lock;
        if (lockFirst) {
            lockFor(table, r.putLock, lock);
            if (!lock.ok)
                return -1;
        }
        if (r.putRefresh && !data.coveredByChange(table))
            table.refresh();
        if (!data.findKey(table, layout.front().name, key)) {
            core::ErrorSoundBox(r.putMessage + QString::number(key));
            return -1;
        }
        if (!lockFirst) {
            lockFor(table, r.putLock, lock);
            if (!lock.ok)
                return -1;
        }
        R converted = record;
        if (convert)
            if (const auto factor = factorFor(record))
                convert(converted, *factor, false);
        table.edit();
        farmtables::writeRow(table, layout, converted, r.keyWritten);
        table.post();
        lock.commit();
        return key;
    }

    template <class R>
    int add(db::Table &table, const farmtables::Layout<R> &layout, const Rules &r, const R &record,
            Convert<R> convert = nullptr)
    {
        Lock lock;
        lockFor(table, r.addLock, lock);
        if (!lock.ok)
            return -1;
        if (r.addRefresh && !data.coveredByChange(table))
            table.refresh();
        R converted = record;
        if (convert)
            if (const auto factor = factorFor(record))
                convert(converted, *factor, false);
        table.append();
        farmtables::writeRow(table, layout, converted, r.keyWritten);
        table.post();
        lock.commit();
        return r.keyWritten ? farmtables::keyOf(layout, record)
                            : table.fieldByName(layout.front().name).asInteger();
    }

    void del(db::Table &table, const QString &keyField, const Rules &r, int key)
    {
        Lock lock;
        lockFor(table, r.delLock, lock);
        if (!lock.ok)
            return;
        if (r.delRefresh && !data.coveredByChange(table))
            table.refresh();
        if (data.findKey(table, keyField, key))
            table.deleteRecord();
        lock.commit();
    }
};

namespace records {

// A record kind of a data module D: the table its rows live in, its layout and rules, the
// key field a delete finds, and the conversion of its standard amounts (none: they never
// convert).
template <class D, class R> struct RecordKind {
    db::Table &(D::*table)();
    const farmtables::Layout<R> &(*layout)();
    Rules rules;
    const QString &keyField;
    Convert<R> convert = nullptr;
};

template <class D, class R>
int getRecord(D &data, const RecordKind<D, R> &kind, R &record, int key, bool convert = false)
{
    return RecordLayer{data}.get((data.*kind.table)(), kind.layout(), kind.rules, record, key,
                                 convert ? kind.convert : nullptr);
}

template <class D, class R>
int putRecord(D &data, const RecordKind<D, R> &kind, const R &record, int key, bool convert = false)
{
    return RecordLayer{data}.put((data.*kind.table)(), kind.layout(), kind.rules, record, key,
                                 convert ? kind.convert : nullptr);
}

template <class D, class R>
int addRecord(D &data, const RecordKind<D, R> &kind, const R &record, bool convert = false)
{
    return RecordLayer{data}.add((data.*kind.table)(), kind.layout(), kind.rules, record,
                                 convert ? kind.convert : nullptr);
}

template <class D, class R> void delRecord(D &data, const RecordKind<D, R> &kind, int key)
{
    RecordLayer{data}.del((data.*kind.table)(), kind.keyField, kind.rules, key);
}

} // namespace records

} // namespace stock
