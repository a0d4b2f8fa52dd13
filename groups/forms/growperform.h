#pragma once

#include "farmdata/herdparams.h"

#include <QDialog>
#include <QList>

#include <memory>

namespace Ui {
class TfmGrowPerform;
}
namespace core {
struct GlobalContext;
class TDBNavigator;
} // namespace core
namespace db {
class TableModel;
}
namespace reporting {
class TRepData;
struct SavedScope;
} // namespace reporting

namespace groups {

class TGrowData;
class GroupEditorPanel;

// The nursery and finisher report menu: the farm's groups on the unit page, their computed
// performance on the farm page (in a private copy of the farm's group table), and reports
// 401 to 403 of the selected groups. The window does not close while its files are open.
class TfmGrowPerform : public QDialog {
    Q_OBJECT
public:
    explicit TfmGrowPerform(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TfmGrowPerform() override;

    // The handlers, named after their controls.
    void OpenSystemClick();
    void CloseSystemClick();
    void SelectFileClick();
    void SiteExit();
    void FarmExit();
    void Compute(int mode);
    void Sort(const QString &index, bool computable);
    void ClearReportClick();
    void ClearMarkClick();
    void GrowDayButtonClick();
    void LastGrowDayExit();
    void PrintGrowPerfClick();
    void PictureClick(bool withFeed);
    void HistoryButtonClick();
    void ColumnChooserClick();
    bool CheckPassWord(int reportId);

    TGrowData *Data() const { return m_data.get(); }
    GroupEditorPanel *Panel() const { return m_panel; }
    db::TableModel *PerformModel() const { return m_performModel; }
    // The selected rows of the performance grid, in the order they were selected.
    QList<int> SelectedRows() const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void routeHints();
    void resetChoices();
    void clearFarm();
    void setFarmPageButtons(bool enabled);
    void bindPerformGrid();
    void unbindPerformGrid();
    bool openReportSet();
    bool mayClose();
    void runReport(int reportId, const std::function<void(const QString &textPath)> &write);

    std::unique_ptr<Ui::TfmGrowPerform> ui;
    core::GlobalContext &m_ctx;
    // Choosing a farm reads its herd parameters into the block sow entry reads; the block
    // goes back when the window does.
    farmdata::HerdParamsKeeper m_herdParams;
    std::unique_ptr<reporting::SavedScope> m_saved;
    std::unique_ptr<reporting::TRepData> m_repData;
    std::unique_ptr<TGrowData> m_data;
    GroupEditorPanel *m_panel = nullptr;
    db::TableModel *m_performModel = nullptr;
    core::TDBNavigator *m_steer = nullptr;
    bool m_busy = false;
    bool m_computable = true;
};

// The main window's report command: the menu, modally.
void ShowGrowPerformance(QWidget *owner, core::GlobalContext &ctx);

} // namespace groups
