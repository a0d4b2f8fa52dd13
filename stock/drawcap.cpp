/*
 * Works out what a typed draw value is stored at, with the price per shown unit, and words the
 * question and the refusal a screen shows when the stock would store less. TypedDrawCap gets the
 * storable value from TInvData and MakeDrawCap derives the price; both texts open with the same
 * wording of those figures.
 */
#include "stock/drawcap.h"

#include "core/numformat.h"
#include "stock/invdata.h"

#include <cmath>

namespace stock {

namespace {

QString baht(double value)
{
    return core::FormatFloat(QStringLiteral("#,##0.00"), value);
}

// What the question and the refusal both say.
QString cappedDrawText(const DrawCap &cap)
{
    // A blank unit falls back to a general unit word.
    const QString unit = cap.unit.trimmed().isEmpty() ? QStringLiteral("หน่วย") : cap.unit.trimmed();
    return QStringLiteral("มูลค่าของ %1 ที่ป้อนไว้ %2 บาท\nคิดเป็นราคาสูงกว่าราคาสูงสุดที่เคยรับเข้าสต๊อค "
                          "%3 บาทต่อ%4\nจึงบันทึกได้ไม่เกิน %5 บาท")
        .arg(cap.product.trimmed(), baht(cap.typed), baht(cap.price), unit, baht(cap.storable));
}

} // namespace

bool DrawCap::StoredAsTyped(double typed, double stored)
{
    // For example, typed 100.00 and stored 99.996 differ by 0.004 and read as typed, while stored
    // 99.99 differs by 0.01 and counts as capped.
    return std::fabs(typed - stored) < 0.005;
}

DrawCap MakeDrawCap(const QString &product, const QString &unit, double shownAmount, double typed,
                    double storable)
{
    DrawCap cap;
    cap.product = product;
    cap.unit = unit;
    cap.typed = typed;
    cap.storable = storable;
    // For example, 450 storable over 30 shown units gives 15 per unit; when the shown amount is
    // not positive, the price is 0.
    cap.price = shownAmount > 0 ? storable / shownAmount : 0;
    return cap;
}

DrawCap TypedDrawCap(TInvData &data, const TProductRec &product, double stdAmount,
                     double shownAmount, const QString &unit, double value)
{
    // A zero or negative amount or value skips the lookup and is stored as typed, so it is never
    // capped.
    const double storable =
        stdAmount > 0 && value > 0 ? data.StoredDrawValue(product, stdAmount, value) : value;
    return MakeDrawCap(product.ProdName, unit, shownAmount, value, storable);
}

QString CappedDrawQuestion(const DrawCap &cap)
{
    return cappedDrawText(cap) +
           QStringLiteral("\nบันทึกเป็น %1 บาท ใช่หรือไม่ ? (ไม่ใช่: กลับไปแก้มูลค่าที่ป้อน)")
               .arg(baht(cap.storable));
}

QString CappedDrawRefusal(const DrawCap &cap)
{
    return cappedDrawText(cap) + QStringLiteral("\nรายการนี้ยังไม่ได้บันทึก กรุณาตรวจมูลค่าแล้วบันทึกใหม่ครับ !");
}

} // namespace stock
