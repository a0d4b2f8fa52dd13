/*
 * Builds a button bar over a db::Table and keeps a grid's current row in step with the table's
 * current record. The constructor makes a button for each requested entry of Texts, in Texts order
 * rather than the order given. setTable links the table's scroll, state, row and data signals to
 * updateButtons, which sets every shown button's enabled state again. A click goes through
 * click(): it runs the action, turns a DbError into an error box and cancels an edit left open,
 * then refreshes the buttons and emits clicked.
 */
#include "core/forms/dbnavigator.h"

#include "core/messages.h"
#include "db/errors.h"
#include "db/table.h"
#include "db/tablemodel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

namespace core {

namespace {

// Pairs a navigator button with its caption and its hint; the hint serves as both the tooltip and
// the accessible name.
struct ButtonText {
    TDBNavigator::Button button;
    const char *text;
    const char *hint;
};

// Symbols for moving (as on a tape player), short Thai words for the rest.
constexpr ButtonText Texts[] = {
    {TDBNavigator::First, "|<", "ไปรายการแรก"},
    {TDBNavigator::Prior, "<", "ไปรายการก่อนหน้า"},
    {TDBNavigator::Next, ">", "ไปรายการถัดไป"},
    {TDBNavigator::Last, ">|", "ไปรายการสุดท้าย"},
    {TDBNavigator::Delete, "ลบ", "ลบรายการนี้"},
    {TDBNavigator::Edit, "แก้ไข", "แก้ไขรายการนี้"},
    {TDBNavigator::Post, "บันทึก", "บันทึกการแก้ไข"},
    {TDBNavigator::Cancel, "ยกเลิก", "ยกเลิกการแก้ไข"},
    {TDBNavigator::Refresh, "ล่าสุด", "อ่านข้อมูลล่าสุดจากแฟ้ม"},
};

const QString DeleteQuestion = QStringLiteral("ต้องการลบรายการนี้ใช่ไหมครับ ?");

bool editing(const db::Table &table)
{
    return table.state() == db::TableState::Edit || table.state() == db::TableState::Insert;
}

} // namespace

void SyncGridWithTable(QTableView *view, db::TableModel *model)
{
    // Grid to table: a row picked in the view moves the model's current record. The row comparison
    // stops the echo when the model's own signal has just moved the view.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex &current) {
                         if (current.isValid() && current.row() != model->currentRow())
                             model->setCurrentRow(current.row());
                     });
    // Table to grid: the current column is kept when the record moves. With no current cell,
    // column() is -1 and max gives 0. A negative row (no record) leaves the view as it is.
    QObject::connect(model, &db::TableModel::currentRowChanged, view, [view](int row) {
        if (row >= 0 && view->currentIndex().row() != row) {
            const int column = std::max(view->currentIndex().column(), 0);
            view->setCurrentIndex(view->model()->index(row, column));
        }
    });
}

TDBNavigator::TDBNavigator(std::initializer_list<Button> shown, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const ButtonText &t : Texts) {
        if (std::find(shown.begin(), shown.end(), t.button) == shown.end())
            continue;
        auto *b = new QPushButton(QString::fromUtf8(t.text), this);
        b->setToolTip(QString::fromUtf8(t.hint));
        b->setAccessibleName(QString::fromUtf8(t.hint));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, which = t.button] { click(which); });
        layout->addWidget(b);
        // Only shown buttons are stored; button() returns nullptr for the others, and
        // updateButtons skips them.
        m_buttons[t.button] = b;
    }
    layout->addStretch();
    setAccessibleName(QStringLiteral("แถบเลื่อนรายการ"));
    updateButtons();
}

TDBNavigator::~TDBNavigator() = default;

QPushButton *TDBNavigator::button(Button which) const
{
    const auto it = m_buttons.find(which);
    return it == m_buttons.end() ? nullptr : it->second;
}

void TDBNavigator::setTable(db::Table *table, QTableView *grid)
{
    // Links to a previous table are dropped first, so a rebound bar never reacts to the old
    // table's signals.
    for (const QMetaObject::Connection &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_table = table;
    m_grid = table ? grid : nullptr;
    if (m_table) {
        for (auto signal : {&db::Table::afterScroll, &db::Table::stateChanged,
                            &db::Table::rowsChanged, &db::Table::dataChanged})
            m_links << connect(m_table, signal, this, &TDBNavigator::updateButtons);
        // A destroyed table unbinds the bar, so no later click or update reaches the freed table.
        m_links << connect(m_table, &QObject::destroyed, this, [this] {
            m_table = nullptr;
            m_grid = nullptr;
            updateButtons();
        });
    }
    updateButtons();
}

void TDBNavigator::click(Button which)
{
    if (!m_table || !m_table->isOpen())
        return;
    try {
        run(which);
    } catch (const db::DbError &error) {
        ErrorBox(error.message());
        // After a failed action, an edit left open is cancelled so that the table returns to
        // browsing.
        if (editing(*m_table)) {
            try {
                m_table->cancel();
            } catch (const db::DbError &) {
                // The edit stays open; the user can try Cancel again.
            }
        }
    }
    updateButtons();
    emit clicked(which);
}

void TDBNavigator::run(Button which)
{
    db::Table &t = *m_table;
    switch (which) {
    case First:
        t.first();
        break;
    case Prior:
        t.prior();
        break;
    case Next:
        t.next();
        break;
    case Last:
        t.last();
        break;
    case Delete:
        // An empty table has nothing to delete; otherwise the user must confirm before the record
        // goes.
        if (!t.isEmpty() && Confirmed(DeleteQuestion))
            t.deleteRecord();
        break;
    case Edit:
        t.edit();
        if (m_grid && m_grid->currentIndex().isValid())
            m_grid->edit(m_grid->currentIndex());
        break;
    case Post:
        if (editing(t))
            t.post();
        break;
    case Cancel:
        if (editing(t))
            t.cancel();
        break;
    case Refresh:
        t.refresh();
        break;
    }
}

void TDBNavigator::updateButtons()
{
    // Each flag builds on the one before: hasRows needs open, and browsing needs rows and no edit.
    // Example: an open, non-empty, read-only table in Browse enables the move buttons and Refresh,
    // but not Delete or Edit.
    const bool open = m_table && m_table->isOpen();
    const bool hasRows = open && !m_table->isEmpty();
    const bool inEdit = open && editing(*m_table);
    const bool browsing = hasRows && !inEdit;
    const bool writable = open && !m_table->readOnly();
    const auto enable = [this](Button which, bool on) {
        if (QPushButton *b = button(which))
            b->setEnabled(on);
    };
    // m_table is dereferenced only when browsing is true, and browsing needs an open table. First
    // and Prior share the bof test; Next and Last share the eof test.
    enable(First, browsing && !m_table->bof());
    enable(Prior, browsing && !m_table->bof());
    enable(Next, browsing && !m_table->eof());
    enable(Last, browsing && !m_table->eof());
    enable(Delete, browsing && writable);
    enable(Edit, browsing && writable);
    enable(Post, inEdit);
    enable(Cancel, inEdit);
    enable(Refresh, open && !inEdit);
}

} // namespace core
