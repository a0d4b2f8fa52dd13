#pragma once

#include "farmdata/herdparams.h"
#include "sowreports/kitnames.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace db {
class Table;
}
namespace reporting {
class TRepIniFile;
}
namespace farmdata {
class TSowData;
struct PackedSow;
} // namespace farmdata

// What the event lists of one breeding unit (culled stock, served, weaned and farrowed
// sows, herd entries) share, built once: the period and the one condition the user builds,
// the walk over the unit's headers with its progress window, the store of at most 10,000
// lines, the heap sort, the paging of the list and its count line. The walk over the
// headers also serves the cards and the lists of the unit's animals.
namespace sowreports {

// How the condition compares a line's value with the value typed.
enum class Comparison { Greater = 0, Less = 1, Equal = 2 };

// The period and the condition of an event list, as its option form fills them.
struct EventListParams {
    double FirstDay = 0;
    double LastDay = 0;
    bool NoCondition = true; // the last kind, "ไม่มีเงื่อนไข": every line passes
    int Kind = 0;            // the chosen kind (an index of the report's kind list)
    Comparison Compare = Comparison::Equal;
    float Value = 0; // numeric and coded kinds: held in single precision
    QString Text;    // kinds compared as text

    // A date of 0 (none) is in no period.
    bool InPeriod(double date) const { return date != 0 && date >= FirstDay && date <= LastDay; }
    // A line's value against Value (whole numbers and singles convert exactly).
    bool Passes(double value) const;
    // A line's text against Text, character by character as stored.
    bool PassesText(const QString &text) const;
};

// The layout of an event list: the title, the period (first and last day) and the scope.
void SetEventListLayout(reporting::TRepIniFile &ini, const QString &title, int charsPerLine,
                        const EventListParams &params, const core::GlobalContext &ctx);

// The texts of the comparison list.
QStringList ComparisonItems();
// The last item of every kind list.
inline const QString NoConditionItem = QStringLiteral("ไม่มีเงื่อนไข");

// Lines a list keeps at most; a further qualifying line sets the overflow flag.
constexpr int EventListCapacity = 10000;

// The store of one run: taken whole when the run starts, sorted in place.
template <typename Rec> class EventListStore {
public:
    EventListStore() { m_records.reserve(EventListCapacity); }
    // Appends the line; false (and the overflow flag) when the store is full.
    bool Add(const Rec &record)
    {
        if (int(m_records.size()) >= EventListCapacity) {
            m_overflow = true;
            return false;
        }
        m_records.push_back(record);
        return true;
    }
    // Heap sort into ascending order of `less`; the order of equal keys is open.
    template <typename Less> void Sort(Less less)
    {
        std::make_heap(m_records.begin(), m_records.end(), less);
        std::sort_heap(m_records.begin(), m_records.end(), less);
    }
    int Count() const { return int(m_records.size()); }
    bool Overflow() const { return m_overflow; }
    const Rec &operator[](int i) const { return m_records[size_t(i)]; }
    const std::vector<Rec> &Records() const { return m_records; }

private:
    std::vector<Rec> m_records;
    bool m_overflow = false;
};

// Ear numbers in the lines: the stored text's Windows-874 bytes, so that a store never
// allocates per line and orders by bytes.
using EarNumber = farmdata::ShortString<12>;
EarNumber MakeEarNumber(const QString &text);
// -1, 0 or 1: byte by byte, a shorter text first when one begins the other.
template <int N>
int CompareShortTexts(const farmdata::ShortString<N> &a, const farmdata::ShortString<N> &b)
{
    const int common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.chars, b.chars, size_t(common));
    if (order != 0)
        return order < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
inline int CompareEarNumbers(const EarNumber &a, const EarNumber &b)
{
    return CompareShortTexts(a, b);
}

// The herd of the chosen unit opened for a report (the sow data module's iteration at the
// unit level) and closed again however the run ends.
class UnitHerd {
public:
    explicit UnitHerd(farmdata::TSowData &data);
    ~UnitHerd();
    UnitHerd(const UnitHerd &) = delete;
    UnitHerd &operator=(const UnitHerd &) = delete;

    bool Opened() const { return m_opened; }
    // The header table on its index "Rectype;SowID", with no range.
    db::Table &Head();
    farmdata::TSowData &Data() { return m_data; }

private:
    farmdata::TSowData &m_data;
    bool m_opened = false;
};

// Walks the header table of an open unit as it stands (index and range as the caller set
// them): each header packed (its events only when the visit packs them), the progress
// window updated with its ear number and record number, then `visit`, which returns false
// to stop early. The progress window shows `title` while the walk runs. Returns false when
// the user pressed Esc.
struct HeaderWalk {
    UnitHerd &herd;
    const core::GlobalContext &ctx;
    core::ProgressWindow *progress = nullptr;
    QString title;
};
bool WalkHeaders(const HeaderWalk &walk, const std::function<bool(farmdata::PackedSow &)> &visit);

// The text of the animal's first event (the origin its entry carries); empty when that
// event holds no text or there is none.
QString FirstEventText(const farmdata::PackedSow &animal);

// Puts the header table on the animals of one record type ("S" sows, "B" boars).
void RangeToRecordType(db::Table &head, bool boars);

// The progress title of a unit report: the collecting text, "รายงาน" and the report's name.
QString CollectingTitle(const QString &reportName);

// The list part of an event list: the column header on every page (its last line a rule),
// one line per stored record, an empty line, and the count line, or the two overflow lines
// when more lines qualified than the store holds.
struct EventListText {
    QStringList header;
    QString countLine;         // the text of the count line
    QStringList overflowLines; // the two lines written instead on overflow
};
void WriteEventList(TextReport &writer, const EventListText &text, int count, bool overflow,
                    const std::function<QString(int)> &line);

// The summary of the weaned and farrowed lists: its title line over the period, a rule,
// then one line per item ("caption : value"), each on a page with room for it.
struct SummaryItem {
    QString caption;
    QString value;
};
void WritePeriodSummary(TextReport &writer, const QString &title, double firstDay,
                        double lastDay, const QList<SummaryItem> &items);

} // namespace sowreports
