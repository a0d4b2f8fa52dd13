#include "stock/forms/checkform.h"
#include "ui_checkform.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/entrybrowse.h"
#include "core/forms/gridcolumns.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/forms/zqutilcombo.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"
#include "db/tablemodel.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "stock/forms/stockwidgets.h"
#include "stock/invdata.h"
#include "stock/stockcount.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>

#include <cmath>

namespace stock {

using namespace farmtables;

namespace {

constexpr double MaxAmount = 100000000;
constexpr double BadAmount = 10000; // put in place of a bad entry

void bindGrid(QTableView *view, db::Table &table, const QStringList &fields, db::TableModel *&model)
{
    model = new db::TableModel(&table, view);
    // A table left closed (another counter holds the list) shows an empty grid.
    if (table.isOpen())
        model->setFieldNames(fields);
    // Prices and amounts with two decimals, in columns wide enough to show them whole (a count
    // typed wider than its column widens it); the product name takes the room they leave.
    model->setFormatter(core::TwoDecimalNumbers);
    view->setModel(model);
    core::FitGridColumns(view);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setDefaultSectionSize(22);
}

// The figures of a list row the user overwrites.
const QStringList TypedFigures{fld::TotalStdUnit, fld::TotalValue, fld::ValueStdUnit};

// Figures shown with two decimals are the same when they show the same.
bool sameFigure(double a, double b)
{
    return std::abs(a - b) < 0.005;
}

// Set on a cell editor once its figure changes after it was shown (typed or stepped).
const char *const TypedProperty = "countTyped";

} // namespace

// The list's cell editor. Only an editor whose figure was changed writes it (which marks the
// row as edited); one opened and left as it was leaves the row alone. Esc on a typed count keeps
// the count and goes on to the window, which asks before the list is thrown away; Esc on an
// untouched cell only leaves it.
class TCountCells : public QStyledItemDelegate {
public:
    TCountCells(QTableView *grid, std::function<void()> escape)
        : QStyledItemDelegate(grid), m_grid(grid), m_escape(std::move(escape))
    {
    }

    // Writes the open editor's figure into the list and closes the editor.
    void commitOpen()
    {
        if (QWidget *editor = m_grid->indexWidget(m_grid->currentIndex()))
            finish(editor);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line && editor)
            line = editor->findChild<QLineEdit *>(); // a spin box's own line
        if (line)
            connect(line, &QLineEdit::textChanged, editor,
                    [editor] { editor->setProperty(TypedProperty, true); });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        editor->setProperty(TypedProperty, false); // showing the cell's figure is no typing
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (typed(editor))
            QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel) && typed(editor) &&
            m_grid->indexWidget(m_grid->currentIndex()) == editor) {
            finish(editor);
            m_escape();
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static bool typed(const QWidget *editor) { return editor->property(TypedProperty).toBool(); }

    void finish(QWidget *editor)
    {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    QTableView *m_grid;
    std::function<void()> m_escape;
};

TCheck::TCheck(core::GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_cost(std::make_unique<TCostData>(ctx)),
      m_inv(std::make_unique<TInvData>(ctx)), ui(std::make_unique<Ui::TCheck>())
{
    // One counter at a time in the network; every count starts from a fresh, empty list.
    m_ready = TStockCount::ClaimCountTables(m_ctx);
    if (m_ready) {
        TStockCount::RefreshListTemplate(m_ctx);
        m_inv->OpenCheckFile();
        m_ready = m_inv->TempInvTB().isOpen() && m_inv->ProductTB().isOpen();
    }
    m_count = std::make_unique<TStockCount>(*m_inv, *m_cost);
    if (m_ready)
        m_count->DropList(); // also when the template could not be copied
    ui->setupUi(this);
    m_pages = ui->PageControl1;
    setUpConfirmPage();
    setUpEditPage();

    m_countDateValue = TStockCount::DefaultCountDate(m_ctx.today);
    m_countDate->setText(ZqDate::ThaiDateText(1, m_countDateValue));
    m_listNav->setTable(&m_inv->TempInvTB(), m_listGrid);
    m_countNav->setTable(&m_inv->CheckInvTB(), m_countGrid);
    setUpperHalf(true);
    setEditing(false);
    connect(m_pages, &QTabWidget::currentChanged, this, &TCheck::setButtons);
    if (!m_ready)
        lockOut();
}

void TCheck::done(int result)
{
    if (typedCountsMayGo())
        QDialog::done(result);
}

bool TCheck::typedCountsMayGo()
{
    m_listCells->commitOpen();
    return !unsavedCounts() || core::ConfirmedDiscardOfTyped();
}

// Typed counts not yet saved: a row marked as edited (posting a row of the list marks it, and
// "บันทึกแก้ไข" saves those), or the row open for editing holding a figure other than its
// stored one.
bool TCheck::unsavedCounts()
{
    db::Table &list = m_inv->TempInvTB();
    if (!m_ready || !list.isOpen() || list.isEmpty())
        return false;
    if (list.state() == db::TableState::Edit) {
        const QVariantList stored = list.lookup(fld::InvNo, {list.fieldByName(fld::InvNo).value()},
                                                TypedFigures.join(QLatin1Char(';')))
                                        .toList();
        for (int i = 0; i < TypedFigures.size(); ++i)
            if (!sameFigure(list.fieldByName(TypedFigures[i]).asFloat(),
                            stored.value(i).toDouble()))
                return true;
    }
    return list.lookup(fld::ActionCode, {1}, fld::InvNo).isValid();
}

TCheck::~TCheck()
{
    m_listNav->setTable(nullptr);
    m_countNav->setTable(nullptr);
    m_count->DropList();
    m_listGrid->setModel(nullptr);
    m_countGrid->setModel(nullptr);
    m_inv->CloseCheckFile();
}

// Another workstation is counting: nothing may touch the list, only closing is left.
void TCheck::lockOut()
{
    for (QWidget *w : m_pages->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QTableView *>(w) ||
                             qobject_cast<core::TDBNavigator *>(w);
        if (control && w != m_addDone && w != m_editDone)
            w->setEnabled(false);
    }
    m_addDone->setFocus();
}

// The controls are laid out in checkform.ui; the grids, navigators and product list are
// bound to the stock data here.
void TCheck::setUpConfirmPage()
{
    m_countDate = ui->AddCkDateEd;
    m_hasRecord = ui->AddckHasRecordCk;
    m_amountNotZero = ui->AddCkAmountNotZeroCK;
    m_perAmountNotZero = ui->AddCkPerAmountNotZeroCk;
    m_fill = ui->AddCkFillInventory;
    m_byCode = ui->AddCkProdCodeIndex;
    m_byName = ui->AddCkProdNameIndex;
    m_saveSome = ui->AddCkSaveSome;
    m_saveAll = ui->AddCkSaveAll;
    m_cancel = ui->AddCkCancel;
    m_print = ui->PrintData;
    m_addDone = ui->AddCkDone;

    m_listGrid = ui->AddCkDBGrid;
    bindGrid(m_listGrid, m_inv->TempInvTB(),
             {fld::ProdCode, fld::ProdName, fld::TotalStdUnit, fld::TotalValue, fld::ValueStdUnit,
              fld::StdUnitName, fld::WasEdit, fld::InvNo},
             m_listModel);
    m_listCells = new TCountCells(m_listGrid, [this] { reject(); });
    m_listGrid->setItemDelegate(m_listCells);
    // A typed count is posted while its editor is still the grid's; re-reading the whole list
    // on that post would take the editor from the grid and the count with it. The list's rows
    // change only by this screen, which reads them again after each such change.
    disconnect(&m_inv->TempInvTB(), &db::Table::rowsChanged, m_listModel, nullptr);
    using Nav = core::TDBNavigator;
    m_listNav = new Nav({Nav::First, Nav::Prior, Nav::Next, Nav::Last, Nav::Delete, Nav::Edit,
                         Nav::Post, Nav::Cancel, Nav::Refresh},
                        ui->ConfirmPage);
    m_listNav->setObjectName(QStringLiteral("AddCkDBSteer"));
    ui->AddCkSteerBox->addWidget(m_listNav);
    QWidget::setTabOrder(m_addDone, m_listNav);
    core::SyncGridWithTable(m_listGrid, m_listModel);
    connect(m_listNav, &core::TDBNavigator::clicked, this,
            [this](core::TDBNavigator::Button which) {
                if (which == core::TDBNavigator::Delete || which == core::TDBNavigator::Refresh)
                    reloadList();
            });

    connect(m_countDate, &QLineEdit::editingFinished, this, &TCheck::dateExit);
    connect(m_fill, &QPushButton::clicked, this, &TCheck::fillClick);
    connect(m_saveSome, &QPushButton::clicked, this, [this] { saveClick(false); });
    connect(m_saveAll, &QPushButton::clicked, this, [this] { saveClick(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (typedCountsMayGo())
            cancelClick();
    });
    connect(m_print, &QPushButton::clicked, this, &TCheck::PrintDataClick);
    connect(m_addDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_byCode, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orderList(true);
    });
    connect(m_byName, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orderList(false);
    });
}

void TCheck::setUpEditPage()
{
    m_product = ui->EditCkProdNameDBCB;
    m_unitCall = ui->EditCkUnitCallEdT;
    m_stdUnitName = ui->EditCkStdUnitEDT;
    m_productLabel = ui->EditCkProdNameLB;
    m_edit = ui->EditCkEdit;
    m_delete = ui->EditCkDelete;
    m_editDone = ui->EditCkDone;
    m_totalUnit = ui->EditCkTotalUnitEDB;
    m_stdAmount = ui->EditCkTotalStdUnitEDB;
    m_value = ui->EditCkTotalValueED;
    m_valueUnit = ui->EditCkValueUnitEd;
    m_valueStdUnit = ui->EditCkValueStdUnitEd;
    m_ok = ui->EditCkSave;
    m_editCancel = ui->EditCkCancel;
    m_stdAmountLabel = ui->EditCkTotalStdUnitLB;
    m_valueLabel = ui->EditCkTotalValueLB;

    m_product->setCompleter(nullptr); // leaving the box completes the name
    m_product->lineEdit()->setMaxLength(30);
    m_product->addItem(QString(), 0);
    db::Table &products = m_inv->ProductTB();
    if (products.isOpen()) {
        products.first();
        while (!products.eof()) {
            m_product->addItem(products.fieldByName(fld::ProdName).asString(),
                               products.fieldByName(fld::ProdCode).asInteger());
            products.next();
        }
    }

    m_countGrid = ui->EditCkDBGrid;
    bindGrid(m_countGrid, m_inv->CheckInvTB(),
             {fld::ProdCode, fld::DateThai, fld::TotalStdUnitX, fld::TotalValue, fld::ValueStdUnitX,
              fld::InvNo},
             m_countModel);
    using Nav = core::TDBNavigator;
    m_countNav =
        new Nav({Nav::First, Nav::Prior, Nav::Next, Nav::Last, Nav::Refresh}, ui->EditPage);
    m_countNav->setObjectName(QStringLiteral("EditCkDBSteer"));
    ui->EditCkSteerBox->addWidget(m_countNav);
    QWidget::setTabOrder(m_countGrid, m_countNav);
    core::SyncGridWithTable(m_countGrid, m_countModel);

    connect(m_product, &QComboBox::currentIndexChanged, this, &TCheck::productChosen);
    // A name typed in full chooses its product at once.
    connect(m_product, &QComboBox::editTextChanged, this, [this](const QString &text) {
        const int index = m_product->findText(text, Qt::MatchExactly);
        if (index > 0 && index != m_product->currentIndex())
            m_product->setCurrentIndex(index);
    });
    m_product->installEventFilter(this);
    connect(m_edit, &QPushButton::clicked, this, &TCheck::editClick);
    connect(m_delete, &QPushButton::clicked, this, &TCheck::deleteClick);
    connect(m_stdAmount, &QLineEdit::editingFinished, this, [this] { amountExit(m_stdAmount); });
    connect(m_value, &QLineEdit::editingFinished, this, [this] { amountExit(m_value); });
    connect(m_ok, &QPushButton::clicked, this, &TCheck::okClick);
    connect(m_editCancel, &QPushButton::clicked, this, [this] { setEditing(false); });
    connect(m_editDone, &QPushButton::clicked, this, &QDialog::accept);
}

void TCheck::dateExit()
{
    QString text = m_countDate->text();
    ZqDate::ValidateDateText(text, m_countDateValue, false, 0, m_ctx.today, m_ctx.today);
    m_countDate->setText(text);
    m_fill->setEnabled(m_ready && m_countDateValue > 0);
}

QString TCheck::emptyListReason(const StockCountOptions &options)
{
    int products = 0;
    db::Table &list = m_inv->ProductTB();
    if (list.isOpen())
        for (list.first(); !list.eof(); list.next())
            if (KeepInStock(list.fieldByName(fld::ProdClass).asInteger()))
                ++products;
    if (products == 0)
        return QStringLiteral("ฟาร์มนี้ยังไม่มีสินค้าที่เก็บสต๊อคในรายการสินค้า จึงไม่มีรายการให้ยันยอด "
                              "กรุณาเพิ่มสินค้าในรายการสินค้าก่อนครับ !");
    if (options.hasRecord || options.amountNotZero || options.perAmountNotZero)
        return QStringLiteral("ไม่มีสินค้าที่ตรงกับเงื่อนไขที่เลือกไว้ จึงไม่มีรายการให้ยันยอด "
                              "ลองยกเลิกเงื่อนไขที่เลือกไว้แล้วจัดเตรียมรายการใหม่ครับ !");
    return QStringLiteral("ไม่มีสินค้าให้ยันยอด ณ วันที่เลือกครับ !");
}

void TCheck::fillClick()
{
    setUpperHalf(false);
    StockCountOptions options;
    options.hasRecord = m_hasRecord->isChecked();
    options.amountNotZero = m_amountNotZero->isChecked();
    options.perAmountNotZero = m_perAmountNotZero->isChecked();
    // A long list can take a while: the progress window shows it and Esc stops it.
    std::unique_ptr<core::ProgressWindow> progress = core::messages().createProgressWindow();
    bool started = false;
    const int rows = m_count->FillList(m_countDateValue, options, [&](int done, int all) {
        if (!started) {
            progress->StartPanel(m_ctx.SiteName, m_ctx.FarmName, {}, {},
                                 QStringLiteral("กรุณารอสักครู่กำลังรวบรวมข้อมูลสต๊อคอยู่ครับ..."), all);
            started = true;
        }
        progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, {}, {}, done);
        return !progress->Cancelled();
    });
    progress->ClosePanel();
    if (rows == 0 && m_cost->LastFailure())
        ZqUtil::ShowTableError(*m_cost->LastFailure());
    m_listModel->reload();
    if (rows < 0) {
        cancelClick();
        return;
    }
    if (rows == 0) {
        // An empty list says why: a new farm has no products, or none meets the choices.
        core::InfoBox(emptyListReason(options));
        cancelClick();
        return;
    }
    m_listGrid->setFocus();
    m_listGrid->setCurrentIndex(m_listModel->index(0, 2));
}

// After a change of the list's rows: read it again and stand on the table's row.
void TCheck::reloadList()
{
    m_listModel->reload();
    const int row = m_listModel->currentRow();
    if (row >= 0)
        m_listGrid->setCurrentIndex(
            m_listModel->index(row, m_listModel->columnOf(fld::TotalStdUnit)));
}

void TCheck::saveClick(bool allRows)
{
    m_listCells->commitOpen();
    if (allRows && core::ConfirmOkCancelBox(
                       QStringLiteral("ระบบจะทำการยันยอดปัจจัยการผลิตทุกตัวที่ปรากฏอยู่ในรายการนี้\r\n"
                                      "โปรดยืนยันการทำงานโดยการกดปุ่ม \"ตกลง\"\r\n\r\n"
                                      "แต่ถ้าท่านต้องการยันยอดเฉพาะรายการที่มีการแก้ไขเท่านั้น "
                                      "ให้กดปุ่ม \"ยกเลิก\"\r\n"
                                      "แล้วเลือกใช้การยันยอดแบบ \"บันทึกแก้ไข\" แทน")) != core::Answer::Ok)
        return;
    m_count->Save(allRows);
    m_listModel->reload();
    m_countModel->reload();
    setUpperHalf(true);
}

void TCheck::cancelClick()
{
    m_count->DropList();
    m_listModel->reload();
    setUpperHalf(true);
}

void TCheck::setUpperHalf(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_countDate, m_hasRecord, m_amountNotZero,
                                                       m_perAmountNotZero, m_fill})
        w->setEnabled(enabled);
    for (QWidget *w : std::initializer_list<QWidget *>{m_listGrid, m_listNav, m_saveSome, m_saveAll,
                                                       m_cancel, m_byCode, m_byName})
        w->setEnabled(!enabled);
    if (enabled)
        m_countDate->setFocus();
}

void TCheck::orderList(bool byCode)
{
    m_inv->TempInvTB().setIndexName(byCode ? ind::ProdCodeInd : ind::ProdNameInd);
    m_listModel->reload();
}

void TCheck::PrintDataClick()
{
    m_listCells->commitOpen();
    db::Table &list = m_inv->TempInvTB();
    core::PrintColumnList columns;
    qint16 count = 0;
    TStockCount::PrintColumns(list, columns, count);
    core::TPreviewTB preview(this);
    preview.SetPrintTable(list, columns, count);
    preview.SetPrintIndex(TStockCount::PrintIndex());
    preview.SetPrintTitle(TStockCount::PrintTitle(m_countDateValue));
    core::MainCommands::ExecModal(preview);
    m_listModel->reload();
}

void TCheck::productChosen()
{
    m_productRec = TProductRec();
    m_unitCall->clear();
    m_stdUnitName->clear();
    const QString name = m_product->currentText();
    // Finding the product also moves the product table, so the grid shows its counts.
    if (!name.isEmpty() && m_inv->ProdCode(name, m_productRec, true) > 0) {
        TScaleRec scale;
        QString scaleName;
        m_inv->ScaleName(m_productRec.StdUnit, scale, scaleName, false);
        m_unitCall->setText(m_productRec.UnitCall);
        m_stdUnitName->setText(scaleName);
    } else {
        m_productRec = TProductRec();
    }
    m_countModel->reload();
    setButtons();
}

// Leaving the product box completes a typed beginning to the product's full name.
void TCheck::productExit()
{
    if (m_product->currentText().isEmpty() || !m_inv->ProductTB().isOpen())
        return;
    ZqUtil::MatchLookupCombo(m_product, m_inv->ProductTB(), fld::ProdName);
    const int index = m_product->findText(m_product->currentText(), Qt::MatchExactly);
    if (index >= 0 && index != m_product->currentIndex())
        m_product->setCurrentIndex(index); // chooses it
    else
        productChosen();
}

bool TCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_product && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        productExit();
    return QDialog::eventFilter(watched, event);
}

void TCheck::setButtons()
{
    if (m_editing || !m_ready)
        return;
    const bool any = m_productRec.ProdCode > 0 && m_countModel->rowCount() > 0;
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
}

int TCheck::currentInvNo() const
{
    const QModelIndex index = m_countGrid->currentIndex();
    const int row = index.isValid() ? index.row() : (m_countModel->rowCount() > 0 ? 0 : -1);
    if (row < 0)
        return 0;
    return m_countModel->data(m_countModel->index(row, m_countModel->columnOf(fld::InvNo))).toInt();
}

void TCheck::editClick()
{
    m_editInvNo = currentInvNo();
    if (m_editInvNo <= 0)
        return;
    m_editCount = TCheckInvRec();
    m_inv->GetCheckInvRecord(m_editCount, m_editInvNo, true);
    setEditing(true);
    m_totalUnit->setText(Number2(m_editCount.TotalUnit));
    m_stdAmount->setText(Number2(m_editCount.TotalStdUnit));
    m_value->setText(Number2(m_editCount.TotalValue));
    showPrices();
    m_stdAmount->setFocus();
    m_stdAmount->selectAll();
}

// Leaving the standard amount or the value: a number from 0 to 100,000,000, or one with
// "*" times the count's figure (the amount in the additional unit for the standard
// amount; for the value the standard amount when the product is priced per standard unit).
void TCheck::amountExit(QLineEdit *edit)
{
    if (!m_editing)
        return;
    const bool isAmount = edit == m_stdAmount;
    const double factor =
        isAmount || !m_productRec.PriceStd ? m_editCount.TotalUnit : m_editCount.TotalStdUnit;
    QString text = edit->text();
    double value = 0;
    ZqUtil::ValidateFloatTextMul(text, 2, value, 0, MaxAmount, factor, BadAmount, false);
    edit->setText(text);
    (isAmount ? m_editCount.TotalStdUnit : m_editCount.TotalValue) = value;
    showPrices();
}

void TCheck::showPrices()
{
    m_editCount.ValueUnit = UnitPrice(m_editCount.TotalValue, m_editCount.TotalUnit);
    m_editCount.ValueStdUnit = UnitPrice(m_editCount.TotalValue, m_editCount.TotalStdUnit);
    m_valueUnit->setText(Number2(m_editCount.ValueUnit));
    m_valueStdUnit->setText(Number2(m_editCount.ValueStdUnit));
    m_ok->setEnabled(m_editCount.TotalUnit >= 0 && m_editCount.TotalStdUnit >= 0 &&
                     m_editCount.TotalValue >= 0);
}

void TCheck::okClick()
{
    // A figure typed but not yet left (OK by its shortcut) is checked first.
    if (QWidget *focused = focusWidget(); focused == m_stdAmount || focused == m_value)
        amountExit(static_cast<QLineEdit *>(focused));
    if (!m_editing || !m_ok->isEnabled())
        return;
    const TCheckInvRec count = m_editCount;
    setEditing(false);
    if (!m_count->Correct(m_editInvNo, count.TotalStdUnit, count.TotalValue) &&
        m_cost->LastFailure())
        ZqUtil::ShowTableError(*m_cost->LastFailure());
    m_countModel->reload();
    setButtons();
}

void TCheck::deleteClick()
{
    const int invNo = currentInvNo();
    if (invNo <= 0)
        return;
    if (!m_count->Delete(invNo) && m_cost->LastFailure())
        ZqUtil::ShowTableError(*m_cost->LastFailure());
    m_countModel->reload();
    setButtons();
}

// The choosing state (product box) or the editing state (the count's figures).
void TCheck::setEditing(bool editing)
{
    m_editing = editing;
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_product, m_productLabel, m_countGrid, m_countNav})
        w->setEnabled(!editing);
    for (QWidget *w : std::initializer_list<QWidget *>{m_stdAmount, m_value, m_stdAmountLabel,
                                                       m_valueLabel, m_editCancel})
        w->setEnabled(editing);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    if (!editing) {
        m_ok->setEnabled(false);
        for (QLineEdit *e : {m_totalUnit, m_stdAmount, m_value, m_valueUnit, m_valueStdUnit})
            e->clear();
        setButtons();
    }
}

std::unique_ptr<QDialog> CreateCheckForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TCheck>(ctx, owner);
}

} // namespace stock
