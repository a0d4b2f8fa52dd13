/*
 * Lets the administrator change the report passwords held in the global context. The grid stays
 * disabled until CheckWordClick accepts the administrator's password. It then loads the passwords,
 * fills the names from the report head table and masks each set password. A typed cell reaches
 * StrGridCellEdited through itemChanged and changes the context at once, and SaveButtonClick
 * writes the context out. m_filling marks the form's own cell writes so they are not taken as
 * typed values.
 */
#include "reporting/forms/setrepword.h"

#include "core/adminpassword.h"
#include "core/forms/passworddlg.h"
#include "core/messages.h"
#include "core/repword.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "reporting/repdata.h"
#include "ui_setrepword.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace reporting {

namespace {

const QString WrongPasswordText = QStringLiteral("ขออภัยครับคำผ่านของท่านผิด ???");

// The password cell's editor: starts empty and shows what is typed as "*".
class PasswordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    // Left empty so the editor opens blank instead of holding the "****" shown in the cell.
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
};

} // namespace

TSetRepWord::TSetRepWord(QWidget *parent, core::GlobalContext &ctx)
    : QDialog(parent), m_ui(std::make_unique<Ui::TSetRepWord>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("SetRepWord"));
    QTableWidget *grid = m_ui->StrGrid;
    grid->setColumnCount(2);
    grid->setRowCount(core::GlobalContext::ReportPasswordCount);
    grid->setHorizontalHeaderLabels({QStringLiteral("ชื่อรายงาน"), QStringLiteral("คำผ่าน")});
    grid->setColumnWidth(0, 150);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setItemDelegateForColumn(1, new PasswordDelegate(grid));
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto *name = new QTableWidgetItem;
        // Without ItemIsEditable, the name column cannot be typed into.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, 0, name);
        grid->setItem(row, 1, new QTableWidgetItem);
    }
    grid->setEnabled(false);
    grid->installEventFilter(this);
    // itemChanged also fires for the form's own setText calls, which m_filling screens out.
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling && item->column() == 1)
            StrGridCellEdited(item->row(), item->text());
    });
    connect(m_ui->CheckWord, &QPushButton::clicked, this, [this] { CheckWordClick(); });
    connect(m_ui->SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(m_ui->Done, &QPushButton::clicked, this, &QDialog::accept);

    RestoreReportTables(m_ctx);
    m_repHeadTB.setDatabaseName(m_ctx.zqPrivateDir);
    m_repHeadTB.setTableName(ReportFile::Head);
    m_repHeadTB.setReadOnly(true);
    ZqUtil::OpenTableSafe(m_repHeadTB);

    // An administrator logged in with a password that verifies gets the grid unlocked at once;
    // CheckWordClick then clears the field.
    if (m_ctx.LoginName == core::AdminPassword::AdminName &&
        core::AdminPassword::Verify(m_ctx.LoginPassword, m_ctx)) {
        m_ui->PassWordEd->setText(m_ctx.LoginPassword);
        CheckWordClick();
    }
}

TSetRepWord::~TSetRepWord() = default;

void TSetRepWord::CheckWordClick()
{
    if (!core::AdminPassword::Verify(m_ui->PassWordEd->text(), m_ctx)) {
        core::messages().beep(core::Beep::Error);
        core::messages().message(
            {core::MessageKind::Error, QString(), WrongPasswordText, core::Buttons::Ok});
        m_ui->PassWordEd->clear();
        m_ui->PassWordEd->setFocus();
        return;
    }
    QTableWidget *grid = m_ui->StrGrid;
    grid->setEnabled(true);
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    // The check happens once: the password controls stay disabled for the life of the form.
    m_ui->CheckWord->setEnabled(false);
    m_ui->PassWordEd->setEnabled(false);
    m_ui->PassWordLb->setEnabled(false);
    // The administrator's password does not stay in the form.
    m_ui->PassWordEd->clear();
    core::RepWord::ReadReportPasswords(m_ctx);
    m_filling = true;
    if (m_repHeadTB.isOpen()) {
        for (m_repHeadTB.first(); !m_repHeadTB.eof(); m_repHeadTB.next()) {
            const int id = m_repHeadTB.fieldByName(ReportHeadFields::ReportID).asInteger();
            // Report id 1 fills row 0, and ids outside 1..ReportPasswordCount have no row. Rows
            // without a head record keep an empty name, and a closed table leaves every name empty
            // while the passwords are still shown.
            if (id < 1 || id > core::GlobalContext::ReportPasswordCount)
                continue;
            grid->item(RowOf(id), 0)
                ->setText(m_repHeadTB.fieldByName(ReportHeadFields::ReportName).asString());
        }
    }
    for (int row = 0; row < grid->rowCount(); ++row)
        showPassword(row);
    m_filling = false;
}

void TSetRepWord::showPassword(int row)
{
    const bool set = m_ctx.ReportPasswords[size_t(row)] != 0;
    const bool filling = m_filling;
    // The previous value is restored afterwards, so later typing still counts after a call from
    // StrGridCellEdited. Without the guard, writing HiddenPassword would come back through
    // itemChanged as a typed value.
    m_filling = true;
    m_ui->StrGrid->item(row, 1)->setText(set ? HiddenPassword : QString());
    m_filling = filling;
}

void TSetRepWord::StrGridCellEdited(int row, const QString &typed)
{
    if (row < 0 || row >= core::GlobalContext::ReportPasswordCount)
        return;
    // Only the first four characters are read, so "123456" is read as "1234" and four digits stay
    // within qint16. The cell is masked again afterwards.
    const int value = ZqUtil::StrToIntDef0(typed.left(4));
    m_ctx.ReportPasswords[size_t(row)] = qint16(value);
    showPassword(row);
}

void TSetRepWord::commitEditor()
{
    QWidget *editor = QApplication::focusWidget();
    QTableWidget *grid = m_ui->StrGrid;
    // An open cell editor is a child of the viewport. Committing it sends its text through the
    // delegate into the item and on to StrGridCellEdited.
    if (editor && editor->parentWidget() == grid->viewport())
        emit grid->itemDelegateForColumn(1)->commitData(editor);
}

void TSetRepWord::SaveButtonClick()
{
    // What is being typed counts as well.
    commitEditor();
    core::RepWord::WriteReportPasswords(m_ctx);
}

bool TSetRepWord::eventFilter(QObject *watched, QEvent *event)
{
    QTableWidget *grid = m_ui->StrGrid;
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves to the next report; the last one stays.
            grid->setCurrentCell(qMin(grid->currentRow() + 1, grid->rowCount() - 1), 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetRepWord::done(int result)
{
    // Both ways of closing release the head table: done() for Done and Escape, and closeEvent for
    // the window's close button.
    m_repHeadTB.close();
    QDialog::done(result);
}

void TSetRepWord::closeEvent(QCloseEvent *event)
{
    m_repHeadTB.close();
    event->accept();
}

std::unique_ptr<QDialog> CreateSetRepWordForm(QWidget *owner, core::GlobalContext &ctx)
{
    // The caller owns the form and decides how to show it.
    return std::make_unique<TSetRepWord>(owner, ctx);
}

bool ReportPasswordGranted(int id, QWidget *parent)
{
    // When the passwords cannot be read, every report is refused. A password below 1 means none is
    // set, and the report runs without a prompt.
    if (!core::RepWord::PasswordsReadable())
        return false;
    if (core::RepWord::ReportPassword(id) < 1)
        return true;
    QString name;
    TRepData *data = RepData();
    // The name is looked up only when report data exists with an open head table and a record for
    // the id; otherwise the prompt gets an empty name.
    if (data && data->RepHeadTB().isOpen() &&
        data->RepHeadTB().locate(ReportHeadFields::ReportID, {id}))
        name = data->RepHeadTB().fieldByName(ReportHeadFields::ReportName).asString();
    return core::AskReportPassword(id, name, parent);
}

} // namespace reporting
