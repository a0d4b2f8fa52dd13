#include "stock/forms/checkform.h"

#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "db/tablemodel.h"
#include "stock/costdata.h"
#include "stock/forms/stockwidgets.h"
#include "stock/invdata.h"
#include "stock/stockcount.h"
#include "stock/stocktables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

double typedNumber(const QLineEdit *edit, bool &ok)
{
    const double value = edit->text().trimmed().toDouble(&ok);
    ok = ok && value >= 0 && value <= 100000000;
    return ok ? value : 0;
}

QTableView *grid(db::Table &table, const QStringList &fields, db::TableModel *&model,
                 QWidget *parent)
{
    auto *view = new QTableView(parent);
    model = new db::TableModel(&table, view);
    QList<int> indexes;
    for (const QString &name : fields)
        indexes << table.fieldNames().indexOf(name);
    model->setFieldIndexes(indexes);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(22);
    return view;
}

} // namespace

TCheck::TCheck(core::GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_cost(std::make_unique<TCostData>(ctx)),
      m_inv(std::make_unique<TInvData>(ctx))
{
    setWindowTitle(QStringLiteral("ยันยอดปัจจัยการผลิต"));
    m_inv->OpenCheckFile();
    m_count = std::make_unique<TStockCount>(*m_inv, *m_cost);
    m_pages = new QTabWidget(this);
    m_pages->addTab(buildConfirmPage(), QStringLiteral("ยันยอดปัจจัยการผลิต"));
    m_pages->addTab(buildEditPage(), QStringLiteral("แก้ไขบันทึกยันยอด"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(960, 640);

    m_countDateValue = TStockCount::DefaultCountDate(m_ctx.today);
    m_countDate->setText(ZqDate::ThaiDateText(1, m_countDateValue));
    setUpperHalf(true);
    setEditing(false);
    setButtons();
    connect(m_pages, &QTabWidget::currentChanged, this, &TCheck::setButtons);
}

TCheck::~TCheck()
{
    m_count->DropList();
    m_listGrid->setModel(nullptr);
    m_countGrid->setModel(nullptr);
    m_inv->CloseCheckFile();
}

QWidget *TCheck::buildConfirmPage()
{
    auto *page = new QWidget(this);
    m_countDate = new QLineEdit(page);
    m_countDate->setMaxLength(10);
    m_countDate->setToolTip(QStringLiteral("ใส่วันที่ที่ท่านได้ทำการนับยอดสินค้าที่มีอยู่จริงในสต๊อค"));
    auto *dateLabel = new QLabel(QStringLiteral("&วันที่นับยอดยัน"), page);
    dateLabel->setBuddy(m_countDate);
    m_hasRecord = new QCheckBox(QStringLiteral("เลือกเฉพาะที่มีบันทึกสต๊อค"), page);
    m_hasRecord->setChecked(true);
    m_amountNotZero = new QCheckBox(QStringLiteral("เลือกเฉพาะจำนวนสามัญ > 0"), page);
    m_perAmountNotZero = new QCheckBox(QStringLiteral("เลือกเฉพาะจำนวนมาตรฐาน > 0"), page);
    m_fill = Button(QStringLiteral("เตรียมยอดบันทึก"), {}, page);

    auto *top = new QGridLayout;
    top->addWidget(dateLabel, 0, 0);
    top->addWidget(m_countDate, 0, 1);
    top->addWidget(m_fill, 0, 2);
    top->addWidget(m_hasRecord, 1, 0, 1, 2);
    top->addWidget(m_amountNotZero, 2, 0, 1, 2);
    top->addWidget(m_perAmountNotZero, 3, 0, 1, 2);
    top->setColumnStretch(3, 1);

    db::Table &list = m_inv->TempInvTB();
    m_listGrid = grid(list,
                      {fld::ProdCode, fld::ProdName, fld::TotalStdUnit, fld::TotalValue,
                       fld::ValueStdUnit, fld::StdUnitName, fld::WasEdit, fld::InvNo},
                      m_listModel, page);
    auto *order = new QGroupBox(QStringLiteral("เรียงตาม"), page);
    m_byCode = new QRadioButton(QStringLiteral("รหัสสินค้า"), order);
    m_byName = new QRadioButton(QStringLiteral("ชื่อสินค้า"), order);
    m_byCode->setToolTip(QStringLiteral("เรียงแถวข้อมูลตามรหัสสินค้า"));
    m_byName->setToolTip(QStringLiteral("เรียงแถวข้อมูลตามชื่อสินค้า"));
    m_byName->setChecked(true);
    auto *orderLayout = new QHBoxLayout(order);
    orderLayout->addWidget(m_byCode);
    orderLayout->addWidget(m_byName);

    m_saveSome = Button(QStringLiteral("บันทึกแก้ไข"),
                        QStringLiteral("บันทึกยันยอดเฉพาะยอดที่แก้ไขปรับแต่งเท่านั้น"), page);
    m_saveAll = Button(QStringLiteral("บันทึกทั้งหมด"), QStringLiteral("บันทึกยันยอดทุกยอด"), page);
    m_cancel = Button(QStringLiteral("ยกเลิก"), QStringLiteral("ยกเลิกการยันยอดทั้งหมด"), page);
    m_print = Button(QStringLiteral("พิมพ์ตารางข้อมูล"),
                     QStringLiteral("พิมพ์ข้อมูลยอดปัจจัยการผลิตจากตารางข้อมูล"), page);
    auto *done = Button(QStringLiteral("เสร็จแล้ว"), QStringLiteral("กลับไปโปรแกรมหลัก"), page);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(order);
    buttons->addStretch();
    for (QPushButton *b : {m_saveSome, m_saveAll, m_cancel, m_print, done})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_listGrid, 1);
    layout->addLayout(buttons);

    connect(m_countDate, &QLineEdit::editingFinished, this, &TCheck::dateExit);
    connect(m_fill, &QPushButton::clicked, this, &TCheck::fillClick);
    connect(m_saveSome, &QPushButton::clicked, this, [this] { saveClick(false); });
    connect(m_saveAll, &QPushButton::clicked, this, [this] { saveClick(true); });
    connect(m_cancel, &QPushButton::clicked, this, &TCheck::cancelClick);
    connect(m_print, &QPushButton::clicked, this, &TCheck::PrintDataClick);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_byCode, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orderList(true);
    });
    connect(m_byName, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            orderList(false);
    });
    return page;
}

QWidget *TCheck::buildEditPage()
{
    auto *page = new QWidget(this);
    m_product = new QComboBox(page);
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
    m_unitCall = ReadOnlyEdit(page);
    m_stdUnitName = ReadOnlyEdit(page);
    auto *choose = new QFormLayout;
    choose->addRow(QStringLiteral("&ชื่อสินค้า"), m_product);
    choose->addRow(QStringLiteral("ชื่อหน่วยเพิ่มเติม"), m_unitCall);
    choose->addRow(QStringLiteral("ชื่อหน่วยมาตรฐาน"), m_stdUnitName);

    m_countGrid = grid(m_inv->CheckInvTB(),
                       {fld::ProdCode, fld::DateThai, fld::TotalStdUnitX, fld::TotalValue,
                        fld::ValueStdUnitX, fld::InvNo},
                       m_countModel, page);
    m_countGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_edit = Button(QStringLiteral("ขอแก้ไข"), QStringLiteral("กดเพื่อดึงข้อมูลลงมาแก้ไข"), page);
    m_delete = Button(QStringLiteral("ลบบันทึกยันยอด"), QStringLiteral("กดเพื่อลบบันทึกยันยอดทิ้ง"), page);
    auto *done = Button(QStringLiteral("เสร็จแล้ว"), QStringLiteral("กลับไปโปรแกรมหลัก"), page);

    m_totalUnit = ReadOnlyEdit(page);
    m_totalUnit->setEnabled(false);
    m_stdAmount = new QLineEdit(page);
    m_stdAmount->setMaxLength(12);
    m_value = new QLineEdit(page);
    m_value->setMaxLength(12);
    m_valueUnit = ReadOnlyEdit(page);
    m_valueStdUnit = ReadOnlyEdit(page);
    auto *amounts = new QFormLayout;
    amounts->addRow(QStringLiteral("จำนวนเพิ่มเติม"), m_totalUnit);
    amounts->addRow(QStringLiteral("จำนวน&มาตรฐาน"), m_stdAmount);
    amounts->addRow(QStringLiteral("มูลค่า&รวม"), m_value);
    amounts->addRow(QStringLiteral("ราคา/หน่วยเพิ่มเติม"), m_valueUnit);
    amounts->addRow(QStringLiteral("ราคา/หน่วยมาตรฐาน"), m_valueStdUnit);
    m_ok = Button(QStringLiteral("&ตกลง"), {}, page);
    m_editCancel = Button(QStringLiteral("&ยกเลิก"), {}, page);

    auto *right = new QVBoxLayout;
    right->addLayout(choose);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(m_edit);
    rowButtons->addWidget(m_delete);
    right->addLayout(rowButtons);
    right->addLayout(amounts);
    auto *okCancel = new QHBoxLayout;
    okCancel->addWidget(m_ok);
    okCancel->addWidget(m_editCancel);
    right->addLayout(okCancel);
    right->addStretch();
    right->addWidget(done);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_countGrid, 3);
    layout->addLayout(right, 2);

    connect(m_product, &QComboBox::currentIndexChanged, this, &TCheck::productChosen);
    connect(m_edit, &QPushButton::clicked, this, &TCheck::editClick);
    connect(m_delete, &QPushButton::clicked, this, &TCheck::deleteClick);
    connect(m_stdAmount, &QLineEdit::textEdited, this, &TCheck::amountsChanged);
    connect(m_value, &QLineEdit::textEdited, this, &TCheck::amountsChanged);
    connect(m_ok, &QPushButton::clicked, this, &TCheck::okClick);
    connect(m_editCancel, &QPushButton::clicked, this, [this] { setEditing(false); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    return page;
}

void TCheck::dateExit()
{
    QString text = m_countDate->text();
    ZqDate::ValidateDateText(text, m_countDateValue, false, 0, m_ctx.today, m_ctx.today);
    m_countDate->setText(text);
    m_fill->setEnabled(m_countDateValue > 0);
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
    m_listModel->reload();
    if (rows < 0) {
        cancelClick();
        return;
    }
    m_listGrid->setFocus();
    m_listGrid->setCurrentIndex(m_listModel->index(0, 2));
}

void TCheck::saveClick(bool allRows)
{
    if (allRows && core::ConfirmOkCancelBox(
                       QStringLiteral("ระบบจะทำการยันยอดปัจจัยการผลิตทุกตัวที่ปรากฏอยู่ในรายการนี้\r\n"
                                      "โปรดยืนยันการทำงานโดยการกดปุ่ม \"ตกลง\"\r\n\r\n"
                                      "แต่ถ้าท่านต้องการยันยอดเฉพาะรายการที่มีการแก้ไขเท่านั้น "
                                      "ให้กดปุ่ม \"ยกเลิก\"")) != core::Answer::Ok)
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
    for (QWidget *w : std::initializer_list<QWidget *>{m_listGrid, m_saveSome, m_saveAll, m_cancel,
                                                       m_byCode, m_byName})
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
    const int code = m_product->currentData().toInt();
    m_unitCall->clear();
    m_stdUnitName->clear();
    if (code > 0) {
        TProductRec product;
        const int found = m_inv->ProdCode(m_product->currentText(), product, true);
        if (found > 0) {
            TScaleRec scale;
            QString scaleName;
            m_inv->ScaleName(product.StdUnit, scale, scaleName, false);
            m_unitCall->setText(product.UnitCall);
            m_stdUnitName->setText(scaleName);
        }
    }
    m_countModel->reload();
    setButtons();
}

void TCheck::setButtons()
{
    const bool any = m_product->currentData().toInt() > 0 && m_countModel->rowCount() > 0;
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
    TCheckInvRec count;
    m_inv->GetCheckInvRecord(count, m_editInvNo, true);
    m_editTotalUnit = count.TotalUnit;
    m_totalUnit->setText(Number2(count.TotalUnit));
    m_stdAmount->setText(Number2(count.TotalStdUnit));
    m_value->setText(Number2(count.TotalValue));
    m_valueUnit->setText(Number2(count.ValueUnit));
    m_valueStdUnit->setText(Number2(count.ValueStdUnit));
    setEditing(true);
    m_stdAmount->setFocus();
    m_stdAmount->selectAll();
}

void TCheck::amountsChanged()
{
    bool stdOk = false, valueOk = false;
    const double std = typedNumber(m_stdAmount, stdOk);
    const double value = typedNumber(m_value, valueOk);
    m_valueUnit->setText(Number2(m_editTotalUnit > 0 ? value / m_editTotalUnit : 0));
    m_valueStdUnit->setText(Number2(std > 0 ? value / std : 0));
    m_ok->setEnabled(stdOk && valueOk);
}

void TCheck::okClick()
{
    bool stdOk = false, valueOk = false;
    const double std = typedNumber(m_stdAmount, stdOk);
    const double value = typedNumber(m_value, valueOk);
    if (!stdOk || !valueOk) {
        core::ErrorBox(QStringLiteral("กรุณาใส่จำนวนและมูลค่าเป็นตัวเลขตั้งแต่ 0 ขึ้นไปครับ"));
        return;
    }
    setEditing(false);
    m_count->Correct(m_editInvNo, std, value);
    m_countModel->reload();
    setButtons();
}

void TCheck::deleteClick()
{
    const int invNo = currentInvNo();
    if (invNo <= 0)
        return;
    m_count->Delete(invNo);
    m_countModel->reload();
    setButtons();
}

void TCheck::setEditing(bool editing)
{
    m_product->setEnabled(!editing);
    m_countGrid->setEnabled(!editing);
    m_stdAmount->setEnabled(editing);
    m_value->setEnabled(editing);
    m_ok->setEnabled(editing);
    m_editCancel->setEnabled(editing);
    if (!editing) {
        for (QLineEdit *e : {m_totalUnit, m_stdAmount, m_value, m_valueUnit, m_valueStdUnit})
            e->clear();
        m_edit->setEnabled(m_countModel->rowCount() > 0);
        m_delete->setEnabled(m_countModel->rowCount() > 0);
    } else {
        m_edit->setEnabled(false);
        m_delete->setEnabled(false);
    }
}

std::unique_ptr<QDialog> CreateCheckForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TCheck>(ctx, owner);
}

} // namespace stock
