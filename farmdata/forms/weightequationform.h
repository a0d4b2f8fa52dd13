#pragma once

#include "farmdata/weightequation.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TUserTgWt;
}

namespace core {
struct GlobalContext;
}

namespace db {
class TableModel;
}

class QTableView;

namespace farmdata {

class TUserTgWtData;

// The target-weight equation dialog: picks a unit and group of a stage, fits the equation to
// the group's weight tests, tries it on an age and records it in a parameter file. Works on
// the data module and the herd-parameter block it is given.
class TUserTgWt : public QDialog {
    Q_OBJECT
public:
    TUserTgWt(TUserTgWtData &data, HerdParams &params, QWidget *parent = nullptr);
    ~TUserTgWt() override;

    // Gives the dialog its parameter file base, the unit the file belongs to (empty for the
    // farm's file) and the stage; fills the unit choice and loads the stage's equation from
    // the parameter block into the working and the saved equation.
    void Prepare(const QString &paramFileBase, const QString &unitName, int stageType);

    const WeightEquation &WorkingEquation() const { return m_working; }
    const WeightEquation &SavedEquation() const { return m_saved; }
    int StageType() const { return m_stageType; }

    // The button handlers.
    void bbCreateClick();
    void bbTestClick();
    void bbRestoreClick();
    void bbRecordClick();
    // The unit choice changed to the entry at `index`.
    void cbUNameChange(int index);

private:
    void ShowEquation();

    std::unique_ptr<Ui::TUserTgWt> ui;
    TUserTgWtData &m_data;
    HerdParams &m_params;
    db::TableModel *m_groupModel = nullptr;
    db::TableModel *m_testModel = nullptr;
    QString m_paramFileBase;
    QString m_unitName;
    int m_stageType = NurseryStage;
    WeightEquation m_working;
    WeightEquation m_saved;
};

// The entry routine of the farm parameter dialog: opens the weight tables of the program's
// current farm and shows the dialog modally for a stage (56 nursery, 57 finisher) of the
// parameter file `paramFileBase` (without ".PAM") belonging to `unitName` (empty for the
// farm's). Shows no dialog when the tables cannot be opened.
void ShowUserTargetWeight(const QString &paramFileBase, const QString &unitName, int stageType,
                          QWidget *parent, core::GlobalContext &ctx, HerdParams &params);
void ShowUserTargetWeight(const QString &paramFileBase, const QString &unitName, int stageType);

} // namespace farmdata
