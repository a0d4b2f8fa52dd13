/*
 * Defines the layout of each farm table: its fields with their types, sizes, labels and display
 * formats, its key and its indexes. Each definition is built from the local helpers and handed to
 * the schema registrar at the end. Several builders take a file name so that one layout serves a
 * pair or trio of tables, such as purchases and sales, payables and receivables, or issues,
 * returns and losses. Next to the layouts sit the stock-day rules: in C++ (KeepInStock, StockDay)
 * and as SQL fragments (StockDaySql, StockDayRange). The fragments reuse the key expressions of
 * the purchase table's own fields, so they match the indexes they are meant to walk.
 */
#include "farmtables/farmtables.h"

#include "db/storage.h"

#include <algorithm>
#include <array>

namespace farmtables {

namespace {

using T = db::FieldType;

// Builds every non-text field: db::makeField fills the name, type, size and label, then the
// display format is set on top. Size stays 0 unless a caller passes one, and the format stays
// empty unless given; most numeric fields here pass 0 and a shared format such as Money2.
db::FieldDef f(const QString &name, T type, const QString &label = {}, int size = 0,
               const QString &format = {})
{
    db::FieldDef def = db::makeField(name, type, size, label);
    def.displayFormat = format;
    return def;
}

// Text fields always take the Alpha type and a fixed size, and never get a display format. The
// size is the character limit that the records note beside their QString members, for example 20
// for a purchase Remark.
db::FieldDef text(const QString &name, int size, const QString &label = {})
{
    return db::makeField(name, T::Alpha, size, label);
}

// Display patterns passed to numeric fields: two, three and four digits after the point. They set
// only how a value is shown, not how it is stored.
const QString Money2 = QStringLiteral("0.00");
const QString Dec3 = QStringLiteral("0.000");
const QString Dec4 = QStringLiteral("0.0000");

// A table keyed on its first field (an auto-increment number unless told otherwise).
db::TableDef keyed(const QString &fileName, QList<db::FieldDef> fields,
                   QList<db::IndexDef> indexes = {})
{
    db::TableDef def;
    def.fileName = fileName;
    def.fields = std::move(fields);
    // A key count of 1 makes the first field of the list the key. Callers must therefore put the
    // key field first, and reordering a field list silently changes the table's key.
    def.keyFieldCount = 1;
    def.indexes = std::move(indexes);
    return def;
}

// A plain wrapper over db::makeIndex with no options. Every index here is built this way except
// the covering one from movementsByProduct.
db::IndexDef index(const QString &name, const QStringList &fields)
{
    return db::makeIndex(name, fields);
}

// A product's movements in date order: what the stock as at a date, the stock cards and the
// cost engines walk, product by product. The index carries the rows, so such a walk reads
// one product's rows together instead of their pages scattered over the whole table.
db::IndexDef movementsByProduct()
{
    // This index shares its name with the plain ProdCode-and-date indexes of the stock count and
    // formula head tables. Only the tables built through this function (issues, returns, losses,
    // mix heads, mix bodies, purchases and sales) get the covering variant.
    return db::makeIndex(ind::ProdCodeDateInd, {fld::ProdCode, fld::Date},
                         db::IndexOption::Covering);
}

// The quantities of a running stock row and of a stock count row.
QList<db::FieldDef> stockRowFields(const QString &dateLabel, const QString &unitLabel,
                                   const QString &valueUnitLabel, const QString &format)
{
    // The running stock table and the stock count table share this one column list, so their rows
    // line up field for field. Only three labels and the numeric format differ between them: the
    // running stock passes an empty format, and the count passes Money2.
    return {
        f(fld::InvNo, T::AutoInc, QStringLiteral("รหัสสต๊อค")),
        f(fld::ProdCode, T::Long, QStringLiteral("รหัสสินค้า")),
        f(fld::Date, T::Date, dateLabel),
        f(fld::ActionCode, T::Short, QStringLiteral("รหัสเหตุการณ์")),
        f(fld::TotalUnit, T::Number, unitLabel, 0, format),
        f(fld::TotalStdUnit, T::Number, QStringLiteral("จำนวนมาตรฐาน"), 0, format),
        f(fld::TotalValue, T::Number, QStringLiteral("มูลค่ารวม"), 0, format),
        f(fld::ValueUnit, T::Number, valueUnitLabel, 0, format),
        f(fld::ValueStdUnit, T::Number, QStringLiteral("ราคา/หน่วยมาตรฐาน"), 0, format),
    };
}

} // namespace

// True only for product classes 601 to 612 and for 614, 615 and 626. For example 612 and 626 are
// kept, while 613 and 600 are not. Any class outside these values, including 0, is not kept in
// stock.
bool KeepInStock(int prodClass)
{
    return (prodClass >= 601 && prodClass <= 612) || prodClass == 614 || prodClass == 615 ||
           prodClass == 626;
}

// A trade line counts in stock on the later of its order date and its receiving date. Date 100
// with receiving date 105 gives day 105. Date 100 with a zero receiving date, as on a line not yet
// received, gives day 100. StockDaySql must stay in step with this rule.
double StockDay(double date, double dateGet)
{
    return std::max(date, dateGet);
}

namespace {

// The index keys of a trade line's product, date and receiving date.
struct TradeDayKeys {
    QString product;
    QString date;
    QString received;
};
const TradeDayKeys &tradeDayKeys()
{
    // Built on first use and kept for the life of the program; the C++ static local makes that
    // first build happen once even with several threads. The expressions come from the Purchase
    // layout, and the sales table shares that layout, so the same text fits both. The field
    // lookups are dereferenced directly, so ProdCode, Date and DateGet must stay in
    // purchaseTableDef.
    static const TradeDayKeys keys = [] {
        const db::TableDef def = purchaseTableDef(File::Purchase);
        return TradeDayKeys{db::storage::keyExpression(*def.field(fld::ProdCode), false),
                            db::storage::keyExpression(*def.field(fld::Date), false),
                            db::storage::keyExpression(*def.field(fld::DateGet), false)};
    }();
    return keys;
}

} // namespace

// The SQL twin of StockDay: the larger of the date key and the receiving key. It uses the same key
// expressions the indexes were built on, so it yields the same day as StockDay for the same row.
QString StockDaySql()
{
    const TradeDayKeys &k = tradeDayKeys();
    return QStringLiteral("max(%1, %2)").arg(k.date, k.received);
}

// Splits the stock-day range into two conditions that do not overlap, each walkable on a single
// index. The lower and upper bounds are pasted into the SQL as given, so callers pass ready SQL
// values or expressions. An empty upper leaves the range open at the top. Worked example, lower 10
// included and upper 20 included: a line dated 12 and never received (day 12) falls under byDate.
// A line dated 8 and received 12 falls under byReceipt. A line dated 12 and received 25 has day
// 25, and the received bound keeps it out of both.
StockDayRanges StockDayRange(const QString &lower, bool lowerIncluded, const QString &upper,
                             bool upperIncluded)
{
    const TradeDayKeys &k = tradeDayKeys();
    // The two operators are complements at the lower bound. With lower included, byDate takes date
    // >= lower and byReceipt takes date < lower; with lower excluded, date > lower and date <=
    // lower. Every line is thus tried by exactly one half, and none is counted twice or lost.
    const QString from = lowerIncluded ? QStringLiteral(" >= ") : QStringLiteral(" > ");
    const QString before = lowerIncluded ? QStringLiteral(" < ") : QStringLiteral(" <= ");
    // The other index's key is written "+key" where it only filters: the engine then walks
    // the index of the range and no other.
    const QString dateOnly = QStringLiteral("+") + k.date;
    const QString receivedOnly = QStringLiteral("+") + k.received;
    StockDayRanges r;
    // On its own date: the date in the range, the receipt not after its end.
    r.byDate = k.date + from + lower;
    // Received or sent later: the receipt in the range, the date before it. None can be when
    // the range starts at day 0 (no count yet), before every date: a condition on the bounds
    // alone, which the engine decides once, before it walks the receipt index.
    r.byReceipt = k.received + from + lower + QStringLiteral(" and ") + dateOnly + before + lower +
                  QStringLiteral(" and ") + lower + QStringLiteral(" > 0");
    // The upper bound applies to both halves. In byDate it limits the date and also the receipt,
    // because a line received after the upper bound has its stock day there. In byReceipt the date
    // is already below the lower bound, so only the receipt needs the limit.
    if (!upper.isEmpty()) {
        const QString upTo =
            (upperIncluded ? QStringLiteral(" and %1 <= ") : QStringLiteral(" and %1 < ")) + upper;
        // upTo holds %1 as a placeholder for the key, so one text serves each column it bounds.
        // For byDate the receipt bound uses the +key form, so it filters the walk of the date
        // index without choosing another index.
        r.byDate += upTo.arg(k.date) + upTo.arg(receivedOnly);
        r.byReceipt += upTo.arg(k.received);
    }
    return r;
}

// Looks up a fixed name by feed subclass. Index 0 holds a dash and indexes 1 to 10 hold the feed
// names.
QString FeedTypeName(int subClass)
{
    static const std::array<const char *, 11> names{
        "-",
        "อาหารแม่อุ้มท้อง",
        "อาหารแม่เลี้ยงลูก",
        "อาหารเลียราง",
        "อาหารหมูอนุบาล",
        "อาหารหมูเล็ก",
        "อาหารหมูรุ่น",
        "อาหารหมูขุน",
        "อาหารพ่อพันธุ์",
        "อาหารรุ่นพันธุ์ทดแทน",
        "อาหารชนิดอื่น ๆ",
    };
    // Subclasses below 0 or above 10 give an empty string rather than reading past the array. For
    // example -1 and 11 both return {}, while 0 returns the dash.
    if (subClass < 0 || subClass >= int(names.size()))
        return {};
    // The literals are UTF-8 source text, so they are decoded as UTF-8 into the QString.
    return QString::fromUtf8(names[size_t(subClass)]);
}

// --- Products, stock and feed ---------------------------------------------------------------

db::TableDef productTableDef()
{
    // Products are keyed on the auto-increment product code, which the other tables store as a
    // Long in their ProdCode fields. The only extra index orders products by name.
    return keyed(File::Product,
                 {
                     f(fld::ProdCode, T::AutoInc, QStringLiteral("รหัสสินค้า")),
                     f(fld::ProdClass, T::Short, QStringLiteral("รหัสกลุ่มสินค้า")),
                     f(fld::SubClass, T::Short, QStringLiteral("รหัสประเภทอาหาร")),
                     text(fld::ProdName, 30, QStringLiteral("ชื่อสินค้า")),
                     text(fld::UnitCall, 10, QStringLiteral("ชื่อหน่วยเพิ่มเติม")),
                     f(fld::StdUnit, T::Long, QStringLiteral("รหัสหน่วยวัด")),
                     f(fld::PriceStd, T::Logical, QStringLiteral("ใช้ราคา/หน่วยมาตรฐาน")),
                     f(fld::RedLevel, T::Number, QStringLiteral("รดับวิกฤต")),
                     f(fld::StdPrice, T::Number, QStringLiteral("ราคามาตรฐาน")),
                     f(fld::CanBeBought, T::Logical, QStringLiteral("ซื้อได้")),
                     f(fld::CanBeSold, T::Logical, QStringLiteral("ขายได้")),
                     f(fld::StrictUnit, T::Logical, QStringLiteral("เข้มงวดหน่วยวัด")),
                     f(fld::Deleted, T::Short, QStringLiteral("ใช้/ไม่ใช้")),
                     f(fld::Default, T::Short, QStringLiteral("บันทึกระบบ")),
                 },
                 {index(ind::ProdNameInd, {fld::ProdName})});
}

db::TableDef scaleTableDef()
{
    // Units of measure keyed on their own auto-increment code. The Logical flags mark the kind of
    // unit, and StdUnit is a Number here, unlike the Long on the product.
    return keyed(File::Scale,
                 {
                     f(fld::ScaleCode, T::AutoInc),
                     text(fld::ScaleName, 10),
                     f(fld::IsWeight, T::Logical),
                     f(fld::IsPig, T::Logical),
                     f(fld::IsVolume, T::Logical),
                     f(fld::StdUnit, T::Number),
                 },
                 {index(ind::ScaleNameInd, {fld::ScaleName})});
}

db::TableDef inventorTableDef()
{
    // The running stock uses the shared stock row columns with no display format. Its product and
    // date indexes are separate, not one composite index, so each can be walked on its own.
    return keyed(File::Inventor,
                 stockRowFields(QStringLiteral("วันที่แก้ไขล่าสุด"), QStringLiteral("จำนวนเรียกขาน"),
                                QStringLiteral("ราคา/ลักษณะนาม"), QString()),
                 {index(ind::ProdCodeInd, {fld::ProdCode}), index(ind::DateInd, {fld::Date})});
}

db::TableDef checkInvTableDef()
{
    // The stock count uses the same columns shown with two decimals. It is indexed on product then
    // date in a single non-covering index.
    return keyed(File::CheckInv,
                 stockRowFields(QStringLiteral("วันแจ้งยันยอด"), QStringLiteral("จำนวนเพิ่มเติม"),
                                QStringLiteral("ราคา/จำนวนเพิ่มเติม"), Money2),
                 {index(ind::ProdCodeDateInd, {fld::ProdCode, fld::Date})});
}

db::TableDef tempInvTableDef()
{
    // Unlike the shared stock row layout, this layout also carries the product name and both unit
    // names as text beside the quantities. It therefore has its own list and is not built from
    // stockRowFields. Every numeric column shows two decimals.
    return keyed(File::TempInv,
                 {
                     f(fld::InvNo, T::AutoInc, QStringLiteral("รหัสสต๊อค")),
                     f(fld::ProdCode, T::Long, QStringLiteral("รหัสสินค้า")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่เช็คสต๊อค")),
                     f(fld::ActionCode, T::Short, QStringLiteral("รหัสระบบ")),
                     text(fld::ProdName, 20, QStringLiteral("ชื่อสินค้า")),
                     f(fld::TotalUnit, T::Number, QStringLiteral("จำนวนเพิ่มเติม"), 0, Money2),
                     text(fld::UnitCall, 10, QStringLiteral("หน่วยเพิ่มเติม")),
                     f(fld::TotalStdUnit, T::Number, QStringLiteral("จำนวนมาตรฐาน"), 0, Money2),
                     text(fld::StdUnitName, 10, QStringLiteral("หน่วยมาตรฐาน")),
                     f(fld::TotalValue, T::Number, QStringLiteral("มูลค่ารวม"), 0, Money2),
                     f(fld::ValueUnit, T::Number, QStringLiteral("ราคา/หน่วยสามัญ"), 0, Money2),
                     f(fld::ValueStdUnit, T::Number, QStringLiteral("ราคา/หน่วยมาตรฐาน"), 0, Money2),
                 },
                 {index(ind::ProdNameInd, {fld::ProdName}),
                  index(ind::ProdCodeInd, {fld::ProdCode}), index(ind::DateInd, {fld::Date})});
}

// One layout registered for three tables: issues, returns and losses. A caller changing it changes
// all three. The target-unit index lets a report read one unit's rows in date order.
db::TableDef transacTableDef(const QString &fileName)
{
    return keyed(fileName,
                 {
                     f(fld::ItemNo, T::AutoInc, QStringLiteral("รหัสเบิก")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่เบิก")),
                     f(fld::ProdCode, T::Long, QStringLiteral("รหัสสินค้า")),
                     f(fld::Amount, T::Number, QStringLiteral("จำนวนเพิ่มเติม")),
                     f(fld::PerAmount, T::Number, QStringLiteral("จำนวนมาตรฐาน")),
                     f(fld::TotalValue, T::Number, QStringLiteral("มูลค่ารวม"), 0, Money2),
                     f(fld::TargetUnit, T::Long, QStringLiteral("ชื่อยูนิตที่เบิก")),
                     f(fld::Gref, T::Long, QStringLiteral("อ้างอิงขุน")),
                 },
                 {index(ind::DateInd, {fld::Date}), movementsByProduct(),
                  index(ind::TargetUnitDateInd, {fld::TargetUnit, fld::Date})});
}

// Formula names are keyed on their own reference and tied to a product. They are indexed by name
// for lookup.
db::TableDef dietNameTableDef()
{
    return keyed(File::DietName,
                 {
                     f(fld::DietRef, T::AutoInc, QStringLiteral("รหัสอ้างอิง")),
                     text(fld::DietName, 30, QStringLiteral("ชื่อสูตรอาหาร")),
                     f(fld::ProdCode, T::Long, QStringLiteral("รหัสชื่ออาหาร")),
                 },
                 {index(ind::DietNameInd, {fld::DietName})});
}

db::TableDef dietHeadTableDef()
{
    // A formula head belongs to a product from a date onward. The product-and-date index lets a
    // reader find the head that applies on a given day. Deleted holds a short flag rather than
    // removing the row.
    return keyed(File::DietHead,
                 {
                     f(fld::DietNo, T::AutoInc, QStringLiteral("รหัสสูตรอาหาร")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่ใช้สูตร")),
                     f(fld::ProdCode, T::Long, QStringLiteral("รหัสชื่ออาหาร")),
                     f(fld::Deleted, T::Short, QStringLiteral("ใช้/ไม่ใช้")),
                 },
                 {index(ind::ProdCodeDateInd, {fld::ProdCode, fld::Date})});
}

db::TableDef dietBodyTableDef()
{
    // The ingredient lines of a formula point to their head through DietNo, which is indexed so
    // one formula's lines can be read together. The percentage in the formula is shown with four
    // decimals.
    return keyed(File::DietBody,
                 {
                     f(fld::BodyNo, T::AutoInc, QStringLiteral("รหัสอ้างอิง")),
                     f(fld::DietNo, T::Long, QStringLiteral("รหัสสูตรอาหาร")),
                     f(fld::ProdCode, T::Long, QStringLiteral("รหัสวัตถุดิบ")),
                     f(fld::PercInDiet, T::Number, QStringLiteral("%ในสูตร"), 0, Dec4),
                 },
                 {index(ind::DietNoInd, {fld::DietNo})});
}

db::TableDef mixHeadTableDef()
{
    // One mixing per row: the unit, the day, the product made, the amount and value with three
    // decimals, and the formula used. It is indexed by date and by the covering product walk.
    return keyed(File::MixHead,
                 {
                     f(fld::HeadRef, T::AutoInc),
                     f(fld::UnitNumber, T::Long),
                     f(fld::Date, T::Date),
                     f(fld::ProdCode, T::Long),
                     f(fld::Amount, T::Number, QStringLiteral("จำนวนผสม(กก)"), 0, Dec3),
                     f(fld::TotalValue, T::Number, QStringLiteral("มูลค่ารวม (บาท)"), 0, Dec3),
                     f(fld::DietNo, T::Long, QStringLiteral("อ้างอิงสูตร")),
                 },
                 {index(ind::DateInd, {fld::Date}), movementsByProduct()});
}

db::TableDef mixBodyTableDef()
{
    // The ingredients used in a mixing point to their head through HeadRef. Each line repeats the
    // date, so the covering product-and-date index can place it without reading the head.
    return keyed(File::MixBody,
                 {
                     f(fld::BodyRef, T::AutoInc, QStringLiteral("รหัสอ้างอิง")),
                     f(fld::HeadRef, T::Long, QStringLiteral("รหัสผสม")),
                     f(fld::ProdCode, T::Long, QStringLiteral("รหัสวัตถุดิบ")),
                     f(fld::Amount, T::Number, QStringLiteral("จำนวนวัตถุดิบ(กก)"), 0, Dec4),
                     f(fld::TotalValue, T::Number, QStringLiteral("มูลค่าวัตถุดิบ"), 0, Money2),
                     f(fld::Date, T::Date),
                 },
                 {index(ind::HeadRefInd, {fld::HeadRef}), movementsByProduct()});
}

db::TableDef showMixTableDef()
{
    // Built without keyed, so it has no key field count and no indexes. Its four columns are the
    // product and the amounts and values used and left.
    db::TableDef def;
    def.fileName = File::ShowMix;
    def.fields = {
        f(fld::ProdCode, T::Long),
        f(fld::AmountUsed, T::Number, QStringLiteral("วัตถุดิบทีใช้ (กก)"), 0, Dec4),
        f(fld::ValueUsed, T::Number, QStringLiteral("มูลค่าที่ใช้ไป"), 0, Money2),
        f(fld::AmountLeft, T::Number, QStringLiteral("วัตถุดิบคงเหลือ (กก)"), 0, Dec4),
    };
    return def;
}

// --- Trading and money ------------------------------------------------------------------------

db::TableDef purchaseTableDef(const QString &fileName)
{
    // One layout for both purchases and sales, registered under two file names. The key is the
    // auto-increment line number. EndInUnit with the date lets a report read the lines delivered
    // to one unit in date order.
    return keyed(fileName,
                 {
                     f(fld::PurchaseNo, T::AutoInc, QStringLiteral("รหัสซื้อ")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่สั่งซื้อ")),
                     f(fld::ProdCode, T::Long, QStringLiteral("รหัสสินค้า")),
                     f(fld::Amount, T::Number, QStringLiteral("จำนวนเพิ่มเติม"), 0, Money2),
                     f(fld::PerAmount, T::Number, QStringLiteral("จำนวนมาตรฐาน"), 0, Money2),
                     f(fld::Paid, T::Logical, QStringLiteral("จ่ายแล้ว")),
                     f(fld::GoInvt, T::Logical, QStringLiteral("เก็บเข้าสต๊อค")),
                     f(fld::TotalValue, T::Number, QStringLiteral("มูลค่ารวม"), 0, Money2),
                     f(fld::CreditTerm, T::Short, QStringLiteral("เครดิต (วัน)")),
                     f(fld::DaysToGet, T::Short, QStringLiteral("รับของภายใน (วัน)")),
                     f(fld::GetGoody, T::Logical, QStringLiteral("รับของแล้ว")),
                     f(fld::DateGet, T::Date, QStringLiteral("วันที่รับของ")),
                     f(fld::EndInUnit, T::Long, QStringLiteral("นำส่งยูนิตชื่อ")),
                     f(fld::PayNo, T::Long, QStringLiteral("รหัสจ่าย")),
                     f(fld::ProcStatus, T::Short, QStringLiteral("บันทึกระบบ")),
                     text(fld::Remark, 20, QStringLiteral("ซื้อจาก")),
                     f(fld::ValueDrawn, T::Number, QStringLiteral("มูลค่าสต๊อค")),
                     f(fld::FromRef, T::Long, QStringLiteral("อ้างอิงต้นทาง")),
                     f(fld::BillNo, T::Long, QStringLiteral("อ้างอิงบิล")),
                     f(fld::GetNo, T::Long, QStringLiteral("อ้างอิงใบรับของ")),
                     f(fld::Gref, T::Long, QStringLiteral("อ้างอิงขุน")),
                 },
                 {index(ind::DateInd, {fld::Date}), movementsByProduct(),
                  index(ind::EndInUnitDateInd, {fld::EndInUnit, fld::Date}),
                  // The lines received or sent after their date, by that day: the stock
                  // reads a product's lines by the day they moved stock through both indexes.
                  index(ind::ProdCodeDateGetInd, {fld::ProdCode, fld::DateGet, fld::Date})});
}

db::TableDef payTableDef(const QString &fileName)
{
    // Shared by payables and receivables. The key is the payment number; PurchaseNo and PayDataNo
    // are plain Longs linking to a trade line and to cheque data. The only index orders rows by
    // their end date.
    return keyed(fileName,
                 {
                     f(fld::PayNo, T::AutoInc, QStringLiteral("รหัสจ่าย")),
                     f(fld::Date, T::Date, QStringLiteral("วันเริ่มต้น")),
                     f(fld::End, T::Date, QStringLiteral("วันสิ้นสุด")),
                     f(fld::PayClass, T::Short, QStringLiteral("จ่ายในหมวด")),
                     f(fld::PayType, T::Short, QStringLiteral("รูปแบบการจ่ายเงิน")),
                     text(fld::PayTo, 30, QStringLiteral("ข้อมูลการจ่าย")),
                     f(fld::Amount, T::Number, QStringLiteral("จำนวน(฿)"), 0, Money2),
                     f(fld::PurchaseNo, T::Long, QStringLiteral("รหัสซื้อ")),
                     f(fld::PayDataNo, T::Long, QStringLiteral("รหัสข้อมูลจ่าย")),
                     f(fld::CauseUnit, T::Long),
                 },
                 {index(ind::EndInd, {fld::End})});
}

db::TableDef payDataTableDef(const QString &fileName)
{
    // Cheque details for payments and for receipts, keyed on their own number. They carry PayNo
    // back to the payment. No secondary index is defined.
    return keyed(fileName, {
                               f(fld::PayDataNo, T::AutoInc, QStringLiteral("รหัสข้อมูลจ่าย")),
                               text(fld::Banking, 30, QStringLiteral("ชื่อธนาคาร")),
                               f(fld::CheckDate, T::Date, QStringLiteral("เช็คลงวันที่")),
                               text(fld::CheckNo, 10, QStringLiteral("หมายเลขเช็ค")),
                               f(fld::Cross, T::Logical, QStringLiteral("ขีดคร่อมผู้ถือ")),
                               f(fld::PayYee, T::Logical, QStringLiteral("ขีดคร่อมเช็ค")),
                               f(fld::PayNo, T::Long, QStringLiteral("รหัสจ่าย")),
                           });
}

db::TableDef billTableDef(const QString &fileName)
{
    // Keyed on the purchase number as a plain Long rather than an auto-increment, so the caller
    // supplies the key from the trade line the bill belongs to. Bill number and reference are
    // 12-character texts.
    return keyed(fileName, {
                               f(fld::PurchaseNo, T::Long, QStringLiteral("รหัสซื้อ")),
                               f(fld::Date, T::Date, QStringLiteral("ใบเสร็จลงวันที่")),
                               text(fld::BillNo, 12, QStringLiteral("ใบเสร็จเลขที่")),
                               text(fld::BillRef, 12, QStringLiteral("อ้างอิงใบเสร็จ")),
                               f(fld::TotalValue, T::Number, QStringLiteral("มูลค่ารวม")),
                               f(fld::ProdCode, T::Long, QStringLiteral("รหัสสินค้า")),
                           });
}

db::TableDef invoiceTableDef(const QString &fileName)
{
    // Delivery notes follow the bill layout: keyed on the caller's purchase number, with the
    // note's amounts beside its total value.
    return keyed(fileName, {
                               f(fld::PurchaseNo, T::Long, QStringLiteral("รหัสซื้อ")),
                               f(fld::Date, T::Date, QStringLiteral("ใบส่งของลงวันที่")),
                               text(fld::InvoiceNo, 12, QStringLiteral("ใบส่งของเลขที่")),
                               text(fld::InvoiceRef, 12, QStringLiteral("อ้างอิงใบส่งของ")),
                               f(fld::Amount, T::Number, QStringLiteral("จำนวนเพิ่มเติม")),
                               f(fld::PerAmount, T::Number, QStringLiteral("จำนวนมาตรฐาน")),
                               f(fld::TotalValue, T::Number, QStringLiteral("มูลค่ารวม")),
                               f(fld::ProdCode, T::Long, QStringLiteral("รหัสสินค้า")),
                           });
}

db::TableDef clientsTableDef()
{
    // Trading partners keyed on an auto-increment reference. Every text column has 20 characters
    // except the zip code with 7. The four indexes let a search start from the agency, first name,
    // last name or telephone.
    return keyed(File::Clients,
                 {
                     f(fld::RefNo, T::AutoInc, QStringLiteral("อ้างอิง")),
                     text(fld::AgencyName, 20, QStringLiteral("คู่ค้า")),
                     text(fld::ContactName, 20, QStringLiteral("ชื่อ")),
                     text(fld::ContactLastName, 20, QStringLiteral("นามสกุล")),
                     text(fld::Street, 20, QStringLiteral("เลขที่/ถนน")),
                     text(fld::County, 20, QStringLiteral("ตำบล")),
                     text(fld::District, 20, QStringLiteral("อำเภอ")),
                     text(fld::Province, 20, QStringLiteral("จังหวัด")),
                     text(fld::ZipCode, 7, QStringLiteral("รหัสไปรษณีย์")),
                     text(fld::Country, 20, QStringLiteral("ประเทศ")),
                     text(fld::Telephone, 20, QStringLiteral("โทรศัพท์")),
                     text(fld::TeleFax, 20, QStringLiteral("แฟกซ์")),
                     f(fld::ClientType, T::Short, QStringLiteral("ประเภทคู่ค้า")),
                 },
                 {index(ind::AgencyNameInd, {fld::AgencyName}),
                  index(ind::ContactNameInd, {fld::ContactName}),
                  index(ind::ContactLastNameInd, {fld::ContactLastName}),
                  index(ind::TelephoneInd, {fld::Telephone})});
}

// --- Pig stock, prices and tests --------------------------------------------------------------

db::TableDef pigPriceTableDef()
{
    // A price row is set for a product from a date onward. The product-and-date index lets the
    // price in force on a day be found by reading a product's rows in date order.
    return keyed(File::PigPrice,
                 {
                     f(fld::PriceNo, T::AutoInc, QStringLiteral("รหัสอ้างอิง")),
                     f(fld::ProdCode, T::Long, QStringLiteral("รหัสสินค้า")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่ลงราคา")),
                     f(fld::StdAmount, T::Number, QStringLiteral("นน.ที่กำหนด")),
                     f(fld::AmountPrice, T::Number, QStringLiteral("ราคา:นน.กำหนด")),
                     f(fld::PerAmountPrice, T::Number, QStringLiteral("ราคา/กก (ราคา/กก เกิน)")),
                 },
                 {index(ind::ProdCodeDateInd, {fld::ProdCode, fld::Date})});
}

db::TableDef showPriceTableDef()
{
    // A display table with no key and no indexes. It takes its numeric columns from the pig price
    // layout but puts a 30-character pig name in place of the product code.
    db::TableDef def;
    def.fileName = File::ShowPrice;
    def.fields = {
        text(fld::PigName, 30, QStringLiteral("ชนิดของสุกร")),
        f(fld::StdAmount, T::Number, QStringLiteral("นน.ที่กำหนด"), 0, Money2),
        f(fld::AmountPrice, T::Number, QStringLiteral("ราคา:นน.กำหนด"), 0, Money2),
        f(fld::PerAmountPrice, T::Number, QStringLiteral("ราคา/กก(ราคา/กก เกิน)"), 0, Money2),
    };
    return def;
}

db::TableDef sendProdTableDef()
{
    // A produce transfer records both the sending and the receiving unit. Each has its own
    // unit-and-date index, so either side's movements can be read in date order.
    return keyed(File::SendProd,
                 {
                     f(fld::SendNo, T::AutoInc, QStringLiteral("รหัสอ้างอิง")),
                     f(fld::SendUnit, T::Long, QStringLiteral("ยูนิตส่งผลผลิต")),
                     f(fld::ProdCode, T::Long, QStringLiteral("รหัสผลผลิต")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่ส่ง")),
                     f(fld::Amount, T::Number, QStringLiteral("จำนวนสามัญ")),
                     f(fld::PerAmount, T::Number, QStringLiteral("จำนวนมาตรฐาน")),
                     f(fld::GetUnit, T::Long, QStringLiteral("ยูนิตรับผลผลิต")),
                     f(fld::Value, T::Number, QStringLiteral("มูลค่า")),
                     f(fld::SGref, T::Long, QStringLiteral("อ้างอิงส่ง")),
                     f(fld::RGref, T::Long, QStringLiteral("อ้างอิงรับ")),
                 },
                 {index(ind::DateInd, {fld::Date}),
                  index(ind::SendUnitDateInd, {fld::SendUnit, fld::Date}),
                  index(ind::GetUnitDateInd, {fld::GetUnit, fld::Date})});
}

db::TableDef runPigInvTableDef()
{
    // Pig in/outs of one unit on one day, one Short pair per pig group, with the total weight
    // shown with two decimals. They are indexed by unit then date.
    return keyed(File::RunPigInv,
                 {
                     f(fld::PigInvNo, T::AutoInc, QStringLiteral("รหัสอ้างอิง")),
                     f(fld::UnitNumber, T::Long, QStringLiteral("อ้างอิงยูนิต")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่")),
                     f(fld::SowIn, T::Short, QStringLiteral("แม่พันธุ์เข้า")),
                     f(fld::SowOut, T::Short, QStringLiteral("แม่พันธุ์ออก")),
                     f(fld::BoarIn, T::Short, QStringLiteral("พ่อพันธุ์เข้า")),
                     f(fld::BoarOut, T::Short, QStringLiteral("พ่อพันธุ์ออก")),
                     f(fld::SucklingIn, T::Short, QStringLiteral("สุกรดูดนมเข้า")),
                     f(fld::SucklingOut, T::Short, QStringLiteral("สุกรดูดนมออก")),
                     f(fld::NurseryIn, T::Short, QStringLiteral("สุกรอนุบาลเข้า")),
                     f(fld::NurseryOut, T::Short, QStringLiteral("สุกรอนุบาลออก")),
                     f(fld::FinisherIn, T::Short, QStringLiteral("สุกรขุนเข้า")),
                     f(fld::FinisherOut, T::Short, QStringLiteral("สุกรขุนออก")),
                     f(fld::GiltIn, T::Short, QStringLiteral("สุกรทดแทนเข้า")),
                     f(fld::GiltOut, T::Short, QStringLiteral("สุกรทดแทนออก")),
                     f(fld::TotalWeight, T::Number, QStringLiteral("นน.รวม(กก)"), 0, Money2),
                 },
                 {index(ind::UnitNumberDateInd, {fld::UnitNumber, fld::Date})});
}

db::TableDef pigCountTableDef(const QString &fileName)
{
    // One layout for the pig count table and its display copy, keyed on an auto-increment number.
    // Each pig group is a Long count, read by unit and date.
    return keyed(fileName,
                 {
                     f(fld::PigInvNo, T::AutoInc, QStringLiteral("รหัสอ้างอิง")),
                     f(fld::UnitNumber, T::Long, QStringLiteral("อ้างอิงยูนิต")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่")),
                     f(fld::Sow, T::Long, QStringLiteral("แม่พันธุ์")),
                     f(fld::Boar, T::Long, QStringLiteral("พ่อพันธุ์")),
                     f(fld::Suckling, T::Long, QStringLiteral("หมูดูดนม")),
                     f(fld::Nursery, T::Long, QStringLiteral("หมูอนุบาล")),
                     f(fld::Finisher, T::Long, QStringLiteral("หมูขุน")),
                     f(fld::Gilt, T::Long, QStringLiteral("แม่ทดแทน")),
                 },
                 {index(ind::UnitNumberDateInd, {fld::UnitNumber, fld::Date})});
}

db::TableDef movePigTableDef()
{
    // A move carries both units. Three indexes let moves be read by date alone, or by the leaving
    // or the receiving unit in date order.
    return keyed(File::MovePig,
                 {
                     f(fld::RefNo, T::AutoInc, QStringLiteral("อ้างอิง")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่ย้าย")),
                     f(fld::FromUnit, T::Long, QStringLiteral("จากยูนิต")),
                     f(fld::Sow, T::Long, QStringLiteral("แม่พันธุ์")),
                     f(fld::Boar, T::Long, QStringLiteral("พ่อพันธุ์")),
                     f(fld::Suckling, T::Long, QStringLiteral("ลูกดูดนม")),
                     f(fld::Nursery, T::Long, QStringLiteral("อนุบาล")),
                     f(fld::Finisher, T::Long, QStringLiteral("ขุน")),
                     f(fld::Gilt, T::Long, QStringLiteral("สุกรสาว")),
                     f(fld::ToUnit, T::Long, QStringLiteral("ไปยูนิต")),
                     f(fld::TotalWeight, T::Number, QStringLiteral("นน.รวม(กก)"), 0, Money2),
                 },
                 {index(ind::DateInd, {fld::Date}),
                  index(ind::FromUnitDateInd, {fld::FromUnit, fld::Date}),
                  index(ind::ToUnitDateInd, {fld::ToUnit, fld::Date})});
}

db::TableDef testWtTableDef()
{
    // Weight tests keyed on their own reference. The pig number is a Short here, while the carcass
    // test below uses a Long.
    return keyed(File::TestWt,
                 {
                     f(fld::TestRef, T::AutoInc, QStringLiteral("อ้างอิงทดสอบ")),
                     f(fld::UnitNumber, T::Long, QStringLiteral("ชื่อยูนิต")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่")),
                     f(fld::Number, T::Short, QStringLiteral("จำนวนหมู")),
                     f(fld::AveAge, T::Number, QStringLiteral("อายุเฉลี่ย"), 0, Dec3),
                     f(fld::AveWt, T::Number, QStringLiteral("นน.เฉลี่ย (กก)"), 0, Dec3),
                 },
                 {index(ind::UnitNumberDateInd, {fld::UnitNumber, fld::Date})});
}

db::TableDef testP2TableDef()
{
    // Carcass tests keyed on their own reference, with three-decimal averages, read by unit and
    // date.
    return keyed(File::TestP2,
                 {
                     f(fld::TestRef, T::AutoInc, QStringLiteral("อ้างอิงทดสอบ")),
                     f(fld::UnitNumber, T::Long, QStringLiteral("ชื่อยูนิต")),
                     f(fld::Date, T::Date, QStringLiteral("วันที่ทดสอบ")),
                     f(fld::Number, T::Long, QStringLiteral("จำนวนหมู")),
                     f(fld::AveWt, T::Number, QStringLiteral("นน.เฉลี่ย"), 0, Dec3),
                     f(fld::Carcus, T::Number, QStringLiteral("% ซาก"), 0, Dec3),
                     f(fld::P2backFat, T::Number, QStringLiteral("ความหนา P2 (มม)"), 0, Dec3),
                 },
                 {index(ind::UnitNumberDateInd, {fld::UnitNumber, fld::Date})});
}

db::TableDef growViewTableDef()
{
    // One digit after the point, used by the average weights, days, pig counts and daily gain
    // below.
    const QString dec1 = QStringLiteral("0.0");
    // A unit's groups in the order of their open dates; the other indexes order the
    // performance copy by one figure each.
    return keyed(File::GrowView,
                 {
                     f(fld::RefNo, T::AutoInc),
                     f(fld::UnitNumber, T::Long),
                     f(fld::GroupNo, T::Short),
                     f(fld::BeginDate, T::Date),
                     f(fld::EndDate, T::Date),
                     f(fld::AgeIn, T::Number, {}, 0, Money2),
                     f(fld::PigsIn, T::Long),
                     f(fld::PigsOut, T::Long),
                     f(fld::AveWtIn, T::Number, {}, 0, dec1),
                     f(fld::AveWtOut, T::Number, {}, 0, dec1),
                     f(fld::AveDays, T::Number, {}, 0, dec1),
                     f(fld::AvePigs, T::Number, {}, 0, dec1),
                     f(fld::FeedIntake, T::Number, {}, 0, Money2),
                     f(fld::Mortality, T::Number, {}, 0, Money2),
                     f(fld::Premarket, T::Number, {}, 0, Money2),
                     f(fld::Adg, T::Number, {}, 0, dec1),
                     f(fld::Fcr, T::Number, {}, 0, Money2),
                     f(fld::Fcg, T::Number, {}, 0, Money2),
                     text(fld::PerfType, 8),
                     f(fld::UType, T::Short),
                     f(fld::Calculated, T::Logical),
                 },
                 {index(ind::StandardInd, {fld::UnitNumber, fld::BeginDate}),
                  index(ind::AdgInd, {fld::Adg}), index(ind::FcrInd, {fld::Fcr}),
                  index(ind::FcgInd, {fld::Fcg}), index(ind::BegDateInd, {fld::BeginDate}),
                  index(ind::EndDateInd, {fld::EndDate}), index(ind::UTypeInd, {fld::UType}),
                  index(ind::PerfTypeInd, {fld::PerfType})});
}

db::TableDef trackTableDef()
{
    // An action log with no key field count, ordered by date then time. Two rows at the same
    // moment are allowed by the layout as written.
    db::TableDef def;
    def.fileName = File::TrackTB;
    def.fields = {
        f(fld::Date, T::Date),    f(fld::Time, T::Time),    text(fld::TabName, 20),
        f(fld::TrackNo, T::Long), f(fld::Action, T::Short), text(fld::UserName, 20),
    };
    def.indexes = {index(ind::StandardInd, {fld::Date, fld::Time})};
    return def;
}

db::TableDef bankHeadTableDef(const QString &fileName)
{
    // The file name picks the key column: only a case-insensitive match with the loan head name
    // gives DebitNo, and any other name gives CreditNo. The head and body builders decide this the
    // same way, so the pairs stay linked.
    const bool loans = fileName.compare(File::DebitHead, Qt::CaseInsensitive) == 0;
    return keyed(
        fileName,
        {
            f(loans ? fld::DebitNo : fld::CreditNo, T::AutoInc, QStringLiteral("รหัสอ้างอิง")),
            text(fld::Name, 30, QStringLiteral("ชื่อบัญชี")),
            text(fld::AccountNo, 12, QStringLiteral("หมายเลขบัญชี")),
            f(fld::Kind, T::Short, QStringLiteral("ประเภท")),
            f(fld::Term, T::Short, QStringLiteral("ระยะเวลา")),
            f(fld::ExtraInteger, T::Long),
            f(fld::ExtraReal, T::Number),
        },
        {index(ind::NameInd, {fld::Name})});
}

db::TableDef bankBodyTableDef(const QString &fileName)
{
    // The same name test as the head builder picks the column that links a balance row to its
    // account. It also picks the name of the account-and-date index, so both follow the table.
    const bool loans = fileName.compare(File::DebitBody, Qt::CaseInsensitive) == 0;
    const QString account = loans ? fld::DebitNo : fld::CreditNo;
    db::TableDef def;
    def.fileName = fileName;
    def.fields = {
        f(fld::RefNo, T::AutoInc),
        f(account, T::Long),
        f(fld::Date, T::Date, QStringLiteral("วันที่")),
        f(fld::Amount, T::Number,
          loans ? QStringLiteral("ยอคคงเหลือ") : QStringLiteral("ยอดคงเหลือ")),
    };
    // The key count is set directly instead of through keyed, but with the same effect: RefNo, the
    // first field, is the key.
    def.keyFieldCount = 1;
    def.indexes = {index(loans ? ind::DebitNoDateInd : ind::CreditNoDateInd, {account, fld::Date})};
    return def;
}

// --- Work tables of the reports --------------------------------------------------------------

QString File::NullTemplate(const QString &fileName)
{
    // The empty template of a work table is named with a Null prefix; for example the name X gives
    // NullX. The registrar uses this to define the templates kept in the program folder.
    return QStringLiteral("Null") + fileName;
}

db::TableDef stockCardHeadTableDef(const QString &fileName)
{
    // Called both with no argument, for the work copy, and with a Null template name. Its one row
    // per product is keyed on the product code as a plain Long copied in by the caller.
    return keyed(fileName, {
                               f(fld::ProdCode, T::Long),
                               text(fld::ProdName, 30),
                               text(fld::ScaleName, 10),
                               f(fld::IsWeight, T::Logical),
                               f(fld::IsVolume, T::Logical),
                               f(fld::StdUnit, T::Number),
                           });
}

db::TableDef stockCardBodyTableDef(const QString &fileName)
{
    // No key: a product may have several lines of one kind on one day.
    db::TableDef def;
    def.fileName = fileName;
    def.fields = {
        f(fld::ProdCode, T::Long),    f(fld::Date, T::Date),         f(fld::Event, T::Short),
        f(fld::Amount, T::Number),    f(fld::TotalValue, T::Number), f(fld::ValueDrawn, T::Number),
        f(fld::GetGoody, T::Logical), f(fld::GoInvt, T::Logical),    f(fld::TargetUnit, T::Long),
    };
    // The stock card lines are read per product in date order, and within a day by event. Rows of
    // one kind on one day sit next to each other.
    def.indexes = {index(ind::ProdCodeDateEventInd, {fld::ProdCode, fld::Date, fld::Event})};
    return def;
}

db::TableDef feedMixTableDef(const QString &fileName)
{
    db::TableDef def;
    def.fileName = fileName;
    def.fields = {
        f(fld::ProdType, T::Short), f(fld::ProdCode, T::Long),     f(fld::Group, T::Long),
        f(fld::Amount, T::Number),  f(fld::TotalValue, T::Number),
    };
    // The first three fields, product type, product code and group, form the key together. One
    // product may appear once in each group.
    def.keyFieldCount = 3;
    return def;
}

// --- Registration -----------------------------------------------------------------------------

const db::SchemaRegistrar registrar{
    {.define = productTableDef},
    {.define = scaleTableDef},
    {.define = inventorTableDef},
    {.define = checkInvTableDef},
    {.define = tempInvTableDef},
    {.define = [] { return transacTableDef(File::TranSac); }},
    {.define = [] { return transacTableDef(File::Return); }},
    {.define = [] { return transacTableDef(File::Lost); }},
    {.define = dietNameTableDef},
    {.define = dietHeadTableDef},
    {.define = dietBodyTableDef},
    {.define = mixHeadTableDef},
    {.define = mixBodyTableDef},
    {.define = showMixTableDef},
    {.define = [] { return purchaseTableDef(File::Purchase); }},
    {.define = [] { return purchaseTableDef(File::Sold); }},
    {.define = [] { return payTableDef(File::Payable); }},
    {.define = [] { return payTableDef(File::Recvable); }},
    {.define = [] { return payDataTableDef(File::PayData); }},
    {.define = [] { return payDataTableDef(File::RecvData); }},
    {.define = [] { return billTableDef(File::PBill); }},
    {.define = [] { return billTableDef(File::SBill); }},
    {.define = [] { return invoiceTableDef(File::PInvoice); }},
    {.define = [] { return invoiceTableDef(File::SInvoice); }},
    {.define = clientsTableDef},
    {.define = pigPriceTableDef},
    {.define = showPriceTableDef},
    {.define = sendProdTableDef},
    {.define = runPigInvTableDef},
    {.define = [] { return pigCountTableDef(File::CheckPigInv); }},
    {.define = [] { return pigCountTableDef(File::ShowPigInv); }},
    {.define = movePigTableDef},
    {.define = testWtTableDef},
    {.define = testP2TableDef},
    {.define = growViewTableDef},
    {.define = trackTableDef},
    {.define = [] { return bankHeadTableDef(File::CreditHead); }},
    {.define = [] { return bankBodyTableDef(File::CreditBody); }},
    {.define = [] { return bankHeadTableDef(File::DebitHead); }},
    {.define = [] { return bankBodyTableDef(File::DebitBody); }},
    // The report work tables live in the private work folder; the program folder holds
    // their empty templates only.
    {.define = [] { return stockCardHeadTableDef(); }, .programTemplate = false},
    {.define = [] { return stockCardBodyTableDef(); }, .programTemplate = false},
    {.define = [] { return feedMixTableDef(); }, .programTemplate = false},
    {.define = [] { return stockCardHeadTableDef(File::NullTemplate(File::StockCardHead)); }},
    {.define = [] { return stockCardBodyTableDef(File::NullTemplate(File::StockCardBody)); }},
    {.define = [] { return feedMixTableDef(File::NullTemplate(File::FeedMix)); }},
};

} // namespace farmtables
