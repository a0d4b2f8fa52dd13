/*
 * Provides the shared option form of the sow performance reports. The constructor splits the
 * options area into a left column (edits and the name grid) and a right column (radio groups and
 * the device edit), each built through an OptionKit whose leaving callback runs ControlExit with
 * the control's tag. The shared open and exit rules move each control's text between its option
 * slot and sowPerfParams(), and a refused text sends the focus back through Refuse. A run commits
 * the focused control, stops if that check refused, calls the subclass's Prepare, then collects
 * into heap blocks and writes the text file.
 */
#include "sowreports/performance/forms/sowperfform.h"

#include "reporting/forms/reportscope.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "reporting/repdata.h"
#include "reporting/reportoptions.h"
#include "sowreports/performance/sowperfcollector.h"
#include "sowreports/performance/sowperfoptions.h"
#include "sowreports/performance/sowperfwriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace sowreports {

namespace {

using namespace reporting::ScanRep;

// Rows of every name grid; AddGrid creates a column-1 item for each of rows 0 to 11, which
// SetGridText relies on.
constexpr int GridRows = 12;

// The name grid: Enter moves to the next row, and an open editor can be taken in.
class NameGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    // Takes in the text of an open editor, as leaving the cell would.
    void commitPending()
    {
        // Only an open editor is committed: the focused widget must be a child of the grid, not
        // the grid itself.
        QWidget *focus = QApplication::focusWidget();
        if (state() == EditingState && focus && focus != this && isAncestorOf(focus)) {
            // commitData writes the editor's text into the item, which emits itemChanged and so
            // reaches StoreGridRow. NoHint keeps the closeEditor override below from moving to the
            // next row.
            commitData(focus);
            closeEditor(focus, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    // Enter in an open editor takes the text in and moves on, as Enter on a closed cell does.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // SubmitModelCache is the hint that comes with Enter in an editor; the last row keeps the
        // current cell, since there is no row below it.
        QTableWidget::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache && currentRow() < rowCount() - 1)
            setCurrentCell(currentRow() + 1, 1);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter on a closed cell moves to the next row's name cell instead of opening an editor;
        // on the last row it is swallowed and nothing happens.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            state() != EditingState) {
            if (currentRow() < rowCount() - 1)
                setCurrentCell(currentRow() + 1, 1);
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

} // namespace

TSowPerfForm::TSowPerfForm(SowPerfKind kind, const QString &title, QWidget *parent,
                           core::GlobalContext &ctx)
    : TReportForm({int(kind), title, reporting::ReportView::Column, PerformanceRunErrorText}, parent,
                  ctx),
      m_kind(kind)
{
    auto *columns = new QHBoxLayout;
    auto *rows = new QFormLayout;
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_right = new QVBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(rows);
    left->addStretch();
    columns->addLayout(left);
    columns->addLayout(m_right);
    OptionsArea()->addLayout(columns);
    // The check's result is dropped here; ControlExit keeps it in m_refused for PrepareRun.
    const auto onExit = [this](int tag) { ControlExit(tag); };
    m_leftKit = new OptionKit(this, rows, onExit);
    m_rightKit = new OptionKit(this, m_right, onExit);
}

TSowPerfForm::~TSowPerfForm() = default;

QLineEdit *TSowPerfForm::AddEdit(const QString &name, const QString &label, const QString &hint,
                                 int tag, int maxLength)
{
    return m_leftKit->Edit(name, label, tag, hint, maxLength);
}

QButtonGroup *TSowPerfForm::AddRadio(const QString &name, const QString &caption,
                                     const QStringList &items, const QString &hint, int tag)
{
    // The group's name is passed twice, once as the box's name, and Choosing runs the check on
    // each choice rather than on leaving.
    return m_rightKit->Radio(name, caption, items, tag, hint, OptionKit::RadioExit::Choosing,
                             name);
}

QLineEdit *TSowPerfForm::AddDeviceEdit(const QString &hint, int tag)
{
    // The device edit always has this object name and a 20-character limit.
    return m_rightKit->Edit(QStringLiteral("DeviceNameEd"), QStringLiteral("ส่งรายงานไปที่"), tag,
                            hint, 20);
}

QTableWidget *TSowPerfForm::AddGrid(const QString &caption, const QString &nameHeader,
                                    const QString &hint)
{
    auto *grid = new NameGrid(GridRows, 2, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("ลำดับที่"), nameHeader});
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 56);
    grid->setColumnWidth(1, 120);
    // With tab navigation off, Tab leaves the grid rather than walking its cells.
    grid->setTabKeyNavigation(false);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setFixedWidth(56 + 120 + 2 * grid->frameWidth() + 20);
    for (int r = 0; r < GridRows; ++r) {
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        // Only the enabled flag is set, so the row numbers can be neither edited nor selected.
        number->setFlags(Qt::ItemIsEnabled);
        grid->setItem(r, 0, number);
        grid->setItem(r, 1, new QTableWidgetItem);
    }
    grid->setCurrentCell(0, 1);
    // Not watched for leaving: each row is taken in as it is edited (StoreGridRow).
    m_leftKit->Put(grid, QStringLiteral("StrGrid"), caption, hint, OptionKit::CaptionAt::Above);
    // m_storing stops the loop StoreGridRow would start by writing its normalized text back into
    // the cell. Changes in column 0 are ignored.
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_storing && item->column() == 1) {
            m_storing = true;
            StoreGridRow(item->row());
            m_storing = false;
        }
    });
    m_grid = grid;
    return grid;
}

QString TSowPerfForm::GridText(const QTableWidget *grid, int row)
{
    const QTableWidgetItem *item = grid->item(row, 1);
    // A missing item reads as empty rather than failing.
    return item ? item->text() : QString();
}

void TSowPerfForm::SetGridText(QTableWidget *grid, int row, const QString &text)
{
    // The previous flag is restored rather than cleared, so a call from inside StoreGridRow leaves
    // it set until the itemChanged handler clears it. Calls from outside never reach StoreGridRow.
    const bool storing = m_storing;
    m_storing = true;
    grid->item(row, 1)->setText(text);
    m_storing = storing;
}

bool TSowPerfForm::ControlExit(int tag)
{
    // A nested call while a check runs passes at once and leaves m_refused as the outer check will
    // set it.
    if (m_inExit)
        return true;
    m_inExit = true;
    const bool ok = TReportForm::OnExitControl(tag);
    m_inExit = false;
    // Keeps the latest check's result for PrepareRun to read.
    m_refused = !ok;
    return ok;
}

void TSowPerfForm::Refuse(QWidget *control, const QString &message)
{
    // An empty message shows no box; the refusal then only moves the focus back.
    if (!message.isEmpty())
        core::ErrorBox(message);
    // After the control has seen its own focus change.
    QTimer::singleShot(0, control, [control] { control->setFocus(); });
}

void TSowPerfForm::commitFocused()
{
    // m_grid is null on forms without a grid, and the null test covers that.
    if (auto *grid = static_cast<NameGrid *>(m_grid))
        grid->commitPending();
    QWidget *focus = QApplication::focusWidget();
    // The grid is skipped because it has no exit check; a control without a tag is skipped too.
    if (focus && focus != m_grid && OptionKit::TagOf(focus))
        ControlExit(OptionKit::TagOf(focus));
}

bool TSowPerfForm::PrepareRun()
{
    commitFocused();
    // The flag is cleared so that, once the text is fixed, the next run is not stopped by this
    // refusal.
    if (m_refused) {
        m_refused = false;
        return false;
    }
    return Prepare();
}

TReportForm::Written TSowPerfForm::WriteReport(const QString &textFile)
{
    // About 147 kB: on the heap, freed however the run ends.
    auto blocks = std::make_unique<SowPerfBlocks>();
    SowPerfRunOptions options;
    options.progress = &Working();
    // Progress goes to the form's working indicator for both collecting and writing.
    const SowPerfResult result = CalculateSowPerformance(m_kind, Params(), *blocks, ctx(), options);
    // Messages are shown even when the run was cancelled.
    for (const QString &message : result.messages)
        core::ErrorBox(message);
    if (result.cancelled)
        return Written::Cancelled;
    // The feed names found while collecting go to the writer together with the blocks.
    WriteSowPerformanceReport(m_kind, textFile, Params(), *blocks, result.FeedNames, ctx(),
                              &Working());
    return Written::Done;
}

void TSowPerfForm::SetIniFile()
{
    SetSowPerfIniFile(m_kind, Params(), RepIniFile(), ctx());
}

int TSowPerfForm::OutputDevice() const
{
    return sowPerfParams().ReportDevice;
}

void TSowPerfForm::ShownAgain()
{
    adjustSize();
    // Only forms that called SetLastDayEdit get the focus put back.
    if (m_lastDay)
        m_lastDay->setFocus();
}

// ---- the shared rules

reporting::OptionRow TSowPerfForm::LastDayRow(int tag, QLineEdit *edit, int option)
{
    // Each row joins the tag, the control and the option slot with an opening rule that fills the
    // control and an exit rule whose bool is the check's result.
    return opt::Custom(
        tag, edit, option, [this, edit](QString &slot) { LastDayOpen(edit, slot); },
        [this, edit](QString &slot) { return LastDayExit(edit, slot); });
}

reporting::OptionRow TSowPerfForm::PeriodRow(int tag, QLineEdit *edit, int option)
{
    return opt::Custom(
        tag, edit, option, [this, edit](QString &slot) { PeriodOpen(edit, slot); },
        [this, edit](QString &slot) { return PeriodExit(edit, slot); });
}

reporting::OptionRow TSowPerfForm::PeriodCountRow(int tag, QLineEdit *edit, int option,
                                                  int defaultCount)
{
    return opt::Custom(
        tag, edit, option,
        [this, edit, defaultCount](QString &slot) {
            // A stored count outside 1 to MaxColumns - 1 opens as defaultCount, both in the
            // parameters and in the edit. For example, a stored "0" gives NPeriods 0, which is
            // below 1, so NPeriods becomes defaultCount and the slot its text.
            const QString fallback = QString::number(defaultCount);
            if (slot.isEmpty())
                slot = fallback;
            Params().NPeriods = ZqUtil::StrToIntDef0(slot);
            if (Params().NPeriods < 1 || Params().NPeriods > MaxColumns - 1) {
                Params().NPeriods = defaultCount;
                slot = fallback;
            }
            edit->setText(slot);
        },
        [this, edit](QString &slot) { return PeriodCountExit(edit, slot); });
}

reporting::OptionRow TSowPerfForm::SummaryRow(int tag, QButtonGroup *group, int option)
{
    return opt::Custom(
        tag, group, option, [this, group](QString &slot) { SummaryOpen(group, slot); },
        [this, group](QString &slot) {
            SummaryExit(group, slot);
            // The summary and device rows never refuse.
            return true;
        });
}

reporting::OptionRow TSowPerfForm::DeviceRow(int tag, QLineEdit *edit, int option)
{
    return opt::Custom(
        tag, edit, option, [this, edit](QString &slot) { DeviceOpen(edit, slot); },
        [this, edit](QString &slot) {
            DeviceExit(edit, slot);
            return true;
        });
}

void TSowPerfForm::LastDayOpen(QLineEdit *edit, QString &slot)
{
    Params().LastDay = OpeningLastDay(slot, ctx().today);
    // The edit shows the slot as OpeningLastDay leaves it.
    edit->setText(slot);
}

bool TSowPerfForm::LastDayExit(QLineEdit *edit, QString &slot)
{
    const double today = ctx().today;
    QString text = edit->text().trimmed();
    double date = Params().LastDay;
    bool valid = true;
    if (text.isEmpty()) {
        // Empty text is always accepted.
        date = 0; // an empty edit is the working date
    } else {
        // The trial parse works on copies, so it decides only validity: no parse error, and a date
        // from 0 up to today, so a future day is refused.
        QString typed = text;
        double parsed = date;
        QString error;
        ZqDate::ParseThaiDate(typed, parsed, error, 1);
        valid = error.isEmpty() && parsed >= 0 && parsed <= today;
    }
    // The text, date and slot take whatever ValidateDateText leaves, even when the trial refused
    // the text. A refusal then only sends the focus back, with no message.
    ZqDate::ValidateDateText(text, date, false, 0, today, today);
    Params().LastDay = date;
    slot = text;
    edit->setText(text);
    if (!valid)
        Refuse(edit);
    return valid;
}

QString TSowPerfForm::TakePeriod(const QString &text, int count, int unit, QString &slot)
{
    // Parsing starts at the first character. The parameters and the slot change only when the
    // parser reports no error.
    int position = 1;
    QString option;
    QString error;
    ParsePeriod(text, position, count, unit, option, error);
    if (error.isEmpty()) {
        Params().PeriodLen = count;
        Params().PeriodUnit = unit;
        slot = option;
    }
    return error;
}

void TSowPerfForm::PeriodOpen(QLineEdit *edit, QString &slot)
{
    if (slot.isEmpty())
        slot = OneMonthText;
    // No unit to fall back on: a stored number alone is no period.
    if (!TakePeriod(slot, 1, 0, slot).isEmpty() || Params().PeriodUnit == 0) {
        // For example, a stored "3" parses with the unit 0 passed above, so it opens as one month
        // rather than as 3 of no unit.
        Params().PeriodLen = 1;
        Params().PeriodUnit = PeriodUnit::Months;
        slot = OneMonthText;
    }
    edit->setText(slot);
}

bool TSowPerfForm::PeriodExit(QLineEdit *edit, QString &slot)
{
    // The current length and unit are the parser's defaults, so typing "3" while the period is
    // months gives 3 months. On an error the slot keeps the previous period, which the edit shows
    // again.
    const QString error =
        TakePeriod(edit->text().trimmed(), Params().PeriodLen, Params().PeriodUnit, slot);
    edit->setText(slot);
    if (!error.isEmpty()) {
        Refuse(edit, error);
        return false;
    }
    return true;
}

bool TSowPerfForm::PeriodCountExit(QLineEdit *edit, QString &slot)
{
    QString text = edit->text().trimmed();
    int value = 0;
    // Empty text is accepted. Otherwise the text must be an integer from 1 to MaxColumns - 1.
    const bool valid = text.isEmpty() ||
                       (ZqUtil::TryStrToInt(text, value) && value >= 1 && value <= MaxColumns - 1);
    // The stored count is what ValidateIntText settles on, with 5 passed as its fallback.
    ZqUtil::ValidateIntText(text, 1, MaxColumns - 1, value, 5, false);
    Params().NPeriods = value;
    slot = text;
    edit->setText(text);
    if (!valid)
        Refuse(edit);
    return valid;
}

void TSowPerfForm::DeviceOpen(QLineEdit *edit, QString &slot)
{
    if (slot.isEmpty())
        slot = QStringLiteral("จอภาพ");
    int position = 1;
    // The device and its text start at the screen values. The parser's error is not checked, so
    // nothing here is refused.
    int device = OutputDevice::Screen;
    QString option = QStringLiteral("จอภาพ");
    QString error;
    ParseOutputDevice(slot, position, device, option, error);
    Params().ReportDevice = device;
    Params().ReportDeviceText = option;
    slot = option;
    edit->setText(slot);
}

void TSowPerfForm::DeviceExit(QLineEdit *edit, QString &slot)
{
    QString text = edit->text().trimmed();
    // Empty text brings back the slot's device. Either way the text is parsed again by the opening
    // rule.
    if (text.isEmpty())
        text = slot;
    slot = text;
    DeviceOpen(edit, slot);
}

void TSowPerfForm::SelectRadio(QButtonGroup *group, int index)
{
    // Only a click runs the group's check.
    if (QAbstractButton *button = group->button(index))
        button->setChecked(true);
}

int TSowPerfForm::RadioOpen(QButtonGroup *group, QString &slot, int defaultIndex)
{
    int index = defaultIndex;
    for (QAbstractButton *button : group->buttons()) {
        // When several items match the slot, the last one wins. With no match the default index is
        // used, and the slot then takes that button's text.
        if (button->text() == slot)
            index = group->id(button);
    }
    SelectRadio(group, index);
    slot = group->button(index)->text();
    return index;
}

int TSowPerfForm::RadioExit(QButtonGroup *group, QString &slot)
{
    // checkedId is -1 when nothing is checked, so no choice reads as the first item.
    const int index = std::max(0, group->checkedId());
    slot = group->button(index)->text();
    return index;
}

void TSowPerfForm::SummaryOpen(QButtonGroup *group, QString &slot)
{
    // An empty slot opens with the summary column wanted.
    if (slot.isEmpty())
        slot = WantedText;
    Params().HasSummary = RadioOpen(group, slot, 0) == 0;
}

void TSowPerfForm::SummaryExit(QButtonGroup *group, QString &slot)
{
    Params().HasSummary = RadioExit(group, slot) == 0;
}

QString TSowPerfForm::ParseParityGroups(const QString &text, QString &option)
{
    SowPerfParams &p = Params();
    int position = 1;
    QString error;
    // The parser writes the group bounds and count straight into the parameters.
    ParseGroupList(true, text, position, p.ParityGroupFrom, p.ParityGroupTo, p.ParityGroupCount,
                   option, error);
    return error;
}

bool TSowPerfForm::ParityGroupsExit(QLineEdit *edit, QString &slot)
{
    QString option;
    const QString error = ParseParityGroups(edit->text().trimmed(), option);
    if (error.isEmpty())
        slot = option;
    // On an error the slot is unchanged, so the edit goes back to the last accepted list.
    edit->setText(slot);
    if (!error.isEmpty()) {
        Refuse(edit, error);
        return false;
    }
    return true;
}

// ---- the runner

void RunSowPerfReport(const std::function<std::unique_ptr<TSowPerfForm>()> &makeForm,
                      const std::function<void(core::GlobalContext &)> &moveScope,
                      core::GlobalContext &ctx)
{
    // Runs after the runner put the selection back: the site lists follow it again.
    struct SiteTablesBack {
        core::GlobalContext &ctx;
        bool active;
        // The destructor runs when RunSowPerfReport returns, after RunReportForm has put the
        // selection back. It also runs if the form ends by an exception, and only when a moveScope
        // was given.
        ~SiteTablesBack()
        {
            if (active)
                PointSiteTables(ctx.zqMainFilePath);
        }
    } back{ctx, bool(moveScope)};
    RunReportForm(
        0,
        [&] {
            // The scope moves inside the factory, which RunReportForm calls after it has saved the
            // selection.
            if (moveScope)
                moveScope(ctx);
            return makeForm();
        },
        ctx);
}

void PointSiteTables(const QString &siteFolder)
{
    reporting::ReportScope::PointSiteTables(siteFolder);
}

} // namespace sowreports
