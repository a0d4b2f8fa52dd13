#pragma once

#include "cost/watchdata.h"

#include <QGroupBox>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace core {
struct GlobalContext;
}
namespace reporting {
struct OptionRow;
}

namespace cashreports {

class UnitGrid;

// The product set of the input and stock report forms: the set name box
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
    // The label of the name box and the grid's header, where a report words them its way.
    void SetCaptions(const QString &setLabel, const QString &gridHeader);

private:
    QLabel *m_label = nullptr;
    core::GlobalContext &m_ctx;
    std::function<QString &(int row)> m_nameSlot;
    cost::TWatchData m_watch;
    QString m_folder; // the farm folder the set tables are on
};

// The product choice of the stock and input report forms (group "เลือกปัจจัยการผลิตที่ต้องการ
// ออกรายงาน"): its radio buttons, button i keeping "i" in the choice slot, one of them the
// named set whose name box and grid (a ProductSetBlock) it enables; the set name in
// `setSlot`, grid row r in `setSlot` + r.
class ProductChoiceBox : public QGroupBox {
    Q_OBJECT
public:
    struct Buttons {
        QStringList names;    // object names
        QStringList captions; // button i stores "i"
        int setButton = 2;
        int whenEmpty = 0; // the button of an empty slot
        int otherwise = 1; // of any other text, and of the set without a farm
        bool gridFromSlots = true; // the grid opens with the names of the slots
        QString hint;              // of the button after the first
    };
    ProductChoiceBox(core::GlobalContext &ctx, std::function<QString &(int slot)> option,
                     int choiceSlot, int setSlot, const Buttons &buttons, QWidget *farmEdit,
                     QWidget *parent = nullptr);

    QList<QRadioButton *> buttons;
    // Placed as a column of its own beside the option columns of the form's area (so the
    // form stays low enough for a small screen); below them when the area has none.
    void PlaceIn(QVBoxLayout *optionsArea);
    ProductSetBlock *Set() const { return m_set; }
    int Choice() const;
    bool SetChosen() const { return Choice() == m_buttons.setButton; }

    // The row of the option table that fills the buttons (after the farm's row): the
    // stored choice, the grid and the stored set of a chosen farm.
    reporting::OptionRow Row(int tag);
    // A button chosen: the set needs a farm (otherwise the message, the previous choice
    // put back and the focus on the farm edit).
    void Clicked(int index);
    // The farm step ended / the farm was taken from the stored options.
    void FarmChanged();
    void FarmLoaded();
    // Leaving the set name box.
    void SetNameExit();
    // The set check of a run when the set is chosen (true otherwise); the product codes of
    // the set in its order into `codes`.
    bool TakeSet(QList<int> &codes);

signals:
    void ChoiceChanged(int index);

private:
    void choose(int index);

    core::GlobalContext &m_ctx;
    std::function<QString &(int)> m_option;
    int m_choiceSlot;
    int m_setSlot;
    Buttons m_buttons;
    QWidget *m_farmEdit;
    ProductSetBlock *m_set = nullptr;
};

} // namespace cashreports
