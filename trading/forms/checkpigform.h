#pragma once

#include "farmtables/farmrecords.h"
#include "trading/forms/pigstockform.h"

#include <memory>

class QLabel;

namespace Ui {
class TCheckPig;
}

namespace trading {

class PigCountClaim;

// Confirmed pig counts by unit and date, and the count of every active unit as at a date
// with its total. One workstation at a time: the screen holds its tables from opening to
// closing; a second workstation is told and gets no page to work in.
class TCheckPig : public TPigStockForm {
    Q_OBJECT
public:
    explicit TCheckPig(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TCheckPig() override;

    bool claimed() const;
    const farmtables::TCheckPigRec &record() const { return m_rec; }
    void ShowSearchClick();

protected:
    void fieldExit(int tag, bool towardsQuiet) override;
    void currentRowShown() override;

private:
    enum Tag {
        UnitTag = 0,
        DateTag = 1,
        FirstCount = 2,
        ShowDate = 19,
        SearchUnit = 20,
        SearchDate
    };
    QLineEdit *countEdit(int i) const;
    QLabel *countLabel(int i) const;
    void initRecord();
    void fillEntryArea();
    bool canSave() const;
    bool saveRecord();
    void otherPageShown();

    std::unique_ptr<Ui::TCheckPig> ui;
    std::unique_ptr<PigCountClaim> m_claim;
    farmtables::TCheckPigRec m_rec;
    int m_unitType = 0;
    double m_showDate = 0;
};

std::unique_ptr<QDialog> CreateCheckPigForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
