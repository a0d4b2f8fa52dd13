#pragma once

#include "farmtables/farmrecords.h"
#include "trading/forms/pigstockform.h"

#include <memory>

class QLabel;

namespace Ui {
class TMovePig;
}

namespace trading {

// Pigs moved from one production unit to another: the counts the from-unit's type enters,
// the pairs of unit types that may exchange pigs; the browse page finds, prints and deletes.
class TMovePig : public TPigStockForm {
    Q_OBJECT
public:
    explicit TMovePig(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TMovePig() override;

    const farmtables::TMovePigRec &record() const { return m_rec; }

protected:
    void fieldExit(int tag, bool towardsQuiet) override;
    void currentRowShown() override;

private:
    enum Tag {
        FromTag = 0,
        ToTag = 1,
        DateTag = 2,
        FirstCount = 3,
        WeightTag = 9,
        SearchFrom = 20,
        SearchTo,
        SearchDate
    };
    QLineEdit *child(const char *name) const;
    void initRecord();
    void fillEntryArea();
    bool canSave() const;
    bool saveRecord();

    std::unique_ptr<Ui::TMovePig> ui;
    farmtables::TMovePigRec m_rec;
    int m_fromType = 0;
    int m_toType = 0;
};

std::unique_ptr<QDialog> CreateMovePigForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
