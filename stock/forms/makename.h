#pragma once

#include "core/forms/entrybrowse.h"
#include "stock/stockrecords.h"

#include <memory>

class QButtonGroup;
class QComboBox;

namespace Ui {
class TMakeName;
}
namespace core {
class TDBNavigator;
} // namespace core
namespace db {
class TableModel;
}

namespace stock {

class TInvData;
class TProductCatalogue;

// The product catalogue: adds and edits products, renames them, marks them deleted or in use
// again, finds and prints the list. Each action writes one Product.DB row through the
// catalogue's data side. The product and its renaming are entries.
class TMakeName : public core::TEntryBrowseForm {
    Q_OBJECT
public:
    explicit TMakeName(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TMakeName() override;

    const TProductRec &workingRecord() const { return m_rec; }
    core::TDBNavigator *navigator() const { return m_navigator; }
    void MNPrintButtonClick();

protected:
    void fieldExit(int tag, bool towardsQuiet) override;

private:
    enum class Field { Name, Class, StdUnit, RedLevel, StdPrice, OldName, NewName, SearchClass };

    void nameExit();
    void classExit();
    void stdUnitExit();
    void numberExit(Field field);
    void feedTypeClicked(int index);
    void showRecord();
    void setOkButton();
    void setFeedGroup(bool enabled, int subClass);
    int feedTypeIndex() const;
    void okClick();
    void cancelClick();
    void resetAddEdit();
    void fillNames();
    void pageChanged(int page);
    void bindProducts(bool bound);
    void showCurrentRow();
    void renameOldNameExit();
    void saveChangeClick();
    void deleteClick();
    void undoClick();
    void resetTableClick();

    std::unique_ptr<Ui::TMakeName> m_ui;
    std::unique_ptr<TInvData> m_data;
    std::unique_ptr<TProductCatalogue> m_catalogue;
    TProductRec m_rec;
    TProductRec m_renameRec;
    db::TableModel *m_model = nullptr;
    core::TDBNavigator *m_navigator = nullptr;
    QButtonGroup *m_feedTypes = nullptr;
};

std::unique_ptr<QDialog> CreateMakeNameForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace stock
