/*
 * Keeps the product catalogue held by TInvData: it checks, adds, updates, renames, marks deleted
 * and restores product records, and steers the product table for each screen page and search. All
 * methods share the product table's index, filter and cursor. ShowPage, OrderByName, FilterClass
 * and ResetTable set that state, and FindCode, FindName, FindProduct and CurrentRow then work
 * within it. Open must come first, because every table method does nothing when the product file
 * is closed. Rename switches the filter off for its duplicate test and puts the caller's filter
 * back afterwards.
 */
#include "stock/catalogue.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/picklists.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"

namespace stock {

using namespace farmtables;

namespace CatalogueRule {

// Classes 610 and 615 count as feed here. CanSave requires a SubClass of 1 to FeedTypes for them,
// and ApplyClass gives them one.
bool IsFeedClass(int prodClass)
{
    return prodClass == 610 || prodClass == 615;
}

// ApplyClass only ever clears CanBeBought for these classes and never sets it back. A record moved
// from 615 to another class keeps CanBeBought false until the caller changes it.
bool CannotBeBought(int prodClass)
{
    switch (prodClass) {
    case 615:
    case 616:
    case 618:
    case 620:
    case 624:
    case 625:
    case 626:
    case 627:
        return true;
    default:
        return false;
    }
}

// Both ends are included. The result sets UnitCall in ApplyClass and limits which scales
// StandardUnit accepts.
bool IsPigClass(int prodClass)
{
    return prodClass >= ProductClass::FirstPig && prodClass <= ProductClass::LastPig;
}

// Classes Semen through LastPig, both ends included, are rejected by CanSave and hidden by
// AddEditFilter.
bool NeverSavedHere(int prodClass)
{
    return prodClass >= ProductClass::Semen && prodClass <= ProductClass::LastPig;
}

} // namespace CatalogueRule

namespace {

// Save and Rename trim names and then cut them to this many characters.
constexpr int ProdNameWidth = 30;
// Feed sub-classes run from 1 to 9. ApplyClass maps picker indexes 0 to 8 onto them.
constexpr int FeedTypes = 9;

bool isPigScale(int scaleCode)
{
    return scaleCode == ScaleCode::PigByHead || scaleCode == ScaleCode::PigByWeight;
}

} // namespace

// Only a reference is kept, so `data` must outlive the catalogue.
TProductCatalogue::TProductCatalogue(TInvData &data) : m_data(data) {}

// The result of opening the file is returned, but the AddEdit page is shown either way. ShowPage
// does nothing if the open failed.
bool TProductCatalogue::Open()
{
    const bool open = m_data.OpenProductFile();
    ShowPage(Page::AddEdit);
    return open;
}

void TProductCatalogue::Close()
{
    m_data.CloseProductFile();
}

// Deleted = 1 marks a live record, as Delete and Undelete read it. Default = 0 marks a user
// record, which Delete allows to be removed.
TProductRec TProductCatalogue::FreshRecord()
{
    TProductRec record;
    record.CanBeBought = true;
    record.CanBeSold = true;
    record.PriceStd = true;
    record.StrictUnit = false;
    record.Deleted = 1;
    record.Default = 0;
    return record;
}

// Save runs this check before forcing PriceStd and StrictUnit, so the record must already carry
// PriceStd true and StrictUnit false. FreshRecord and FindProduct set both. Example: class 610
// with SubClass 0 fails, and with SubClass 3 it passes.
bool TProductCatalogue::CanSave(const TProductRec &r)
{
    if (r.ProdName.isEmpty() || r.ProdClass <= 0 || r.StdUnit <= 0 ||
        !(r.CanBeBought || r.CanBeSold) || r.StrictUnit || !r.PriceStd ||
        CatalogueRule::NeverSavedHere(r.ProdClass))
        return false;
    return !CatalogueRule::IsFeedClass(r.ProdClass) || (r.SubClass >= 1 && r.SubClass <= FeedTypes);
}

// Adds one "(ProdClass <> c)" term for each class from Semen to LastPig to the base filter, all
// joined with " and ".
QString TProductCatalogue::AddEditFilter()
{
    QStringList conditions{TInvData::ProductTBFilter()};
    for (int c = ProductClass::Semen; c <= ProductClass::LastPig; ++c)
        conditions << QStringLiteral("(%1 <> %2)").arg(fld::ProdClass).arg(c);
    return conditions.join(QStringLiteral(" and "));
}

QStringList TProductCatalogue::ClassNames()
{
    return farmdata::PickList(m_data.context().programpath, QStringLiteral("IngdType.STR"),
                              m_data.CodeTB(), farmdata::CodeGroup::ProductClass);
}

// A blank name gives -1, which FilterClass ignores because it is not above 0.
int TProductCatalogue::ClassCode(const QString &name)
{
    if (name.trimmed().isEmpty())
        return -1;
    return ZqUtil::NameToCode(m_data.CodeTB(), farmdata::CodeGroup::ProductClass, name.trimmed());
}

QString TProductCatalogue::ClassName(int prodClass)
{
    QString name;
    ZqUtil::CodeToName(m_data.CodeTB(), farmdata::CodeGroup::ProductClass, prodClass, name);
    return name;
}

// Returns an empty list if the scale table is closed. The loop leaves the scale table's cursor at
// its end.
QStringList TProductCatalogue::ScaleNames()
{
    QStringList names;
    db::Table &scales = m_data.ScaleTB();
    if (!scales.isOpen())
        return names;
    for (scales.first(); !scales.isEmpty() && !scales.eof(); scales.next())
        names << scales.fieldByName(fld::ScaleName).asString();
    return names;
}

// The refresh first re-reads the table. Only rows that pass the current filter are listed, and the
// cursor is left at the end.
QStringList TProductCatalogue::ProductNames()
{
    QStringList names;
    db::Table &products = m_data.ProductTB();
    if (!products.isOpen())
        return names;
    products.refresh();
    for (products.first(); !products.isEmpty() && !products.eof(); products.next())
        names << products.fieldByName(fld::ProdName).asString();
    return names;
}

// The name is searched case-insensitively, only among rows that pass the current filter. The full
// record is then loaded by that row's code, and a negative result counts as not found.
bool TProductCatalogue::FindProduct(const QString &name, TProductRec &record)
{
    db::Table &products = m_data.ProductTB();
    if (name.isEmpty() || !products.isOpen() ||
        !products.locate(fld::ProdName, {name}, db::LocateOption::CaseInsensitive))
        return false;
    if (m_data.GetProdRecord(record, products.fieldByName(fld::ProdCode).asInteger()) < 0)
        return false;
    // This screen keeps every product priced per standard unit and free in its units.
    record.PriceStd = true;
    record.StrictUnit = false;
    return true;
}

// Example: class 610 with index 2 gives SubClass 3. An index of -1 or 9 gives 0, which CanSave
// then rejects for a feed class.
void TProductCatalogue::ApplyClass(TProductRec &record, int prodClass, int feedTypeIndex)
{
    record.ProdClass = qint16(prodClass);
    if (CatalogueRule::CannotBeBought(prodClass))
        record.CanBeBought = false;
    record.UnitCall = CatalogueRule::IsPigClass(prodClass) ? CatalogueRule::PigUnitCall : QString();
    record.SubClass =
        CatalogueRule::IsFeedClass(prodClass) && feedTypeIndex >= 0 && feedTypeIndex < FeedTypes
            ? qint16(feedTypeIndex + 1)
            : qint16(0);
}

// A result of 0 means no valid unit, and CanSave rejects StdUnit <= 0. Pig classes must use one of
// the two pig scales, and all other classes must avoid them.
int TProductCatalogue::StandardUnit(const TProductRec &record, const QString &scaleName)
{
    if (scaleName.trimmed().isEmpty())
        return 0;
    TScaleRec scale;
    const int code = m_data.ScaleCode(scaleName.trimmed(), scale, false);
    if (CatalogueRule::IsPigClass(record.ProdClass) && !isPigScale(code)) {
        core::ErrorSoundBox(QStringLiteral("สุกรจะมีหน่วยเป็น [กก หมู] หรือ [กก เกิน] เท่านั้นครับ !!!"));
        return 0;
    }
    if (!CatalogueRule::IsPigClass(record.ProdClass) && isPigScale(code)) {
        core::ErrorSoundBox(QStringLiteral("หน่วยวัดที่ท่านเลือกเป็นหน่วยวัดสำหรับสุกรเท่านั้นครับ !!!"));
        return 0;
    }
    return code;
}

// A positive ProdCode updates that record. Otherwise the record is added with Default 0, and its
// new code is written back so a later Save updates it instead of adding a copy.
bool TProductCatalogue::Save(TProductRec &record)
{
    record.ProdName = record.ProdName.trimmed().left(ProdNameWidth);
    record.UnitCall = record.UnitCall.left(10);
    if (!CanSave(record)) {
        core::ErrorSoundBox(QStringLiteral("ข้อมูลสินค้าไม่ครบหรือไม่ถูกต้อง บันทึกไม่ได้ครับ !"));
        return false;
    }
    record.Deleted = 1;
    record.PriceStd = true;
    record.StrictUnit = false;
    if (record.ProdCode > 0)
        return m_data.PutProdRecord(record, record.ProdCode) > 0;
    record.Default = 0;
    const int code = m_data.AddProdRecord(record);
    if (code <= 0)
        return false;
    record.ProdCode = code;
    return true;
}

bool TProductCatalogue::Rename(int prodCode, const QString &newName)
{
    const QString name = newName.trimmed().left(ProdNameWidth);
    if (name.isEmpty() || prodCode <= 0)
        return false;
    db::Table &products = m_data.ProductTB();
    const QString filter = products.filter();
    const bool filtered = products.filtered();
    // With the filter off, the duplicate test covers rows the current page hides.
    products.setFiltered(false);
    bool renamed = false;
    {
        // The name is tested for duplicates while no other workstation can add or rename.
        ZqUtil::TableWriteLock lock(products, m_data.context());
        if (!lock.locked())
            return false;
        // Re-reading under the lock makes the test see names that other workstations have
        // committed.
        products.refresh();
        if (products.locate(fld::ProdName, {name}, db::LocateOption::CaseInsensitive)) {
            core::ErrorSoundBox(QStringLiteral("ชื่อสินค้าที่ท่านเปลี่ยนไปซ้ำกับชื่อที่มีอยู่ก่อนแล้วครับ!!!"));
        } else if (!products.locate(fld::ProdCode, {prodCode}) ||
                   products.fieldByName(fld::Deleted).asInteger() != 1) {
            // Deleted or marked deleted by another workstation meanwhile.
            core::ErrorSoundBox(QStringLiteral("ไม่พบสินค้าที่ใช้อยู่ชื่อนี้แล้ว แก้ชื่อไม่ได้ครับ !"));
        } else {
            products.edit();
            products.fieldByName(fld::ProdName).setAsString(name);
            products.post();
            // The change is committed only after the post succeeds. Leaving the block releases the
            // lock before the filter is restored.
            lock.commit();
            renamed = true;
        }
    }
    products.setFilter(filter);
    products.setFiltered(filtered);
    if (renamed)
        core::InfoBox(QStringLiteral("แก้ชื่อสินค้าเรียบร้อยแล้ว"));
    return renamed;
}

// Refuses system records (Default 1) and records already marked deleted (Deleted 0). Undelete
// follows the same rules in reverse.
bool TProductCatalogue::Delete(int prodCode)
{
    TProductRec record;
    if (prodCode <= 0 || m_data.GetProdRecord(record, prodCode) < 0)
        return false;
    if (record.Default == 1) {
        core::ErrorSoundBox(QStringLiteral("จะลบบันทึกซึ่งระบบจัดทำขึ้นไม่ได้ครับ !"));
        return false;
    }
    if (record.Deleted == 0) {
        core::WarningBox(QStringLiteral("รายการสินค้านี้ได้ถูกลบไปแล้วครับ !"));
        return false;
    }
    m_data.DelProdRecord(prodCode);
    return true;
}

bool TProductCatalogue::Undelete(int prodCode)
{
    TProductRec record;
    if (prodCode <= 0 || m_data.GetProdRecord(record, prodCode) < 0)
        return false;
    if (record.Deleted == 1) {
        core::WarningBox(QStringLiteral("รายการสินค้านี้ไม่ได้ถูกลบ!  รายการที่ถูกลบจะมี * อยู่ท้ายชื่อ ครับ !"));
        return false;
    }
    m_data.UnDelProdRecord(prodCode);
    return true;
}

// Each page resets the cursor to the first row. The Delete page keeps whatever index is current
// and only removes the filter.
void TProductCatalogue::ShowPage(Page page)
{
    db::Table &products = m_data.ProductTB();
    if (!products.isOpen())
        return;
    switch (page) {
    case Page::AddEdit:
        products.setIndexName(ind::ProdNameInd);
        products.setFilter(AddEditFilter());
        products.setFiltered(true);
        break;
    case Page::Rename:
        products.setIndexName(ind::ProdNameInd);
        products.setFiltered(false);
        products.setFilter(QString());
        break;
    case Page::Delete:
        products.setFiltered(false);
        products.setFilter(QString());
        break;
    }
    products.first();
}

// Returns a default RowView when the table is closed or empty. Otherwise it reads the row under
// the cursor and resolves the scale and class codes into names.
TProductCatalogue::RowView TProductCatalogue::CurrentRow()
{
    RowView view;
    db::Table &products = m_data.ProductTB();
    if (!products.isOpen() || products.isEmpty())
        return view;
    view.ProdCode = products.fieldByName(fld::ProdCode).asInteger();
    view.ProdName = products.fieldByName(fld::ProdName).asString();
    view.Deleted = qint16(products.fieldByName(fld::Deleted).asInteger());
    view.Default = qint16(products.fieldByName(fld::Default).asInteger());
    TScaleRec scale;
    m_data.ScaleName(products.fieldByName(fld::StdUnit).asInteger(), scale, view.ScaleName, false);
    view.ClassName = ClassName(products.fieldByName(fld::ProdClass).asInteger());
    return view;
}

bool TProductCatalogue::orderedByName()
{
    return m_data.ProductTB().indexName().compare(ind::ProdNameInd, Qt::CaseInsensitive) == 0;
}

// Passing false orders the table by the ProdCode field instead of the name index.
void TProductCatalogue::OrderByName(bool byName)
{
    db::Table &products = m_data.ProductTB();
    if (byName)
        products.setIndexName(ind::ProdNameInd);
    else
        products.setIndexFieldNames(fld::ProdCode);
}

// Text that is not a number searches for code 0. Under name order the code is not the key, so an
// exact locate is used; under code order findNearest moves to the closest code.
void TProductCatalogue::FindCode(const QString &text)
{
    db::Table &products = m_data.ProductTB();
    if (!products.isOpen() || products.isEmpty())
        return;
    bool ok = false;
    int code = text.trimmed().toInt(&ok);
    if (!ok)
        code = 0;
    if (orderedByName())
        products.locate(fld::ProdCode, {code});
    else
        products.findNearest({code});
}

// Works like FindCode with the roles swapped: under name order it jumps to the nearest name, and
// otherwise it needs an exact match.
void TProductCatalogue::FindName(const QString &text)
{
    db::Table &products = m_data.ProductTB();
    if (!products.isOpen() || products.isEmpty())
        return;
    if (orderedByName())
        products.findNearest({text});
    else
        products.locate(fld::ProdName, {text});
}

// An unknown or blank class leaves the current filter unchanged. A known class replaces it with
// the base filter plus a test for that class alone.
void TProductCatalogue::FilterClass(const QString &className)
{
    const int code = ClassCode(className);
    if (code <= 0)
        return;
    db::Table &products = m_data.ProductTB();
    products.setFilter(TInvData::ProductTBFilter() + QStringLiteral(" and ") + fld::ProdClass +
                       QStringLiteral(" = ") + QString::number(code));
    products.setFiltered(true);
    products.first();
}

// Same table state as the Rename page: name order, no filter, cursor on the first row.
void TProductCatalogue::ResetTable()
{
    db::Table &products = m_data.ProductTB();
    if (!products.isOpen())
        return;
    products.setIndexName(ind::ProdNameInd);
    products.setFiltered(false);
    products.setFilter(QString());
    products.first();
}

} // namespace stock
