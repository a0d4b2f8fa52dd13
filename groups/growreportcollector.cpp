/*
 * Turns rows of the performance copy and of the group table into plain structs for reports 401 to
 * 403, and gathers the pictures. For each SelectedGroupRow, CollectPictures selects the group in
 * TGrowData with OpenGrowGroupData, then asks for its picture with GetGrowPicture and completes it
 * with SummarizePicture. The selection is carried over from one group to the next and closed once
 * at the end, so the TGrowData instance holds shared state throughout the loop.
 */
#include "groups/growreportcollector.h"

#include "core/messages.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "groups/growdata.h"

namespace groups {

namespace fld = farmtables::fld;

PerformColumn PerformColumnOf(db::Table &t)
{
    // Text cells are cut to a fixed width (8 characters for names, 12 for date texts); shorter
    // values are kept whole.
    auto text = [&t](const QString &field, int size) {
        return t.fieldByName(field).asString().left(size);
    };
    auto number = [&t](const QString &field) { return t.fieldByName(field).asFloat(); };
    PerformColumn c;
    c.UnitName = text(fld::UnitName, 8);
    c.UTypeName = text(fld::UTypeName, 8);
    c.PerfType = text(fld::PerfType, 8);
    c.GroupNo = text(fld::GroupNo, 8);
    c.BeginText = text(fld::BegDateThai, 12);
    c.EndText = text(fld::EndDateThai, 12);
    c.PigsIn = number(fld::PigsIn);
    c.AveWtIn = number(fld::AveWtIn);
    c.PigsOut = number(fld::PigsOut);
    c.AveWtOut = number(fld::AveWtOut);
    c.AvePigs = number(fld::AvePigs);
    c.AveDays = number(fld::AveDays);
    c.Mortality = number(fld::Mortality);
    c.Premarket = number(fld::Premarket);
    c.FeedIntake = number(fld::FeedIntake);
    c.Adg = number(fld::Adg);
    c.Fcr = number(fld::Fcr);
    c.Fcg = number(fld::Fcg);
    return c;
}

SelectedGroupRow SelectedGroupOf(db::Table &t)
{
    SelectedGroupRow g;
    g.UnitNumber = t.fieldByName(fld::UnitNumber).asInteger();
    g.GroupNo = qint16(t.fieldByName(fld::GroupNo).asInteger());
    g.BeginDate = t.fieldByName(fld::BeginDate).asFloat();
    g.EndDate = t.fieldByName(fld::EndDate).asFloat();
    // A null AgeIn becomes -1, which OpenGrowGroupData takes as "no age in". Any stored value,
    // even 0, is passed on as given.
    const db::Field age = t.fieldByName(fld::AgeIn);
    g.AgeIn = age.isNull() ? -1 : age.asFloat();
    g.UnitName = t.fieldByName(fld::UnitName).asString();
    return g;
}

QList<PictureEntry> CollectPictures(TGrowData &data, const QList<SelectedGroupRow> &groups,
                                    int length, core::WaitBox *wait)
{
    QList<PictureEntry> pictures;
    for (const SelectedGroupRow &g : groups) {
        if (wait)
            wait->ShowMessage(QStringLiteral("ใจเย็นๆครับ"),
                              QStringLiteral("กำลังอ่านข้อมูลของยูนิต ") + g.UnitName);
        // The wait box is shown only while the group is being selected, not while its picture is
        // computed.
        const bool selected =
            data.OpenGrowGroupData(g.UnitNumber, g.GroupNo, g.BeginDate, g.EndDate, g.AgeIn);
        if (wait)
            wait->CloseMessage();
        // A group that cannot be selected adds no entry at all; OpenGrowGroupData has already told
        // the user why.
        if (!selected)
            continue;
        PictureEntry entry;
        // Only groups whose picture succeeds are appended, so each returned entry carries a
        // picture.
        if (!data.GetGrowPicture(entry.picture, entry.message, length))
            continue;
        data.SummarizePicture(entry.picture);
        pictures << entry;
    }
    // The last selection is closed once here, not after every group. With an empty list nothing
    // was opened, so nothing is closed.
    if (!groups.isEmpty())
        data.CloseGrowGroupData();
    return pictures;
}

} // namespace groups
