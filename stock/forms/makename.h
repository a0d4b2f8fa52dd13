#pragma once

#include "stock/stockrecords.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QComboBox;

namespace Ui {
class TMakeName;
}
namespace core {
class EntryGuard;
struct GlobalContext;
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
// catalogue's data side.
class TMakeName : public QDialog {
    Q_OBJECT
public:
    explicit TMakeName(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TMakeName() override;

    const TProductRec &workingRecord() const { return m_rec; }
    core::TDBNavigator *navigator() const { return m_navigator; }
    void MNPrintButtonClick();
    void done(int result) override;
    // Esc: a typed product is not thrown away unasked.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Field { Name, Class, StdUnit, RedLevel, StdPrice, OldName, NewName, SearchClass };

    void tag(QWidget *widget, Field field);
    void fieldExit(Field field);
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
    void bindGrid(bool bound);
    void showCurrentRow();
    void renameOldNameExit();
    void saveChangeClick();
    void deleteClick();
    void undoClick();
    void resetTableClick();

    core::GlobalContext &m_ctx;
    std::unique_ptr<Ui::TMakeName> m_ui;
    std::unique_ptr<TInvData> m_data;
    std::unique_ptr<TProductCatalogue> m_catalogue;
    TProductRec m_rec;
    TProductRec m_renameRec;
    db::TableModel *m_model = nullptr;
    core::TDBNavigator *m_navigator = nullptr;
    QButtonGroup *m_feedTypes = nullptr;
    std::unique_ptr<core::EntryGuard> m_entry;
    bool m_closing = false;
    bool m_checking = false;
};

std::unique_ptr<QDialog> CreateMakeNameForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace stock
