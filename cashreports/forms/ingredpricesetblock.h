#pragma once

#include "cost/watchdata.h"

#include <QWidget>

#include <functional>

class QComboBox;

namespace core {
struct GlobalContext;
}

namespace cashreports {

class UnitGrid;

// The product set of the input price and purchase summary forms: the set name box
// (`edSetName`) listing the farm's sets and the product grid (`IngredGrid`, twelve names),
// over the farm's set tables. The set check before a run rebuilds the product list from
// the grid, writes the names into their slots and saves the set under its name.
class ProductSetBlock : public QWidget {
    Q_OBJECT
public:
    // `nameSlot(r)` is the option slot of grid row r (1 to 12).
    ProductSetBlock(core::GlobalContext &ctx, std::function<QString &(int row)> nameSlot,
                    QWidget *parent = nullptr);
    ~ProductSetBlock() override;

    QComboBox *edSetName = nullptr;
    UnitGrid *IngredGrid = nullptr;
    cost::TWatchData &Watch() { return m_watch; }

    // The chosen farm's set tables (closed without a farm); the names listed again.
    void OpenFarm();
    // Loads the set of that name into the list, the grid and the box; false when the farm
    // has none.
    bool LoadSet(const QString &name);
    // Leaving the set name box: the name upper-cased; a known set is loaded. The name.
    QString edSetNameExit();
    // The farm step ended: on another farm, its set of the name in `setSlot`, or the
    // question whether to keep the name for this farm (No empties the name, the list and
    // the grid); on the same farm, or none, nothing changes.
    void FarmChanged(QString &setSlot);
    // The set check of a run; false after its message with the focus on the control.
    bool SetCheck(QString &setSlot);
    void SetEnabled(bool enabled);

private:
    core::GlobalContext &m_ctx;
    std::function<QString &(int row)> m_nameSlot;
    cost::TWatchData m_watch;
    QString m_folder; // the farm folder the set tables are on
};

} // namespace cashreports
