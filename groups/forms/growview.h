#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TGrowView;
}
namespace core {
struct GlobalContext;
}

namespace groups {

class TGrowData;
class GroupEditorPanel;

// The group editor window of the main program: opens, closes, edits and deletes the groups
// of the farm's nursery and finisher units.
class TGrowView : public QDialog {
    Q_OBJECT
public:
    explicit TGrowView(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TGrowView() override;

    GroupEditorPanel *Panel() const { return m_panel; }
    TGrowData &Data() { return *m_data; }

private:
    std::unique_ptr<Ui::TGrowView> ui;
    std::unique_ptr<TGrowData> m_data;
    GroupEditorPanel *m_panel = nullptr;
};

// The main window's command.
std::unique_ptr<QDialog> CreateGrowViewForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace groups
