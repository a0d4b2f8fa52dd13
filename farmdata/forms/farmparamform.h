#pragma once

#include "farmdata/herdparams.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <memory>
#include <utility>

namespace Ui {
class TfmFarmParam;
}

namespace core {
struct GlobalContext;
class TNumEdit;
} // namespace core

class QTreeWidgetItem;

namespace farmdata {

class TFarmData;

// The farm parameter dialog: edits the herd parameters of the chosen farm or of one of its
// units in the parameter block it is given (the program-wide one), offers the defaults or
// the farm's values, and writes the block to the parameter file on Save.
class TfmFarmParam : public QDialog {
    Q_OBJECT
public:
    // Button tags.
    enum class Tag { Select = 1, FromDefault = 2, FromFarm = 3, Cancel = 4, Record = 5, Exit = 6 };
    // What a tree node stands for.
    enum class NodeKind { Farm, UnitParent, Unit };

    // The farm data module must be open on the site folder.
    TfmFarmParam(TFarmData &farmData, core::GlobalContext &ctx, HerdParams &params,
                 QWidget *parent = nullptr);
    ~TfmFarmParam() override;

    QString ParamFileBase() const { return m_paramFileBase; }
    QString ParamUnitName() const { return m_paramUnitName; }
    int UnitType() const { return m_unitType; }
    const HerdParams &Backup() const { return m_backup; }

    // The farm node and the farm's units in use (not the office), the farm node selected.
    void FillParamTree();
    // Loads the farm's or the unit's parameter file into the block; a missing file is made
    // with the defaults. A file that cannot be read is reported and the block is unchanged.
    void LoadFarmParams();
    void LoadUnitParams();
    // Every control from its field, and back (SaveParams also writes the file; false when
    // an edit refused its text or the file could not be written).
    void ShowParams();
    bool SaveParams();
    // Whether the controls hold what was loaded or last saved no longer.
    bool ParamsChanged() const;
    // Before the shown parameters are left (another farm or unit, closing): changes not
    // saved are saved or dropped as the user answers. False when they could not be saved
    // and the dialog stays.
    bool ConfirmLeave();
    // Closing asks first about changes not saved.
    void done(int result) override;
    // Choosing a node: the farm or a unit loads and shows its parameters.
    void ChooseNode(QTreeWidgetItem *item);
    void BitBtnClick(Tag tag);
    // Whether the page may change now: not while `focused` (the focus widget when null) is
    // a number edit whose text fails its check.
    bool pcFarmParamChanging(QWidget *focused = nullptr);
    // The two target-weight buttons.
    void TargetWeightClick(int stageType);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpEdits();
    void storeControls(HerdParams &block) const;
    void takeBackup();
    QString farmBase() const;
    void showFileError(const QString &message);
    // A number edit's check at Save: an edit that still shows what ShowParams put there
    // keeps that value (a file's value outside an edit's range, such as some built-in
    // defaults, must not block saving); a typed text gets the edit's own check, and a text
    // that is no number a message; a refused edit gets the focus back.
    bool checkEdit(core::TNumEdit *edit);
    void rememberShown(core::TNumEdit *edit, double value);

    std::unique_ptr<Ui::TfmFarmParam> ui;
    TFarmData &m_farmData;
    core::GlobalContext &m_ctx;
    HerdParams &m_params;
    HerdParams m_backup{};
    QString m_paramFileBase;
    QString m_paramUnitName;
    int m_unitType = 0;
    QHash<core::TNumEdit *, std::pair<QString, double>> m_shown; // text and value shown
};

// The main window's command: the parameters of the current farm and its units. Warns when
// no farm is chosen. Afterwards the program-wide block holds the parameters of the current
// unit (or farm) again.
void ShowFarmParameters(QWidget *owner, core::GlobalContext &ctx);
void ShowFarmParameters();

} // namespace farmdata
