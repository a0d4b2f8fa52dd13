#pragma once

#include "farmtables/farmrecords.h"
#include "trading/forms/pigstockform.h"

#include <memory>

class QLabel;

namespace Ui {
class TRunPig;
}

namespace trading {

// The pig in/out events of a unit: deaths without a carcass sale, culls, losses and piglets
// born, with the fields each unit type enters; the browse page finds, prints and deletes.
class TRunPig : public TPigStockForm {
    Q_OBJECT
public:
    explicit TRunPig(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TRunPig() override;

    const farmtables::TRunPigRec &record() const { return m_rec; }

protected:
    void fieldExit(int tag, bool towardsQuiet) override;
    void currentRowShown() override;

private:
    enum Tag {
        UnitTag = 0,
        DateTag = 1,
        FirstCount = 2,
        WeightTag = 14,
        SearchUnit = 20,
        SearchDate
    };
    QLineEdit *countEdit(int field) const;
    QLabel *countLabel(int field) const;
    void initRecord();
    void fillEntryArea();
    bool canSave() const;
    bool saveRecord();

    std::unique_ptr<Ui::TRunPig> ui;
    farmtables::TRunPigRec m_rec;
    int m_unitType = 0;
};

std::unique_ptr<QDialog> CreateRunPigForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
