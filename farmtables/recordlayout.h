#pragma once

#include "db/table.h"
#include "farmtables/farmrecords.h"

#include <QStringList>
#include <QVariant>

#include <type_traits>
#include <variant>
#include <vector>

// The typed layout of a record: which field of its table fills which member. The data
// modules read and write records through it, from the current row of a table or from a query
// that selects the layout's fields, so a record's fields are listed once.
namespace farmtables {

// One field of a record: its name in the table and the member that holds it.
template <class R> struct Member {
    QString name;
    std::variant<qint32 R::*, qint16 R::*, double R::*, bool R::*, QString R::*> member;
};
// A record's fields, its key first.
template <class R> using Layout = std::vector<Member<R>>;

template <class R> void readRow(db::Table &table, const Layout<R> &layout, R &record)
{
    for (const Member<R> &m : layout) {
        const db::Field field = table.fieldByName(m.name);
        std::visit(
            [&](auto member) {
                using V = std::remove_reference_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<V, QString>)
                    record.*member = field.asString();
                else if constexpr (std::is_same_v<V, bool>)
                    record.*member = field.asBoolean();
                else if constexpr (std::is_same_v<V, double>)
                    record.*member = field.asFloat();
                else
                    record.*member = V(field.asInteger());
            },
            m.member);
    }
}

// Writes every field of the record; the key only when `withKey`.
template <class R>
void writeRow(db::Table &table, const Layout<R> &layout, const R &record, bool withKey)
{
    for (size_t i = withKey ? 0 : 1; i < layout.size(); ++i) {
        db::Field field = table.fieldByName(layout[i].name);
        std::visit(
            [&](auto member) {
                using V = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<V, QString>)
                    field.setAsString(record.*member);
                else if constexpr (std::is_same_v<V, bool>)
                    field.setAsBoolean(record.*member);
                else if constexpr (std::is_same_v<V, double>)
                    field.setAsFloat(record.*member);
                else
                    field.setAsInteger(int(record.*member));
            },
            layout[i].member);
    }
}

template <class R> int keyOf(const Layout<R> &layout, const R &record)
{
    return std::visit(
        [&](auto member) -> int {
            using V = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<V, qint32> || std::is_same_v<V, qint16>)
                return int(record.*member);
            else
                return 0;
        },
        layout.front().member);
}

// The layout's fields in order, as the select list of a query that readColumns reads.
template <class R> QString selectList(const Layout<R> &layout)
{
    QStringList names;
    for (const Member<R> &m : layout)
        names << m.name;
    return names.join(QStringLiteral(", "));
}

// Reads a record from the columns of a query row selected with selectList: `column(i)` is
// the value of the layout's i-th field. A null value reads as zero or empty.
template <class R, class Column> void readColumns(const Layout<R> &layout, R &record, Column column)
{
    for (size_t i = 0; i < layout.size(); ++i) {
        const QVariant value = column(int(i));
        std::visit(
            [&](auto member) {
                using V = std::remove_reference_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<V, QString>)
                    record.*member = value.toString();
                else if constexpr (std::is_same_v<V, bool>)
                    record.*member = value.toBool();
                else if constexpr (std::is_same_v<V, double>)
                    record.*member = value.toDouble();
                else
                    record.*member = V(value.toInt());
            },
            layout[i].member);
    }
}

// The layouts that more than one data module reads (the stock rows': stock/recordlayer.h).
const Layout<TCheckPigRec> &checkPigLayout(); // "CheckPigInv.DB"

} // namespace farmtables
