/*
 * The statistics calculator and its data-set dialog, both working over a TStatData module opened
 * on a folder. The data sets fill one grid and the current set's values fill another, and labels
 * show the results stored with the set. Each grid's view and its StatGridModel follow each other's
 * current row: the view's current-row change moves the model, and the model's currentRowChanged
 * reselects the view. A typed value reaches the form through StatValueDelegate as a queued
 * BodyValueEntered call, and every change to the module runs through guarded, which turns a
 * db::DbError into a message box.
 */
#include "core/forms/statcalcform.h"

#include "core/global.h"
#include "core/forms/jxsetupdateform.h"
#include "core/forms/jxutilsdate.h"
#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"
#include "db/tablemodel.h"

#include "ui_statcalcform.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// Each of the first two texts is shown with the engine's message added after it by
// withEngineMessage.
const QString OpenErrorText = QStringLiteral("ไม่สามารถทำงานได้ !!!   ระบบแจ้งว่า ");
const QString SaveErrorText = QStringLiteral("ผิดพลาด !  ระบบแจ้งว่า");
const QString NotANumberText = QStringLiteral("กรุณาป้อนข้อมูลเป็นตัวเลขครับ !");

// The folder the calculator is being created over.
QString g_statFolder;

// The text, a blank line, then the engine's message, all in one message box.
QString withEngineMessage(const QString &text, const QString &message)
{
    return text + QStringLiteral("\n\n") + message;
}

} // namespace

// A grid model with the calculator's text: numbers in their field's display format and
// per-column alignment of cells and titles.
class StatGridModel : public db::TableModel {
public:
    StatGridModel(db::Table *table, QObject *parent) : db::TableModel(table, parent)
    {
        // Null or invalid values show as empty. Number and Money fields with a display format go
        // through FormatFloat, and a Number field without one goes through FloatToStr. Anything
        // else, a Money field without a format included, keeps the base model's text.
        setFormatter([](const db::FieldDef &field, const QVariant &value) -> QString {
            if (!value.isValid() || value.isNull())
                return {};
            if ((field.type == db::FieldType::Number || field.type == db::FieldType::Money) &&
                !field.displayFormat.isEmpty())
                return FormatFloat(field.displayFormat, value.toDouble());
            if (field.type == db::FieldType::Number)
                return FloatToStr(value.toDouble());
            return db::TableModel::ValueText(field, value);
        });
    }

    // Once set, every cell of every column reports this alignment; while unset, the base model
    // decides.
    void setCellAlignment(Qt::Alignment alignment) { m_cellAlignment = alignment; }
    // Only horizontal header sections given here are aligned, and headerData always adds vertical
    // centring.
    void setTitleAlignment(int column, Qt::Alignment alignment) { m_titles[column] = alignment; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Checks the optional only, so an alignment explicitly set to no flags still overrides the
        // base model.
        if (role == Qt::TextAlignmentRole && m_cellAlignment)
            return QVariant::fromValue(*m_cellAlignment);
        return db::TableModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal &&
            m_titles.contains(section))
            return QVariant::fromValue(m_titles.value(section) | Qt::AlignVCenter);
        return db::TableModel::headerData(section, orientation, role);
    }

private:
    std::optional<Qt::Alignment> m_cellAlignment;
    QHash<int, Qt::Alignment> m_titles;
};

namespace {

// The values grid's editor: plain text, handed to the form once the editor is closed, so
// the row it lands in is stored while no editor is open (storing re-reads the grid).
// Enter hands it over and moves on to the next row; leaving the editor otherwise only
// hands it over.
class StatValueDelegate : public QStyledItemDelegate {
public:
    // The form pointer is raw here; handOver wraps it in a QPointer before queuing a call on it.
    StatValueDelegate(TCV *form, QObject *parent) : QStyledItemDelegate(parent), m_form(form) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // The row travels on the editor as a property, because the Enter path in eventFilter has
        // only the editor and no model index.
        auto *editor = new QLineEdit(parent);
        editor->setProperty(RowProperty, index.row());
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
    }
    // Writes nothing to the model: the text is only queued to the form, which stores it through
    // BodyValueEntered.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const override
    {
        handOver(editor, false);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter hands the text over with moveOn set. m_handedOver marks the editor while
            // closeEditor is emitted, so any commit reached during the close returns early and the
            // value is not handed over a second time without moveOn.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                auto *editor = qobject_cast<QWidget *>(object);
                handOver(editor, true);
                m_handedOver = editor;
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_handedOver = nullptr;
                // Consumed, so neither the editor nor the view acts on this Enter a second time.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static constexpr const char *RowProperty = "statRow";

    void handOver(QWidget *editor, bool moveOn) const
    {
        if (editor == m_handedOver)
            return; // Enter handed it over already
        const int row = editor->property(RowProperty).toInt();
        const QString text = static_cast<QLineEdit *>(editor)->text();
        QPointer<TCV> form = m_form;
        // Queued, so the form runs it from the event loop after the editor's close has finished.
        // If the form is destroyed first, the QPointer is null and the call does nothing.
        QMetaObject::invokeMethod(
            m_form,
            [form, row, text, moveOn] {
                if (form)
                    form->BodyValueEntered(row, text, moveOn);
            },
            Qt::QueuedConnection);
    }

    TCV *m_form;
    QWidget *m_handedOver = nullptr;
};

} // namespace

TCV::TCV(const QString &folder, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TCV>())
{
    m_ui->setupUi(this);
    // The items are 0 to 6 in order, so an item's index equals its number of decimals; Decimals
    // relies on this. Index 2 makes two decimals the start.
    for (int decimals = 0; decimals <= 6; ++decimals)
        m_ui->cbDec->addItem(QString::number(decimals));
    m_ui->cbDec->setCurrentIndex(2);

    QString message;
    // When the tables fail to open, the models stay null and m_unusable is set. Every command then
    // returns at once, and UpdateButtons disables them all, Add included.
    if (!m_data.Open(folder, message)) {
        ErrorBox2(withEngineMessage(OpenErrorText, message));
        m_unusable = true;
    } else {
        db::Table &head = m_data.Head();
        m_headModel = new StatGridModel(&head, this);
        // The head grid shows date, name, mean, SD and CV in that order, so columns 2 to 4 are the
        // three results whose titles are right-aligned.
        m_headModel->setFieldIndexes({head.fieldByName(StatCalc::HeadFields::TDate).index(),
                                      head.fieldByName(StatCalc::HeadFields::Name).index(),
                                      head.fieldByName(StatCalc::HeadFields::Mean).index(),
                                      head.fieldByName(StatCalc::HeadFields::SD).index(),
                                      head.fieldByName(StatCalc::HeadFields::CV).index()});
        for (int column = 2; column <= 4; ++column)
            m_headModel->setTitleAlignment(column, Qt::AlignRight);
        m_ui->dbgHead->setModel(m_headModel);

        db::Table &body = m_data.Body();
        m_bodyModel = new StatGridModel(&body, this);
        m_bodyModel->setFieldIndexes({body.fieldByName(StatCalc::BodyFields::Data).index()});
        m_bodyModel->setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_ui->dbgBody->setModel(m_bodyModel);
        m_ui->dbgBody->setItemDelegate(new StatValueDelegate(this, m_ui->dbgBody));

        // The inequality check stops the loop this would otherwise make with the model-to-view
        // connection below, since moving the model reselects the view.
        connect(m_ui->dbgHead->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    if (current.isValid() && current.row() != m_headModel->currentRow())
                        m_headModel->setCurrentRow(current.row());
                });
        connect(m_ui->dbgBody->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    if (current.isValid() && current.row() != m_bodyModel->currentRow())
                        m_bodyModel->setCurrentRow(current.row());
                });
        // The model's current row drives the view's selection, so moves made in code, as in
        // BodyEnter, show in the grid.
        connect(m_headModel, &db::TableModel::currentRowChanged, this, [this] { selectHeadRow(); });
        connect(m_bodyModel, &db::TableModel::currentRowChanged, this, [this] { selectBodyRow(); });
        connect(m_bodyModel, &db::TableModel::editFailed, this,
                [](const QString &text) { ErrorBox2(withEngineMessage(SaveErrorText, text)); });
        // Any change of the current data set shows its stored results.
        connect(&head, &db::Table::afterScroll, this, [this] { ShowResults(); });
        connect(m_ui->dbgHead, &QAbstractItemView::doubleClicked, this, [this] { bbEditClick(); });
        m_ui->dbgHead->installEventFilter(this);
        m_ui->dbgBody->installEventFilter(this);
        m_ui->dbgHead->horizontalHeader()->setStretchLastSection(true);
        m_ui->dbgBody->horizontalHeader()->setStretchLastSection(true);
        // Puts the view on the model's starting row.
        selectHeadRow();
    }

    connect(m_ui->bbAdd, &QPushButton::clicked, this, &TCV::bbAddClick);
    connect(m_ui->bbEdit, &QPushButton::clicked, this, &TCV::bbEditClick);
    connect(m_ui->bbDelete, &QPushButton::clicked, this, &TCV::DeleteDataSet);
    connect(m_ui->bbClearData, &QPushButton::clicked, this, &TCV::bbClearDataClick);
    connect(m_ui->bbCalc, &QPushButton::clicked, this, &TCV::bbCalcClick);
    connect(m_ui->bbExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cbDec, &QComboBox::currentIndexChanged, this, &TCV::cbDecChange);
    // Applies the starting number of decimals to the result fields and shows the stored results
    // before the buttons are set.
    cbDecChange();
    UpdateButtons();
}

TCV::~TCV()
{
    // The grids let go of their models before the tables close.
    m_ui->dbgHead->setModel(nullptr);
    m_ui->dbgBody->setModel(nullptr);
    // The models are children of the dialog and would otherwise be freed after m_data.Close();
    // deleting them here frees them while their tables are still open.
    delete m_headModel;
    delete m_bodyModel;
    m_data.Close();
}

int TCV::Decimals() const
{
    // currentIndex is -1 when the combo has no current item; that case counts as 0 decimals.
    return qMax(0, m_ui->cbDec->currentIndex());
}

template <typename F> bool TCV::guarded(F &&change)
{
    try {
        // Returns the change's own result. A DbError gives a message and false; exceptions of any
        // other type pass through unchanged.
        return change();
    } catch (const db::DbError &error) {
        ErrorBox2(withEngineMessage(SaveErrorText, error.message()));
        return false;
    }
}

void TCV::UpdateButtons()
{
    // With no data set, only Add stays enabled, and both grids are disabled with the other
    // commands.
    const bool any = !m_unusable && m_data.HasDataSets();
    m_ui->bbAdd->setEnabled(!m_unusable);
    m_ui->bbEdit->setEnabled(any);
    m_ui->bbDelete->setEnabled(any);
    m_ui->bbClearData->setEnabled(any);
    m_ui->bbCalc->setEnabled(any);
    m_ui->dbgHead->setEnabled(any);
    m_ui->dbgBody->setEnabled(any);
}

void TCV::ShowResults()
{
    // An unusable form shows default-built results instead of reading the closed tables.
    const StatResults r = m_unusable ? StatResults{} : m_data.StoredResults();
    const int decimals = Decimals();
    m_ui->lbNCount->setText(QString::number(r.NCount));
    m_ui->lbSumX->setText(StatCalc::ResultText(r.SumX, decimals));
    m_ui->lbMean->setText(StatCalc::ResultText(r.Mean, decimals));
    m_ui->lbSumSqrDif->setText(StatCalc::ResultText(r.SumSqrDif, decimals));
    m_ui->lbEstVariance->setText(StatCalc::ResultText(r.EstVariance, decimals));
    m_ui->lbSD->setText(StatCalc::ResultText(r.SD, decimals));
    m_ui->lbCV->setText(StatCalc::ResultText(r.CV, decimals));
}

void TCV::ResetResults()
{
    // The result of guarded is not used; the labels are re-read either way.
    guarded([this] { return m_data.ResetResults(); });
    ShowResults();
}

void TCV::DeleteDataSet()
{
    if (m_unusable)
        return;
    db::Table &head = m_data.Head();
    // Delete during a pending edit or insert on the head table only cancels that edit; nothing is
    // deleted and no question is asked.
    if (head.state() == db::TableState::Edit || head.state() == db::TableState::Insert) {
        head.cancel();
        return;
    }
    if (!m_data.HasDataSets())
        return;
    if (ConfirmOkCancelBox(QStringLiteral("โปรดยืนยันการลบข้อมูลนี้ ?")) != Answer::Ok)
        return;
    guarded([this] { return m_data.DeleteDataSet(); });
    ShowResults();
    UpdateButtons();
}

void TCV::bbAddClick()
{
    if (m_unusable)
        return;
    // The labels and buttons are refreshed whether the dialog was confirmed or cancelled.
    AddStatHeader(m_data, this);
    ShowResults();
    UpdateButtons();
}

void TCV::bbEditClick()
{
    if (m_unusable)
        return;
    if (!m_data.HasDataSets()) {
        InfoBox(QStringLiteral("ไม่มีข้อมูลที่ต้องการแก้ไข"));
        return;
    }
    // Edits the head table's current data set, the one selected in the head grid.
    EditStatHeader(m_data, this);
    ShowResults();
    UpdateButtons();
}

void TCV::bbClearDataClick()
{
    // With no values in the current set, nothing is asked.
    if (m_unusable || !m_data.HasValues())
        return;
    if (ConfirmOkCancelBox(QStringLiteral("โปรดยืนยันการลบข้อมูลนี้ ?")) != Answer::Ok)
        return;
    guarded([this] { return m_data.ClearValues(); });
    ShowResults();
}

void TCV::bbCalcClick()
{
    if (m_unusable || !m_data.HasDataSets())
        return;
    StatResults results;
    // The labels come from the stored results through ShowResults, not from the local results; the
    // local copy is only read for its problem text, and only when Calculate returned true.
    const bool done = guarded([this, &results] { return m_data.Calculate(results); });
    ShowResults();
    if (done && !results.Problem().isEmpty())
        InfoBox(results.Problem());
}

void TCV::cbDecChange()
{
    if (!m_unusable) {
        // One format is set on the mean, SD and CV fields for the chosen number of decimals. The
        // model is reloaded so the grid redraws with it, and selectHeadRow puts the view back on
        // the model's current row.
        const QString format = StatCalc::DecimalsFormat(Decimals());
        namespace F = StatCalc::HeadFields;
        for (const QString &name : {F::Mean, F::SD, F::CV})
            m_data.Head().fieldByName(name).setDisplayFormat(format);
        m_headModel->reload();
        selectHeadRow();
    }
    ShowResults();
}

void TCV::BodyEnter()
{
    if (m_unusable || !m_data.HasDataSets())
        return;
    db::Table &body = m_data.Body();
    // A current row before the last moves down one. On the last row, with no current row (-1), or
    // with an empty list, an empty record is appended instead. For example, with 5 rows, row 3
    // moves to row 4, and row 4 appends a sixth row.
    const int row = m_bodyModel->currentRow();
    if (row >= 0 && row + 1 < m_bodyModel->rowCount()) {
        m_bodyModel->setCurrentRow(row + 1);
        return;
    }
    // Past the last value: a new, empty one to type into.
    guarded([&body] {
        body.append();
        body.post();
        return true;
    });
    // After the append the model is reloaded, and the view follows the model's current row.
    m_bodyModel->reload();
    selectBodyRow();
}

void TCV::BodyValueEntered(int row, const QString &typed, bool moveOn)
{
    // Because the call is queued, the row is checked against the model's row count again; a row
    // that no longer exists is dropped silently.
    if (m_unusable || !m_bodyModel || row < 0 || row >= m_bodyModel->rowCount())
        return;
    const QString text = typed.trimmed();
    // An empty text leaves the value invalid, which stores an empty (null) value.
    QVariant value;
    if (!text.isEmpty()) {
        double number = 0;
        if (!ZqUtil::TryStrToFloat(text, number)) {
            ErrorBox2(NotANumberText);
            // Text that is no number stores nothing; the row is made current again so the user is
            // back on it.
            m_bodyModel->setCurrentRow(row);
            selectBodyRow();
            return;
        }
        value = number;
    }
    const QModelIndex index = m_bodyModel->index(row, 0);
    // A write happens only when the value differs: typing 12 over a stored 12 writes nothing. A
    // failed setData was already reported through the model's editFailed signal.
    if (index.data(Qt::EditRole) != value && !m_bodyModel->setData(index, value, Qt::EditRole))
        return; // the failure was shown
    m_bodyModel->setCurrentRow(row);
    selectBodyRow();
    // With moveOn the grid moves on, or a new row is added when this was the last one.
    if (moveOn)
        BodyEnter();
}

void TCV::BodyDelete()
{
    if (m_unusable || !m_data.HasValues())
        return;
    guarded([this] {
        // Deletes the body table's current record with no confirmation.
        m_data.Body().deleteRecord();
        return true;
    });
    selectBodyRow();
}

bool TCV::eventFilter(QObject *watched, QEvent *event)
{
    // While the tables are unusable, keys pass on with no command.
    if (event->type() == QEvent::KeyPress && !m_unusable) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
        if (watched == m_ui->dbgHead) {
            switch (key->key()) {
            // On the data-set grid, Insert adds, Enter edits and Delete deletes or cancels; all
            // three keys are consumed.
            case Qt::Key_Insert:
                bbAddClick();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                bbEditClick();
                return true;
            case Qt::Key_Delete:
                DeleteDataSet();
                return true;
            default:
                break;
            }
        } else if (watched == m_ui->dbgBody) {
            // While a value is being edited its keys go to the editor, not here.
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                BodyEnter();
                return true;
            case Qt::Key_Delete:
                // Ctrl+Delete is consumed without deleting anything.
                if (!ctrl)
                    BodyDelete();
                return true;
            default:
                // A value typed on an empty list gets its row first; the key then opens
                // the row's editor, so the first value is not lost.
                if (!ctrl && m_bodyModel && m_bodyModel->rowCount() == 0 &&
                    !key->text().isEmpty() && key->text().at(0).isPrint())
                    BodyEnter();
                // Not consumed, so the view still gets the key and can open the row's editor with
                // it.
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCV::selectHeadRow()
{
    // Does nothing while the form is unusable, and nothing when the model has no current row (-1).
    if (!m_headModel)
        return;
    const int row = m_headModel->currentRow();
    if (row >= 0)
        m_ui->dbgHead->setCurrentIndex(m_headModel->index(row, 0));
}

void TCV::selectBodyRow()
{
    if (!m_bodyModel)
        return;
    const int row = m_bodyModel->currentRow();
    if (row >= 0)
        m_ui->dbgBody->setCurrentIndex(m_bodyModel->index(row, 0));
}

// --- The data-set dialog ---------------------------------------------------------------

double StatEntryLatestDate()
{
    const double today = globalContext().today;
    // A positive working date from the global context wins; otherwise the current date number is
    // floored to a whole day, dropping the time of day.
    return today > 0 ? today : std::floor(Global::CurrentDateNumber());
}

TCVEntry::TCVEntry(TStatData &data, Mode mode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_data(data), m_mode(mode)
{
    setObjectName(QStringLiteral("TCVEntry"));
    setWindowTitle(mode == Mode::Add ? QStringLiteral("เพิ่มข้อมูล") : QStringLiteral("แก้ไขข้อมูล"));
    m_edName = new QLineEdit(this);
    m_edName->setObjectName(QStringLiteral("edName"));
    // Names are limited to 20 characters as they are typed.
    m_edName->setMaxLength(20);
    m_edDate = new QLineEdit(this);
    m_edDate->setObjectName(QStringLiteral("edDate"));
    m_speedButton = new QToolButton(this);
    m_speedButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_speedButton->setText(QStringLiteral("..."));
    m_bbOK = new QPushButton(QStringLiteral("ตกลง"), this);
    m_bbOK->setObjectName(QStringLiteral("bbOK"));
    m_bbOK->setDefault(true);
    m_bbCancel = new QPushButton(QStringLiteral("ยกเลิก"), this);
    m_bbCancel->setObjectName(QStringLiteral("bbCancel"));

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_edDate);
    dateRow->addWidget(m_speedButton);
    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("ชื่อข้อมูล"), this), m_edName);
    form->addRow(new QLabel(QStringLiteral("วันที่บันทึก"), this), dateRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_bbOK);
    buttons->addWidget(m_bbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Add starts from the latest accepted date with an empty name. Edit starts from the name and
    // date of the head table's current record.
    if (mode == Mode::Add) {
        m_date = StatEntryLatestDate();
    } else {
        db::Table &head = m_data.Head();
        m_edName->setText(head.fieldByName(StatCalc::HeadFields::Name).asString());
        m_date = head.fieldByName(StatCalc::HeadFields::Date).asDateTime();
    }
    m_edDate->setText(ZqDate::ThaiDateText(1, m_date));

    // When the date edit is left, edDateExit checks it through jxUtils::CheckOnLeave, which is
    // also given the Cancel button.
    jxUtils::CheckOnLeave(m_edDate, m_bbCancel, [this] { edDateExit(); });
    connect(m_speedButton, &QToolButton::clicked, this, &TCVEntry::SpeedButton1Click);
    connect(m_bbOK, &QPushButton::clicked, this, &TCVEntry::bbOKClick);
    connect(m_bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TCVEntry::edDateExit()
{
    // The check uses StatEntryLatestDate as the upper bound and works on m_date.
    return jxUtils::CheckEntryDate(m_edDate, m_date, StatEntryLatestDate());
}

void TCVEntry::SpeedButton1Click()
{
    const double systemToday = std::floor(Global::CurrentDateNumber());
    // The picker is bounded by 0 and the system date, not by the working date that edDateExit
    // uses, and its result replaces m_date before the edit is rewritten.
    m_date = jxSetupDateForm::ExecuteSetupDate(QStringLiteral("ตั้งวันที่"), m_date, 0, systemToday);
    m_edDate->setText(ZqDate::ThaiDateText(1, m_date));
}

void TCVEntry::bbOKClick()
{
    // A name of only spaces counts as empty; a name that passes is saved untrimmed.
    if (m_edName->text().trimmed().isEmpty()) {
        ErrorBox2(QStringLiteral("กรุณาระบุชื่อข้อมูลที่ต้องการบันทึก !"));
        m_edName->setFocus();
        return;
    }
    if (!edDateExit())
        return;
    try {
        const bool saved = m_mode == Mode::Add ? m_data.AddDataSet(m_edName->text(), m_date)
                                               : m_data.EditDataSet(m_edName->text(), m_date);
        // A lock that could not be had was explained; what was typed stays for another try.
        if (!saved)
            return;
    } catch (const db::DbError &error) {
        ErrorBox2(withEngineMessage(SaveErrorText, error.message()));
        // An engine error closes the dialog as cancelled, after the message.
        reject();
        return;
    }
    accept();
}

void AddStatHeader(TStatData &data, QWidget *parent)
{
    // Both dialogs live on the stack, so they are freed when ExecModal returns.
    TCVEntry entry(data, TCVEntry::Mode::Add, parent);
    MainCommands::ExecModal(entry);
}

void EditStatHeader(TStatData &data, QWidget *parent)
{
    TCVEntry entry(data, TCVEntry::Mode::Edit, parent);
    MainCommands::ExecModal(entry);
}

void ShowStatCalculator(const QString &folder)
{
    // The folder is kept in g_statFolder, and the form is built over that copy, then destroyed
    // when ExecModal returns.
    g_statFolder = folder;
    TCV form(g_statFolder);
    MainCommands::ExecModal(form);
}

} // namespace core
