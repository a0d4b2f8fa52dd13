/*
 * A dialog showing a mix's lines in a table, where the amount and value used can be edited. Right
 * first parses the grid back into m_lines through takeGrid, then runs the optional per-line cap
 * check in capsAgreed, and accepts only if both pass. Wrong rejects, and m_lines keeps any figures
 * already taken.
 */
#include "stock/forms/showmix.h"

#include "ui_showmix.h"

#include "core/messages.h"
#include "core/zqutilnumbers.h"
#include "stock/forms/stockwidgets.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace stock {

namespace {

enum Column { Name, AmountUsed, ValueUsed, AmountLeft, Columns };

// Cells that are read-only, empty, or start with a digit or '-' are right-aligned as numbers. The
// name cell is set back to the left by the constructor.
QTableWidgetItem *cell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (!editable || text.isEmpty() || text.at(0).isDigit() || text.at(0) == QLatin1Char('-'))
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TShowMix::TShowMix(const QList<MixLine> &lines, QWidget *parent, LineCap cap)
    : QDialog(parent), m_ui(std::make_unique<Ui::TShowMix>()), m_lines(lines), m_cap(std::move(cap))
{
    m_ui->setupUi(this);
    QTableWidget *grid = m_ui->ShowMixGrid;
    grid->setColumnCount(Columns);
    grid->setHorizontalHeaderLabels({QStringLiteral("วัตถุดิบ"), QStringLiteral("วัตถุดิบทีใช้ (กก)"),
                                     QStringLiteral("มูลค่าที่ใช้ไป"),
                                     QStringLiteral("วัตถุดิบคงเหลือ (กก)")});
    grid->setRowCount(int(m_lines.size()));
    for (int row = 0; row < m_lines.size(); ++row) {
        const MixLine &line = m_lines[row];
        auto *name = cell(line.ProdName, false);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->setItem(row, Name, name);
        grid->setItem(row, AmountUsed, cell(Number2(line.AmountUsed), true));
        grid->setItem(row, ValueUsed, cell(Number2(line.ValueUsed), true));
        grid->setItem(row, AmountLeft, cell(Number2(line.AmountLeft), false));
    }
    // Every title whole ("วัตถุดิบคงเหลือ (กก)" too); the names take what is left.
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    grid->setCurrentCell(0, AmountUsed);
    connect(m_ui->Right, &QPushButton::clicked, this, [this] {
        if (takeGrid() && capsAgreed())
            accept();
    });
    connect(m_ui->Wrong, &QPushButton::clicked, this, &QDialog::reject);
}

TShowMix::~TShowMix() = default;

// Each amount and value cell must parse, with commas removed, as a number of 0 or more. The first
// bad cell is reported, gets focus, and stops the pass. Lines before it may already have taken new
// figures.
bool TShowMix::takeGrid()
{
    QTableWidget *grid = m_ui->ShowMixGrid;
    for (int row = 0; row < m_lines.size(); ++row) {
        for (const int column : {AmountUsed, ValueUsed}) {
            double value = 0;
            if (!ZqUtil::TryStrToFloat(grid->item(row, column)->text().remove(QLatin1Char(',')),
                                       value) ||
                value < 0) {
                core::ErrorSoundBox(QStringLiteral("จำนวนและมูลค่าที่ใช้ต้องเป็นตัวเลขตั้งแต่ 0 ขึ้นไปครับ !"));
                grid->setCurrentCell(row, column);
                return false;
            }
            // A figure left as shown keeps the trial's full precision.
            const MixLine &line = m_lines[row];
            const double shown = column == AmountUsed ? line.AmountUsed : line.ValueUsed;
            // For example, a line holding 12.3456 shows "12.35". If that cell is left alone it
            // parses as 12.35, formats the same, and 12.3456 is kept.
            if (Number2(shown) == Number2(value))
                continue;
            (column == AmountUsed ? m_lines[row].AmountUsed : m_lines[row].ValueUsed) = value;
        }
    }
    return true;
}

// Runs after takeGrid, so each line's cap is computed from the figures as edited. Without a cap
// function, every line passes.
bool TShowMix::capsAgreed()
{
    if (!m_cap)
        return true;
    QTableWidget *grid = m_ui->ShowMixGrid;
    for (int row = 0; row < m_lines.size(); ++row) {
        const DrawCap cap = m_cap(m_lines[row]);
        // A refused cap puts focus on that row's value cell and leaves the dialog open.
        if (!CappedValueAgreed(cap, grid)) {
            grid->setCurrentCell(row, ValueUsed);
            return false;
        }
        if (!cap.capped())
            continue;
        // An agreed cap stores the storable value both in the line and in its cell.
        m_lines[row].ValueUsed = cap.storable;
        grid->item(row, ValueUsed)->setText(Number2(cap.storable));
    }
    return true;
}

} // namespace stock
