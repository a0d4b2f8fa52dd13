#pragma once

#include "core/forms/entrybrowse.h"
#include "farmtables/farmrecords.h"

#include <memory>

class QLineEdit;

namespace Ui {
class TClients;
}
namespace trading {
class TTradeData;
}

namespace trading {

// The register of trading partners: the firms the farm buys from, sells to, or both. A
// partner is corrected by deleting it, which moves it back to the entry page, and saving it
// again.
class TClients : public core::TEntryBrowseForm {
    Q_OBJECT
public:
    explicit TClients(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TClients() override;

    const farmtables::TClientRec &record() const { return m_rec; }

protected:
    void fieldExit(int tag, bool towardsQuiet) override;
    void currentRowShown() override;

private:
    enum Tag { TypeTag = 11, SearchFirst = 20 };
    QLineEdit *textEdit(int field) const;
    QLineEdit *searchEdit(int search) const;
    void initRecord();
    void showData();
    int chosenType() const;
    void saveClick();
    void cancelClick();
    void deleteClick();
    void pageChanged(int page);
    void resetTableClick();
    void searchExit(int search);

    std::unique_ptr<Ui::TClients> ui;
    std::unique_ptr<trading::TTradeData> m_data;
    farmtables::TClientRec m_rec;
};

std::unique_ptr<QDialog> CreateClientsForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
