/*
 * Checks and carries out the ear-number tool's two edits on the data module's header table: giving
 * an animal a new number and deleting it. Each public function asks or tells the user through the
 * message service and returns what the calling form needs, a field to refocus or whether the edit
 * happened. Every look-up moves the header cursor, so each edit locates its animal again before it
 * writes.
 */
#include "farmdata/sowtool.h"

#include "core/messages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "farmdata/sowdata.h"

#include <memory>

namespace farmdata {

namespace SowTool {

namespace {

// The tool's error box: the error sound, then the box.
void ErrorBeepBox(const QString &text)
{
    core::messages().beep(core::Beep::Error);
    core::messages().message({core::MessageKind::Error, QString(), text, core::Buttons::Ok});
}

// Only trailing blanks go, so " ab12 " becomes " AB12".
QString capitals(const QString &text)
{
    QString id = text.toUpper();
    while (!id.isEmpty() && id.back().isSpace())
        id.chop(1);
    return id;
}

// Puts the header table on the animal of the module's record kind.
bool locate(TSowData &data, const QString &id)
{
    // The key is the record-kind letter plus the number cut to 12 characters, compared without
    // letter case; a closed table finds nothing.
    db::Table &head = data.HeadTB();
    return head.isOpen() &&
           head.locate(SowHeaderFields::Rectype + QLatin1Char(';') + SowHeaderFields::SowID,
                       {recordTypeLetter(data.Sow().RecordKind), id.left(12)},
                       db::LocateOption::CaseInsensitive);
}

} // namespace

QString KindWord(quint8 kind)
{
    return kind == 1 ? QStringLiteral("พ่อ") : QStringLiteral("แม่");
}

Field CheckChange(TSowData &data, bool unitOpen, const QString &oldId, const QString &newId)
{
    const QString kind = KindWord(data.Sow().RecordKind);
    const QString id = capitals(newId);
    const auto refuse = [](const QString &text, Field field) {
        ErrorBeepBox(text);
        return field;
    };
    // The first failing check wins, so the box names one problem and the focus goes to that
    // problem's field.
    if (!unitOpen)
        return refuse(Text::NoUnit, Field::Unit);
    if (oldId.isEmpty())
        return refuse(Text::NoOldId, Field::OldId);
    if (id.isEmpty())
        return refuse(Text::NoNewId, Field::NewId);
    // The old number is compared as given, without capitals or trimming.
    if (id.compare(oldId, Qt::CaseInsensitive) == 0)
        return refuse(Text::SameId, Field::NewId);
    if (locate(data, id))
        return refuse(QStringLiteral("เบอร์%1สุกร: %2 มีอยู่บนฐานข้อมูลแล้ว").arg(kind, id), Field::NewId);
    if (!locate(data, oldId))
        return refuse(QStringLiteral("ไม่พบเบอร์เดิมของ%1สุกร").arg(kind), Field::OldId);
    return Field::None;
}

bool ChangeEarNumber(TSowData &data, const QString &oldId, const QString &newId)
{
    const QString kind = KindWord(data.Sow().RecordKind);
    const QString id = capitals(newId);
    if (core::ConfirmOkCancelBox(
            QStringLiteral("กด OK ถ้าต้องการเปลี่ยนเบอร์%1สุกร: %2 เป็น: %3").arg(kind, oldId, id)) !=
        core::Answer::Ok)
        return false;
    db::Table &head = data.HeadTB();
    try {
        // The header is looked up again after the question, so an animal no longer found is
        // reported and nothing is edited.
        if (!locate(data, oldId)) {
            ErrorBeepBox(Text::ChangeFailed);
            return false;
        }
        ZqUtil::UnlockCurrentRecord(head);
        // Editing locks the row: an animal another workstation holds is refused here.
        head.edit();
        head.fieldByName(SowHeaderFields::SowID).setAsString(id);
        head.post();
    } catch (const db::DbError &) {
        // An edit left open by a failed edit or post is cancelled, so the table is back in browse
        // state for the next look-up.
        if (head.isOpen() && head.state() != db::TableState::Browse)
            head.cancel();
        ErrorBeepBox(Text::ChangeFailed);
        return false;
    }
    core::InfoBox(QStringLiteral("เปลี่ยนเบอร์%1สุกร: %2 เป็น: %3 เรียบร้อยแล้ว").arg(kind, oldId, id));
    return true;
}

bool DeleteAnimal(TSowData &data, bool unitOpen, const QString &id)
{
    if (!unitOpen) {
        ErrorBeepBox(Text::NoUnit);
        return false;
    }
    if (id.isEmpty())
        return false;
    const QString kind = KindWord(data.Sow().RecordKind);
    const auto sow = std::make_unique<PackedSow>();
    // -1 means the load failed; unlike the other refusals, this box has no error sound.
    if (data.LoadSow(id, true, *sow) == -1) {
        core::ErrorBox(LoadSowFailedText);
        return false;
    }
    // The lock is given back only when the load marked the record as held (EditFlag 1) and its
    // header is still found; the flag is cleared either way.
    const auto release = [&data, &sow, &id] {
        if (sow->EditFlag == 1 && locate(data, id))
            ZqUtil::UnlockCurrentRecord(data.HeadTB());
        sow->EditFlag = 0;
    };
    if (core::ConfirmOkCancelBox(
            QStringLiteral("กด OK ถ้าต้องการลบ%1เบอร์: %2 ออกจากฐานข้อมูล").arg(kind, id)) !=
        core::Answer::Ok) {
        // A cancel gives the animal back to the other workstations.
        release();
        return false;
    }
    if (!locate(data, id)) {
        release();
        ErrorBeepBox(QStringLiteral("ไม่พบ%1เบอร์: %2 ที่ต้องการลบ").arg(kind, id));
        return false;
    }
    // The lock is kept until the rows are gone: given back first, another workstation
    // could take the animal and lose what it enters.
    bool deleted = false;
    try {
        // DeleteSow returns 0 on success. Any other result, or a database error shown with its own
        // message, leaves deleted false, and the lock is given back.
        deleted = data.DeleteSow(*sow) == 0;
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
    if (!deleted) {
        release();
        return false;
    }
    core::InfoBox(QStringLiteral("ลบ%1เบอร์: %2 เรียบร้อยแล้ว").arg(kind, id));
    return true;
}

} // namespace SowTool

} // namespace farmdata
