#include "stock/referencetables.h"

#include "db/errors.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmtables/farmtables.h"

#include <QDir>

#include <array>

namespace stock {

using namespace farmtables;

namespace {

struct ScaleRow {
    int code;
    const char *name;
    bool weight;
    bool pig;
    bool volume;
    double factor; // base units in one unit: kilograms for weights, litres for volumes
};

// The units of measure a new farm starts with. The base units are the kilogram and the
// litre, since mixings store kilograms that the stock as at a date adds to the standard
// totals and the withdrawal comparison shows codes 1, 5, 8 as kilograms and 3, 6 as litres.
// Codes 9 and 10 are the pig units.
constexpr std::array<ScaleRow, 10> ScaleRows{{
    {1, "กิโลกรัม", true, false, false, 1},
    {2, "ชิ้น", false, false, false, 1},
    {3, "ลิตร", false, false, true, 1},
    {4, "ถุง", false, false, false, 1},
    {5, "กรัม", true, false, false, 0.001},
    {6, "ซีซี", false, false, true, 0.001},
    {7, "โด๊ส", false, false, false, 1},
    {8, "ตัน", true, false, false, 1000},
    {9, "กก เกิน", false, true, false, 1},
    {10, "กก หมู", false, true, false, 1},
}};

struct ProductRow {
    int prodClass;
    const char *name;
    const char *unitCall;
    int scale;
};

// The semen and pig products of a new farm, one per class; the catalogue never makes them.
constexpr std::array<ProductRow, 10> ProductRows{{
    {616, "น้ำเชื้อฟาร์ม", "โด๊ส", 7},
    {617, "สุกรสาวทดแทน", "ตัว", ScaleCode::PigByHead},
    {618, "แม่สุกรคัดทิ้ง", "ตัว", ScaleCode::PigByWeight},
    {619, "พ่อพันธุ์", "ตัว", ScaleCode::PigByHead},
    {620, "พ่อสุกรคัดทิ้ง", "ตัว", ScaleCode::PigByWeight},
    {621, "ลูกสุกรหย่านม", "ตัว", ScaleCode::PigByHead},
    {622, "สุกรอนุบาล", "ตัว", ScaleCode::PigByHead},
    {623, "สุกรขุน", "ตัว", ScaleCode::PigByWeight},
    {624, "สุกรแคระแกรน", "ตัว", ScaleCode::PigByWeight},
    {625, "ซากสุกร", "ตัว", ScaleCode::PigByWeight},
}};

// Classes that cannot be bought.
bool notForPurchase(int prodClass)
{
    return prodClass == 616 || prodClass == 618 || prodClass == 620 || prodClass == 624 ||
           prodClass == 625;
}

} // namespace

bool writeStockReferenceTables(const QString &programFolder, QString &error)
{
    const QDir folder(programFolder);
    try {
        const QList<ScaleRow> scales(ScaleRows.begin(), ScaleRows.end());
        farmdata::writeTable(
            folder.filePath(File::Scale), scaleTableDef(), scales,
            [](db::Table &t, const ScaleRow &row) {
                db::Field code = t.fieldByName(fld::ScaleCode);
                code.setReadOnly(false); // the codes are fixed
                code.setAsInteger(row.code);
                t.fieldByName(fld::ScaleName).setAsString(QString::fromUtf8(row.name));
                t.fieldByName(fld::IsWeight).setAsBoolean(row.weight);
                t.fieldByName(fld::IsPig).setAsBoolean(row.pig);
                t.fieldByName(fld::IsVolume).setAsBoolean(row.volume);
                t.fieldByName(fld::StdUnit).setAsFloat(row.factor);
            });
        const QList<ProductRow> products(ProductRows.begin(), ProductRows.end());
        farmdata::writeTable(
            folder.filePath(File::Product), productTableDef(), products,
            [](db::Table &t, const ProductRow &row) {
                t.fieldByName(fld::ProdClass).setAsInteger(row.prodClass);
                t.fieldByName(fld::SubClass).setAsInteger(0);
                t.fieldByName(fld::ProdName).setAsString(QString::fromUtf8(row.name));
                t.fieldByName(fld::UnitCall).setAsString(QString::fromUtf8(row.unitCall));
                t.fieldByName(fld::StdUnit).setAsInteger(row.scale);
                t.fieldByName(fld::PriceStd).setAsBoolean(true);
                t.fieldByName(fld::CanBeBought).setAsBoolean(!notForPurchase(row.prodClass));
                t.fieldByName(fld::CanBeSold).setAsBoolean(true);
                t.fieldByName(fld::StrictUnit).setAsBoolean(false);
                t.fieldByName(fld::Deleted).setAsInteger(1);
                t.fieldByName(fld::Default).setAsInteger(1);
            });
    } catch (const db::DbError &e) {
        error = e.message();
        return false;
    }
    return true;
}

} // namespace stock
