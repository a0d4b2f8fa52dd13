#pragma once

#include "sowreports/performance/sowperfblocks.h"

#include <QString>
#include <QStringList>

#include <functional>

// The production inputs a breeding unit used in a report window: purchases delivered to
// the unit, withdrawals, returns and losses of its stock movements, summed by product class
// into the input members of an accumulator cell (feed by quantity and value, other inputs
// by value). The formulas later divide them by the piglets weaned.
namespace sowreports {

// The feed type names by product subclass 0 to 10.
QString FeedSubclassName(int subClass);
// The captions of feeds 1 to 5: gestation, lactation, creep, replacement-gilt and every
// other feed.
QStringList DefaultFeedNames();

enum class StockMovementKind { Purchase, Withdrawal, Return, Loss };

// A product's class (601 to 627; -1 when unknown) and feed subclass.
struct ProductKind {
    int prodClass = -1;
    int subClass = 0;
    QString name;
};

// What the input usage reads of a farm's stock tables. A source belongs to the thread that
// opened it.
class StockMovementSource {
public:
    virtual ~StockMovementSource() = default;
    // Opens the product and movement tables of the farm folder. False when one of them is
    // missing (the farm then has no input usage) or cannot be opened (error() says why).
    virtual bool OpenDataFiles(const QString &farmFolder) = 0;
    virtual void CloseDataFiles() = 0;
    virtual QString error() const = 0;
    // The product of a code; class -1 when the code is unknown or of a class outside the
    // inputs (semen and pigs, 616 to 625).
    virtual ProductKind ProdData(int prodCode) = 0;
    // Every row of one movement table for `unit` dated `first` .. `last`, found through the
    // table's unit-and-date index.
    using MovementVisitor = std::function<void(int prodCode, double quantity, double value)>;
    virtual void ForEachMovement(StockMovementKind kind, int unit, double first, double last,
                                 const MovementVisitor &visit) = 0;
};

// Adds one movement's quantity and value to the cell's input member of its product class;
// classes outside the table (600 and below, 616 to 625, 627, -1) add nothing.
void AddInputUsage(SowPerfCell cell, int prodClass, int subClass, double quantity, double value);

// The unit's usage in first .. last into the cell: purchases, withdrawals and losses add to
// it; returns to stock are taken off it.
void CollectInputUsage(StockMovementSource &source, int unit, double first, double last,
                       SowPerfCell cell);

} // namespace sowreports
