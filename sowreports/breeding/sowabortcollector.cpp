/*
 * Collects each sow's latest abortion within the period. A SowAbortUnit per unit keeps only
 * records of type "S", finds each sow's abortion with FindLatestAbortion, counts it in a
 * per-parity-group table and keeps the item. CollectAbortions merges the units, trims the list by
 * ear number, counts culled sows, reorders the list, sums the total row and derives average
 * gestation ages. LoadStatusNames then fetches code-book names only for the statuses the listed
 * sows carry.
 */
#include "sowreports/breeding/sowabortcollector.h"

#include "core/codebooktable.h"
#include "core/numformat.h"
#include "farmdata/codebook.h"
#include "farmdata/sowrecords.h"
#include "farmdata/sowsearch.h"
#include "sowreports/breeding/boarusecollector.h"
#include "sowreports/breeding/heats.h"

#include <algorithm>

namespace sowreports {

using farmdata::EventKinds;
using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

// Abortions 30 days or less before the last one counted belong to the same episode and do not
// raise the abortion number.
constexpr double SameAbortionDays = 30;
constexpr int AbortionCause = 5;

// Tests the 1-based event k. Take a sow with an abortion on day 230 and a cull for abortion on day
// 231, as in the test sow ABCUL. The cull is rejected because its previous event is the abortion,
// so only day 230 counts.
bool isAbortion(const PackedSow &sow, int k, double firstDay, double lastDay)
{
    const PackedEvent &event = sow.event(k);
    if (event.EventDate < firstDay || event.EventDate > lastDay)
        return false;
    if (event.EventNum == SowEventCode::Abortion)
        return true;
    // A cull for abortion is the abortion unless it follows the abortion's own event.
    return event.EventNum == SowEventCode::Culling && event.int16At(2) == AbortionCause && k > 1 &&
           sow.event(k - 1).EventNum != SowEventCode::Abortion;
}

class SowAbortUnit : public UnitCollector {
public:
    explicit SowAbortUnit(const SowAbortParams &params) : m_params(params) {}

    bool Wanted(const PackedSow &header) const override
    {
        // Only sow records are wanted; records of other types, such as the boar records of type
        // "B", are skipped.
        return header.Rectype.text() == QLatin1String("S");
    }

    void AddRecord(const PackedSow &sow) override
    {
        AbortionItem item;
        // A sow with no abortion in the period adds nothing to the table or the list.
        if (!FindLatestAbortion(sow, m_params.FirstDay, m_params.LastDay, item))
            return;
        add(item);
        items.push_back(item);
    }

    AbortionTable table{};
    std::vector<AbortionItem> items;

private:
    void add(const AbortionItem &item)
    {
        auto &row = table[size_t(m_params.groups.GroupOf(item.parity))];
        row[0] += 1;
        // An abortion number of 1 goes to the first-abortion column; any higher number goes to the
        // repeated column.
        row[item.number <= 1 ? 1 : 2] += 1;
        // An age of 0 means no usable service was found. That sow counts in column 12 and stays
        // out of the sum in column 14, so the average later divides only by sows that have an age.
        if (item.age > 0) {
            // The class bounds are inclusive. An age outside every class, such as 15, still counts
            // in column 0 and in the sum, but in no class column.
            for (size_t c = 0; c < AbortAgeLower.size(); ++c) {
                if (item.age >= AbortAgeLower[c] && item.age <= AbortAgeUpper[c])
                    row[3 + c] += 1;
            }
            row[14] += item.age;
        } else {
            row[12] += 1;
        }
    }

    const SowAbortParams &m_params;
};

} // namespace

bool AbortTotalWanted(const reporting::ScanRep::GroupBounds &lower,
                      const reporting::ScanRep::GroupBounds &upper, int count)
{
    // False only for a single group running from 0 to MaxGroupValue, where a total column would
    // repeat that group.
    return !(count == 1 && lower[1] == 0 && upper[1] == reporting::ScanRep::MaxGroupValue);
}

bool FindLatestAbortion(const PackedSow &sow, double firstDay, double lastDay, AbortionItem &item)
{
    const int count = sow.eventCount();
    // This quick rejection, and the backward scan that stops at the first event before firstDay,
    // both rely on events being stored in date order.
    if (count == 0 || sow.event(1).EventDate > lastDay || sow.event(count).EventDate < firstDay)
        return false;
    int found = 0;
    // The scan goes backward from the newest event, so the first match is the latest abortion in
    // the period.
    for (int k = count; k >= 1 && sow.event(k).EventDate >= firstDay; --k) {
        if (isAbortion(sow, k, firstDay, lastDay)) {
            found = k;
            break;
        }
    }
    if (found == 0)
        return false;
    const PackedEvent &abortion = sow.event(found);
    // Resetting the item starts number at 1 and leaves serviceDate and age at 0 unless a service
    // is found.
    item = AbortionItem{};
    item.sowId = sow.SowID.text();
    // Parity is clamped to 0..255 so it fits the uint8_t field.
    item.parity = std::uint8_t(std::clamp<int>(abortion.Parity, 0, 255));
    item.abortionDate = abortion.EventDate;
    item.status = std::uint8_t(sow.Status);
    PackedEvent before{};
    const int service =
        farmdata::FindEventOfKinds(sow, -1, found - 1,
                                   EventKinds{SowEventCode::Entry, SowEventCode::Service,
                                              SowEventCode::Farrowing, SowEventCode::ParityStart},
                                   before);
    // Only when the nearest earlier event of these kinds is a service less than GestationDays
    // before does the item get a service date and age. An entry, farrowing or parity start found
    // first leaves both at 0.
    if (service > 0 && before.EventNum == SowEventCode::Service &&
        abortion.EventDate - before.EventDate < GestationDays) {
        item.serviceDate = before.EventDate;
        // For example, a service on day 175 and an abortion on day 235 give age 60, which falls in
        // the 49..60 class, column 6.
        item.age = std::uint8_t(
            std::clamp<qint64>(core::Round(abortion.EventDate - before.EventDate), 0, 255));
    }
    // Earlier abortions of the same run of events, each more than 30 days before the one
    // counted last, raise the number.
    double counted = abortion.EventDate;
    const EventKinds stops{SowEventCode::Entry, SowEventCode::Abortion, SowEventCode::Farrowing,
                           SowEventCode::ParityStart};
    // Each search stops at an entry, abortion, farrowing or parity start. The loop continues only
    // while it lands on an abortion.
    for (int k = found;;) {
        PackedEvent earlier{};
        k = farmdata::FindEventOfKinds(sow, -1, k - 1, stops, earlier);
        if (k == 0 || earlier.EventNum != SowEventCode::Abortion)
            break;
        // Abortions on days 190 and 210 are 20 days apart, so the number stays 1. Abortions on
        // days 70 and 200, with only a service between them, are 130 days apart, so the number
        // becomes 2.
        if (counted - earlier.EventDate > SameAbortionDays) {
            ++item.number;
            counted = earlier.EventDate;
        }
    }
    return true;
}

bool CompareAbortions(const AbortionItem &a, const AbortionItem &b)
{
    if (a.number != b.number)
        return a.number > b.number;
    if (a.abortionDate != b.abortionDate)
        return a.abortionDate < b.abortionDate;
    return BoarNumberLess(a.sowId, b.sowId);
}

SowAbortResult CollectAbortions(const SowAbortParams &params, const core::GlobalContext &ctx,
                                const ScopeWalkOptions &options)
{
    SowAbortResult result;
    result.walk = WalkUnits<SowAbortUnit>(
        params, ctx, options, SowWalkTitle(QStringLiteral("รายงานแม่พันธุ์ที่แท้งลูก")),
        [&result](SowAbortUnit &unit) {
            for (size_t g = 0; g < result.table.size(); ++g)
                for (size_t c = 0; c < AbortColumns; ++c)
                    result.table[g][c] += unit.table[g][c];
            result.items.insert(result.items.end(), unit.items.begin(), unit.items.end());
        });
    // A cancelled walk returns the merged figures as they are: no sorting, trimming, total or
    // averages.
    if (result.walk.cancelled)
        return result;
    // The list takes the sows in the header table's order, ear numbers ascending.
    std::stable_sort(result.items.begin(), result.items.end(),
                     [](const AbortionItem &a, const AbortionItem &b) {
                         return BoarNumberLess(a.sowId, b.sowId);
                     });
    // Trimming happens after the ear-number sort, so the first MaxAbortItems by ear number are
    // kept. The table still counts every sow.
    if (int(result.items.size()) > MaxAbortItems) {
        result.listFull = true;
        result.items.resize(size_t(MaxAbortItems));
    }
    for (const AbortionItem &item : result.items) {
        // The culled count covers only the listed items, so after trimming it covers at most
        // MaxAbortItems sows.
        if (item.status == std::uint8_t(SowStatus::CulledSow))
            ++result.culled;
    }
    std::sort(result.items.begin(), result.items.end(), CompareAbortions);
    AbortionTable &table = result.table;
    const size_t total = size_t(params.groups.total);
    if (params.totalWanted) {
        // The total row at index total receives the sum of rows 1 through total − 1.
        for (size_t g = 1; g < total; ++g)
            for (size_t c = 0; c < AbortColumns; ++c)
                table[total][c] += table[g][c];
    }
    for (auto &row : table) {
        // The average is taken only where some sow has an age. For example, 4 sows with one
        // lacking a service date and ages summing to 150 give 150 / 3 = 50.
        if (row[0] - row[12] > 0)
            row[13] = row[14] / (row[0] - row[12]);
    }
    return result;
}

QHash<int, QString> LoadStatusNames(const std::vector<AbortionItem> &items,
                                    const core::GlobalContext &ctx)
{
    QHash<int, QString> names;
    // With no items, no code book is opened.
    if (items.empty())
        return names;
    const int group = farmdata::CodeGroup::HerdStatus;
    const core::CodeBookLookup book(ctx.programpath, farmdata::CodeBookFields::GroupNumber +
                                                         QStringLiteral(" = ") +
                                                         QString::number(group));
    for (const AbortionItem &item : items) {
        // Each distinct status is looked up once, with a fallback text for codes that have no
        // name.
        if (!names.contains(item.status))
            names.insert(item.status, book.Name(group, item.status, QStringLiteral("ไม่ทราบสถานะ")));
    }
    return names;
}

} // namespace sowreports
