/*
 * Sorts each stock movement of a unit into the input members of one accumulator cell.
 * CollectInputUsage walks the four movement kinds of a StockMovementSource. For each movement it
 * looks up the product's class and subclass, then passes the signed quantity and value to
 * AddInputUsage, which picks the member by class. Feed classes go through feedOf to one of five
 * feed weight and value pairs. FeedSubclassName and DefaultFeedNames give the captions of those
 * feeds from the same subclass table.
 */
#include "sowreports/performance/inputusage.h"

#include <array>

namespace sowreports {

namespace {

// Indexed by subclass 0 to 10; FeedSubclassName checks the range before reading it.
const std::array<const char16_t *, 11> FeedSubclassNames = {
    u"-",
    u"อาหารแม่อุ้มท้อง",
    u"อาหารแม่เลี้ยงลูก",
    u"อาหารเลียราง",
    u"อาหารหมูอนุบาล",
    u"อาหารหมูเล็ก",
    u"อาหารหมูรุ่น",
    u"อาหารหมูขุน",
    u"อาหารพ่อพันธุ์",
    u"อาหารรุ่นพันธุ์ทดแทน",
    u"อาหารชนิดอื่น ๆ",
};

// Feeds 1 to 5 by subclass: 1 gestation, 2 lactation, 3 creep, 9 replacement gilt; every
// other subclass is feed 5.
int feedOf(int subClass)
{
    switch (subClass) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 9:
        return 4;
    default:
        return 5;
    }
}

} // namespace

QString FeedSubclassName(int subClass)
{
    // A subclass out of range, negative included, gives an empty string rather than a read past
    // the table.
    if (subClass < 0 || subClass >= int(FeedSubclassNames.size()))
        return QString();
    return QString::fromUtf16(FeedSubclassNames[size_t(subClass)]);
}

QStringList DefaultFeedNames()
{
    QStringList names;
    // The subclasses are taken in feed order, so caption k names feed k of feedOf, with subclass
    // 10 captioning feed 5.
    for (int subClass : {1, 2, 3, 9, 10})
        names << FeedSubclassName(subClass);
    return names;
}

void AddInputUsage(SowPerfCell cell, int prodClass, int subClass, double quantity, double value)
{
    switch (prodClass) {
    case 601:
        cell[injectdrug] += value;
        break;
    case 602:
        cell[feedmedicate] += value;
        break;
    case 603:
        cell[disinfect] += value;
        break;
    case 604:
        cell[vaccineused] += value;
        break;
    case 605:
    case 626:
        cell[toppremix] += value;
        break;
    case 606:
        cell[additive] += value;
        break;
    case 607:
    case 608:
    case 609:
    case 613:
    case 614:
        cell[otherthing] += value;
        break;
    case 610:
    case 615: {
        const int feed = feedOf(subClass);
        // Members step by two per feed: feed 3 (subclass 3) adds its quantity at feed1weight + 4
        // and its value at feed1value + 4.
        cell[sumindex(feed1weight + 2 * (feed - 1))] += quantity;
        cell[sumindex(feed1value + 2 * (feed - 1))] += value;
        break;
    }
    case 611:
    case 612:
        cell[ingredient] += value;
        break;
    default:
        break;
    }
}

void CollectInputUsage(StockMovementSource &source, int unit, double first, double last,
                       SowPerfCell cell)
{
    for (StockMovementKind kind : {StockMovementKind::Purchase, StockMovementKind::Withdrawal,
                                   StockMovementKind::Return, StockMovementKind::Loss}) {
        // What a unit gives back to stock it did not use.
        const double sign = kind == StockMovementKind::Return ? -1.0 : 1.0;
        // With the return sign, a purchase of 100 kg and a return of 20 kg of the same feed leave
        // 80 kg in the cell.
        source.ForEachMovement(kind, unit, first, last,
                               [&](int prodCode, double quantity, double value) {
                                   const ProductKind product = source.ProdData(prodCode);
                                   AddInputUsage(cell, product.prodClass, product.subClass,
                                                 sign * quantity, sign * value);
                               });
    }
}

} // namespace sowreports
