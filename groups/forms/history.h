#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class THistory;
}
namespace core {
class TDBNavigator;
}
namespace db {
class TableModel;
}

namespace groups {

class TGrowData;
struct GrowBuffer;

// The history of the selected group: the twelve views of its transactions one at a time,
// printed through the table printer, and its estimated, test or true performance totals.
class THistory : public QDialog {
    Q_OBJECT
public:
    explicit THistory(TGrowData &data, QWidget *parent = nullptr);
    ~THistory() override;

    void ShowFileName();
    void SetFieldDisplay();
    void ShowHeader(const GrowBuffer &buffer);
    void GoFirstClick();
    void GoUpClick();
    void GoDownClick();
    void GoLastClick();
    void Perform(int mode);
    void PrintDataClick();

private:
    void showView();

    std::unique_ptr<Ui::THistory> ui;
    TGrowData &m_data;
    db::TableModel *m_model = nullptr;
    core::TDBNavigator *m_steer = nullptr;
};

// The report menu's history button: the current group of the unit page's grids.
void OpenGroupHistory(TGrowData &data, QWidget *parent);

} // namespace groups
