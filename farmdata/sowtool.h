#pragma once

#include <QString>

namespace farmdata {

class TSowData;

// The work of the ear-number tool on the breeding unit its sow data module has open:
// changing an animal's ear number and deleting an animal's whole history. Widget-free: it
// asks and tells through the message service, and says which field the user must correct.
namespace SowTool {

// The field a refused change puts the focus on.
enum class Field { None, Unit, OldId, NewId };

// The kind word of the messages: "แม่" for sows (record kind 0), "พ่อ" for boars.
QString KindWord(quint8 kind);

// Checks a change of `oldId` to `newId` in the order the tool tests them and tells the
// user what is wrong; Field::None when the change may go on. The new number is taken in
// capitals without trailing blanks; a number that differs from the old one only in letter
// case is the same number.
Field CheckChange(TSowData &data, bool unitOpen, const QString &oldId, const QString &newId);

// Asks for confirmation and gives the animal `oldId` of the data module's record kind the
// ear number `newId`; its events follow it. True when it was changed (the user was told).
// A header another workstation holds, or any other failure, is reported and changes
// nothing.
bool ChangeEarNumber(TSowData &data, const QString &oldId, const QString &newId);

// Deletes the animal `id` with its events after the user confirmed. The animal's lock is
// taken first and kept until its rows are gone; a cancel gives it back. True when deleted.
bool DeleteAnimal(TSowData &data, bool unitOpen, const QString &id);

// Texts of the tool.
namespace Text {
inline const QString NoUnit = QStringLiteral("กรุณาเลือกยูนิตที่ต้องการทำงานก่อน");
inline const QString NoOldId = QStringLiteral("กรุณาเลือกเบอร์เดิมสุกรที่ต้องการเปลี่ยน");
inline const QString NoNewId = QStringLiteral("กรุณาป้อนเบอร์ใหม่ของสุกร");
inline const QString SameId = QStringLiteral("เบอร์ใหม่กับเบอร์เก่าจะเหมือนกันไม่ได้");
inline const QString ChangeFailed = QStringLiteral("พบปัญหาในการเปลี่ยนเบอร์สุกร");
} // namespace Text

} // namespace SowTool

} // namespace farmdata
