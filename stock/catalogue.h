#pragma once

#include "stock/stockrecords.h"

#include <QString>
#include <QStringList>

namespace stock {

class TInvData;

// The rules of the product catalogue by class and scale, widget-free so that the screen and
// the tests share them.
namespace CatalogueRule {
bool IsFeedClass(int prodClass);    // 610 and 615: a feed type must be chosen
bool CannotBeBought(int prodClass); // 615, 616, 618, 620, 624 to 627
bool IsPigClass(int prodClass);     // 617 to 625: extra unit "ตัว", scales 9 and 10 only
bool NeverSavedHere(int prodClass); // 616 to 625 come with the farm's templates
inline const QString PigUnitCall = QStringLiteral("ตัว");
inline const QString FeedMadeName = QStringLiteral("อาหารสำเร็จ");
inline const QString FeedMixedName = QStringLiteral("อาหารผสมเอง");
} // namespace CatalogueRule

// The product catalogue without its screen: the working record's rules, one Product.DB row
// per action, and the delete page's browsing of the product table. Every refusal is told
// through the message service.
class TProductCatalogue {
public:
    explicit TProductCatalogue(TInvData &data);

    bool Open(); // the module's catalogue set, the add/edit page's filter on
    void Close();

    // A fresh working record: bought and sold, priced per standard unit, in use.
    static TProductRec FreshRecord();
    // OK is enabled exactly when this holds.
    static bool CanSave(const TProductRec &record);

    // Class names of the pick list "IngdType.STR", else the code book's group 5.
    QStringList ClassNames();
    int ClassCode(const QString &name); // -1 when not in the code book
    QString ClassName(int prodClass);   // empty when absent
    QStringList ScaleNames();           // in name order
    // The products the add/edit page finds by name (in use, no semen or pig classes).
    QStringList ProductNames();

    // Looks a typed name up among the add/edit page's products, letter case ignored; the
    // record is loaded with PriceStd true and StrictUnit false. False when not found.
    bool FindProduct(const QString &name, TProductRec &record);
    // A class chosen: buy flag, extra unit and feed type follow it.
    static void ApplyClass(TProductRec &record, int prodClass, int feedTypeIndex);
    // A standard unit typed: its code after the pig-unit rules (0 after the refusal, told;
    // -1 when there is no such unit).
    int StandardUnit(const TProductRec &record, const QString &scaleName);

    // Saves the working record as one Product.DB row: rewritten when it has a code, else
    // appended as a new product. False (told) when refused.
    bool Save(TProductRec &record);
    // Gives an in-use product a new name, tested for duplicates under the table's write lock.
    bool Rename(int prodCode, const QString &newName);
    // Marks a product deleted ("*" after its name) or in use again; template rows are kept.
    bool Delete(int prodCode);
    bool Undelete(int prodCode);

    // --- The delete page's browsing ----------------------------------------------------
    enum class Page { AddEdit, Rename, Delete };
    void ShowPage(Page page); // order and filter of the page
    struct RowView {
        int ProdCode = 0;
        QString ProdName, ScaleName, ClassName;
        qint16 Deleted = 0, Default = 0;
    };
    RowView CurrentRow();
    void OrderByName(bool byName);
    void FindCode(const QString &text);
    void FindName(const QString &text);
    void FilterClass(const QString &className);
    void ResetTable();
    // The pig-class filter text of the add/edit page.
    static QString AddEditFilter();

private:
    bool orderedByName();

    TInvData &m_data;
};

} // namespace stock
