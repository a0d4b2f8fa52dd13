/*
 * Drives a dialog that prints the rows of a db::Table as chosen columns under a page header,
 * sending the output through a replaceable TablePrintTarget. SetPrintTable saves the table's
 * index, filter, filtered flag, bookmark and open state. RestoreTable puts them back once, called
 * from done or the destructor. A print runs print, then ProcessPrinting (applies the chosen order
 * and filter and weighs the width against the paper), then the target's run, whose paint callback
 * calls DoPrinting to walk the table into pages and render them. The file-level g_target, set by
 * ScopedTablePrintTarget, lets another target stand in for the printer and preview.
 */
#include "core/forms/previewtb.h"

#include "core/forms/onscreen.h"

#include "ui_previewtb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSet>

#include "core/global.h"
#include "core/messages.h"
#include "core/product.h"
#include "core/forms/printoutput.h"
#include "core/forms/setfield.h"
#include "core/forms/uprn.h"
#include "db/table.h"

namespace core {

namespace {

const QString WideReportQuestion = QStringLiteral("รายงานกว้างกว่าหน้ากระดาษ ยืนยันที่จะพิมพ์ใช่ไหม ?");
const QString BadFilterText = QStringLiteral("เงื่อนไขกรองข้อมูลไม่ถูกต้องครับ");

// The program's printer for printing and Qt's preview window for the preview.
class PrinterTarget : public TablePrintTarget {
public:
    // Converts the full page width from millimetres into tenths of a millimetre, the unit the
    // column widths are compared in; a 210 mm wide page gives 2100.
    int paperWidth() override
    {
        QPrinter printer(QPrinter::HighResolution);
        uPrn::Printer().ConfigurePrinter(printer);
        return qRound(printer.pageLayout().fullRect(QPageLayout::Millimeter).width() * 10);
    }

    // To the printer, paint runs once, and only after ChoosePrintOutput has left a printer or a
    // PDF file; a declined PDF question prints nothing. To the preview, the dialog calls paint
    // whenever it asks for pages.
    void run(TablePrintDestination destination, const QString &jobTitle,
             const std::function<void(QPagedPaintDevice &)> &paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        uPrn::Printer().ConfigurePrinter(printer);
        printer.setDocName(jobTitle);
        if (destination == TablePrintDestination::Printer) {
            if (ChoosePrintOutput(printer)) {
                paint(printer);
                // A printer left in the Error state after painting counts as not painted, so
                // CheckPrintOutput reports it.
                CheckPrintOutput(printer, printer.printerState() != QPrinter::Error);
            }
            return;
        }
        // The preview window brings its own page setup and print dialog.
        PreparePreviewPrinter(printer);
        // The modal preview lives on the stack and the lambda holds paint by reference; both are
        // valid because exec returns before run does.
        QPrintPreviewDialog preview(&printer, OwnerWindow());
        preview.setWindowTitle(jobTitle);
        preview.resize(preview.sizeHint());
        PlaceOver(preview, preview.parentWidget());
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                         [&paint](QPrinter *device) { paint(*device); });
        preview.exec();
    }
};

// Null means the function-local PrinterTarget is used; each ScopedTablePrintTarget keeps the value
// it replaced, so scopes nest and unwind in order.
TablePrintTarget *g_target = nullptr;

// Keeps the buttons in their printing state while a print runs, also when it fails.
class PrintingButtons {
public:
    // While one of these lives, only Abort can be pressed. The destructor hands the buttons back
    // on every way out of DoPrinting, exceptions included.
    PrintingButtons(Ui::TPreviewTB &ui) : m_ui(ui)
    {
        m_ui.PrintButton->setEnabled(false);
        m_ui.DoneButton->setEnabled(false);
        m_ui.AbortButton->setEnabled(true);
    }
    ~PrintingButtons()
    {
        m_ui.PrintButton->setEnabled(true);
        m_ui.DoneButton->setEnabled(true);
        m_ui.AbortButton->setEnabled(false);
    }

private:
    Ui::TPreviewTB &m_ui;
};

// Holds the caller's controls still and brings its current record back after the walk.
class WalkGuard {
public:
    // Controls are disabled before the bookmark is taken, so the caller's views do not follow the
    // walk's record moves.
    explicit WalkGuard(db::Table &table) : m_table(table)
    {
        m_table.disableControls();
        m_bookmark = m_table.bookmark();
    }
    ~WalkGuard()
    {
        try {
            // -1 means no bookmark was taken. A bookmark that is no longer valid is skipped
            // instead of raising.
            if (m_bookmark >= 0 && m_table.bookmarkValid(m_bookmark))
                m_table.gotoBookmark(m_bookmark);
        } catch (const db::DbError &) {
            // The record is gone: the table stays where the walk left it.
        }
        // Runs on every path, including a failed goto, so the caller's controls are never left
        // disabled.
        m_table.enableControls();
    }

private:
    db::Table &m_table;
    db::Bookmark m_bookmark = -1;
};

} // namespace

// The default target is created on the first call and lives to the end of the program.
TablePrintTarget &tablePrintTarget()
{
    static PrinterTarget printer;
    return g_target ? *g_target : printer;
}

ScopedTablePrintTarget::ScopedTablePrintTarget(TablePrintTarget &target) : m_previous(g_target)
{
    g_target = &target;
}

ScopedTablePrintTarget::~ScopedTablePrintTarget()
{
    g_target = m_previous;
}

// Abort stays off until a print runs. Print and Preview go through lambdas that drop their bool
// result.
TPreviewTB::TPreviewTB(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::TPreviewTB>())
{
    m_ui->setupUi(this);
    setWindowTitle(CaptionedTitle(TablePrint::TitleText));
    m_ui->AbortButton->setEnabled(false);
    connect(m_ui->FontButton, &QPushButton::clicked, this, &TPreviewTB::FontButtonClick);
    connect(m_ui->SetFieldButton, &QPushButton::clicked, this, &TPreviewTB::SetFieldButtonClick);
    connect(m_ui->PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
    connect(m_ui->PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
    connect(m_ui->AbortButton, &QPushButton::clicked, this, &TPreviewTB::AbortButtonClick);
    connect(m_ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

// RestoreTable's pending flag makes this a no-op when done has already restored the table.
TPreviewTB::~TPreviewTB()
{
    RestoreTable();
}

// Columns are kept 1-based: slots 1 to m_columnCount of m_columns are the chosen ones, and slot 0
// is never read here.
void TPreviewTB::SetPrintTable(db::Table &table, const PrintColumnList &list, qint16 count)
{
    // Must come before m_saved is overwritten, or the earlier table's state would be lost.
    RestoreTable(); // a table handed over before gets its state back first
    m_table = &table;
    m_saved = SavedState();
    m_saved.indexName = table.indexName();
    m_saved.indexFieldNames = table.indexFieldNames();
    m_saved.filterText = table.filter();
    m_saved.filtered = table.filtered();
    m_saved.pending = true;
    m_columns = list;
    // The count is clamped to 0..MaxPrintColumns, so a negative count gives no columns.
    m_columnCount = qint16(qBound(0, int(count), MaxPrintColumns));
    // openedHere makes RestoreTable close only a table that this dialog opened.
    if (!table.isOpen()) {
        table.open();
        m_saved.openedHere = true;
    }
    // Taken after opening, so a table handed over closed also has a record to return to.
    m_saved.bookmark = table.bookmark();

    // Orders are offered by the Thai labels of their fields; the index name goes with each.
    m_ui->IndexCB->clear();
    // Unnamed indexes are left out because each line's data is the name passed to setIndexName.
    // The primary order is reached by selecting no line.
    for (const db::IndexDef &index : table.indexDefs()) {
        if (index.name.isEmpty())
            continue;
        QStringList labels;
        for (const QString &name : index.fields)
            labels << fieldCaption(table, name);
        m_ui->IndexCB->addItem(QStringLiteral("เรียงตาม ") + labels.join(QStringLiteral(", ")),
                               index.name);
    }
    // An empty or unlisted saved name selects no line (-1), which ProcessPrinting reads as the
    // primary index.
    m_ui->IndexCB->setCurrentIndex(indexLine(m_saved.indexName));
    fillFieldList();
    m_ui->WhereClauseEd->setText(table.filter());
}

void TPreviewTB::fillFieldList()
{
    m_ui->FieldListLb->clear();
    if (!m_table)
        return;
    QSet<int> chosen;
    // The FieldIndex of each chosen column marks its field. Those fields are shown bold and red
    // among all of the table's fields.
    for (int i = 1; i <= m_columnCount; ++i)
        chosen.insert(m_columns[i].FieldIndex);
    for (int i = 0; i < m_table->fieldCount(); ++i) {
        const db::Field field = m_table->field(i);
        QString text = fieldCaption(*m_table, field.name());
        if (field.isLookup())
            text += QStringLiteral("(-L-)");
        else if (field.isCalculated())
            text += QStringLiteral("(-C-)");
        auto *item = new QListWidgetItem(text, m_ui->FieldListLb);
        if (chosen.contains(i)) {
            QFont bold = m_ui->FieldListLb->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setForeground(Qt::red);
        }
    }
}

// Matches the lines' index names without regard to case. -1 for an empty or unknown name clears
// the combo's selection.
int TPreviewTB::indexLine(const QString &name) const
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < m_ui->IndexCB->count(); ++i)
        if (m_ui->IndexCB->itemData(i).toString().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The field's display label, or its name when the label is empty.
QString TPreviewTB::fieldCaption(db::Table &table, const QString &name)
{
    const QString label = table.fieldByName(name).displayLabel();
    return label.isEmpty() ? name : label;
}

// The combo changes even without a table, and keeps the new line when the table refuses the name.
void TPreviewTB::SetPrintIndex(const QString &name)
{
    m_ui->IndexCB->setCurrentIndex(indexLine(name));
    if (!m_table)
        return;
    try {
        m_table->setIndexName(name);
    } catch (const db::DbError &e) {
        ErrorBox(e.message());
    }
}

// The title goes to both the window and the page header, where it takes the place of the table's
// file name.
void TPreviewTB::SetPrintTitle(const QString &title)
{
    m_printTitle = title;
    setWindowTitle(CaptionedTitle(TablePrint::TitleText + QLatin1Char(' ') + title));
}

// ProcessPrinting reads the disabled index list as the lock, so these two stay disabled together.
void TPreviewTB::LockFilterAndIndex()
{
    m_ui->IndexCB->setEnabled(false);
    m_ui->WhereClauseEd->setEnabled(false);
}

// Copies slots 1..m_columnCount in their order, as the layout code takes them.
QList<PrintColumn> TPreviewTB::columnList() const
{
    QList<PrintColumn> list;
    for (int i = 1; i <= m_columnCount; ++i)
        list << m_columns[i];
    return list;
}

// Only the left button is read: any other state, including neither button checked, counts as 0
// (right).
int TPreviewTB::alignmentIndex() const
{
    return m_ui->AlignmentLeft->isChecked() ? 1 : 0;
}

// Any value other than 1 checks the right button.
void TPreviewTB::setAlignmentIndex(int index)
{
    (index == 1 ? m_ui->AlignmentLeft : m_ui->AlignmentRight)->setChecked(true);
}

void TPreviewTB::SetFieldButtonClick()
{
    ChooseColumns([](TSetField &chooser) { return chooser.exec() == QDialog::Accepted; });
}

void TPreviewTB::ChooseColumns(const std::function<bool(TSetField &)> &run)
{
    if (!m_table)
        return;
    const int fieldCount = m_table->fieldCount();
    // A FieldIndex outside the table's fields gives an empty name instead of reading past the
    // table.
    auto fieldName = [&](int index) {
        return index >= 0 && index < fieldCount ? m_table->field(index).name() : QString();
    };
    QStringList chosenLines;
    QSet<int> chosen;
    for (int i = 1; i <= m_columnCount; ++i) {
        chosenLines << fieldName(m_columns[i].FieldIndex) + QStringLiteral("  (") +
                           m_columns[i].Title + QLatin1Char(')');
        chosen.insert(m_columns[i].FieldIndex);
    }
    m_others = PrintColumnList();
    m_othersCount = 0;
    QStringList otherLines;
    // The others list is also 1-based (the count rises before each store). It stops at
    // MaxPrintColumns entries, so unchosen fields past that are not offered.
    for (int i = 0; i < fieldCount && m_othersCount < MaxPrintColumns; ++i) {
        if (chosen.contains(i))
            continue;
        const db::Field field = m_table->field(i);
        const QString label = field.displayLabel();
        // The column title is cut to MaxPrintTitle characters, while the line shown keeps the
        // whole label.
        const QString title = label.left(MaxPrintTitle);
        ++m_othersCount;
        m_others[m_othersCount] =
            PrintColumn{i, TablePrint::DefaultColumnWidth(field, title), title};
        otherLines << field.name() + QStringLiteral("  (") + label + QLatin1Char(')');
    }
    TSetField chooser(this);
    chooser.SetColumnLists(m_columns, m_columnCount, chosenLines, m_others, m_othersCount,
                           otherLines);
    // A cancelled chooser leaves the columns and the field list as they were.
    if (!run(chooser))
        return;
    m_columns = chooser.chosenList();
    m_columnCount = chooser.chosenCount();
    fillFieldList();
}

void TPreviewTB::FontButtonClick()
{
    bool ok = false;
    // The dialog opens on the chosen font, or on a default QFont; Cancel keeps the earlier choice.
    const QFont font = QFontDialog::getFont(&ok, m_font.value_or(QFont()), this);
    if (ok)
        m_font = font;
}

bool TPreviewTB::PrintButtonClick()
{
    return print(TablePrintDestination::Printer);
}

bool TPreviewTB::PreviewButtonClick()
{
    return print(TablePrintDestination::Preview);
}

void TPreviewTB::AbortButtonClick()
{
    // Only sets the flag: the walk's callback reads it after pumping events, and print aborts a
    // printer job after the walk.
    m_aborted = true;
}

// False when no open table is set, when ProcessPrinting stops, or when the database fails before
// or while painting.
bool TPreviewTB::print(TablePrintDestination destination)
{
    if (!m_table || !m_table->isOpen())
        return false;
    TablePrintTarget &target = tablePrintTarget();
    int printWidth = 0;
    try {
        // The paper width is asked of the target at each print, so a changed printer setup is
        // picked up. The print width found here is reused by every preview repaint.
        if (!ProcessPrinting(target.paperWidth(), printWidth))
            return false;
    } catch (const db::DbError &e) {
        ErrorBox(e.message());
        return false;
    }
    bool failed = false;
    // The paint may run inside the preview window's event handling: nothing may leave it.
    target.run(destination, productCaption(), [&](QPagedPaintDevice &device) {
        try {
            DoPrinting(device, printWidth);
            // The pages found so far are still rendered. A real printer job is then abandoned,
            // while the preview keeps showing them.
            if (m_aborted && destination == TablePrintDestination::Printer) {
                if (auto *printer = dynamic_cast<QPrinter *>(&device))
                    printer->abort();
            }
        } catch (const db::DbError &e) {
            failed = true;
            ErrorBox(e.message());
        }
    });
    return !failed;
}

bool TPreviewTB::ProcessPrinting(int paperWidth, int &printWidth)
{
    db::Table &table = *m_table;
    // A caller that locked order and filter has set them itself, perhaps with a range or
    // a field list that the index list cannot show: they are printed as they stand.
    const bool locked = !m_ui->IndexCB->isEnabled();
    if (!locked) {
        // A selected line gives the index name. With no line, the first index is used only when
        // its options are exactly Primary and Unique and it has fields, joined with ';' (fields
        // Code and Date give "Code;Date"). Otherwise the table keeps its current order.
        if (m_ui->IndexCB->currentIndex() >= 0) {
            table.setIndexName(m_ui->IndexCB->currentData().toString());
        } else {
            const QList<db::IndexDef> indexes = table.indexDefs();
            if (!indexes.isEmpty() &&
                indexes.first().options == (db::IndexOption::Primary | db::IndexOption::Unique) &&
                !indexes.first().fields.isEmpty())
                table.setIndexFieldNames(indexes.first().fields.join(QLatin1Char(';')));
        }
        const QString filterText = m_ui->WhereClauseEd->text().trimmed();
        // An empty text clears the filter. Filtering is turned off unless the table came filtered
        // with no text: filtered and empty stays filtered, while filtered with a text becomes
        // unfiltered.
        if (filterText.isEmpty()) {
            table.setFilter(QString());
            // A table filtered without a text is filtered by its own record handler.
            if (!(m_saved.filtered && m_saved.filterText.isEmpty()))
                table.setFiltered(false);
        } else {
            // The typed text goes through the table's filter parser, never into SQL.
            try {
                table.setFilter(filterText);
            } catch (const db::DbError &e) {
                ErrorBox(BadFilterText + QLatin1Char('\n') + e.message());
                m_ui->WhereClauseEd->setFocus();
                return false;
            }
            // Filtering is switched on only after the text has been accepted.
            table.setFiltered(true);
        }
    }
    // The measured width and paperWidth are compared in the same unit. Over the paper, any answer
    // but Yes cancels the print.
    printWidth = TablePrint::MeasurePrintWidth(columnList(), paperWidth);
    if (printWidth > paperWidth) {
        messages().beep(Beep::Warning);
        ShownMessage question;
        question.kind = MessageKind::Warning;
        question.text = WideReportQuestion;
        question.buttons = Buttons::YesNo;
        if (messages().message(question) != Answer::Yes)
            return false;
    }
    return true;
}

void TPreviewTB::DoPrinting(QPagedPaintDevice &device, int printWidth)
{
    db::Table &table = *m_table;
    PrintingButtons buttons(*m_ui);
    // Reset here rather than in print, so each preview repaint starts unaborted. processEvents
    // lets the new button states show before the walk.
    m_aborted = false;
    QCoreApplication::processEvents();
    QPainter painter(&device);
    // A painter that cannot begin leaves m_lastPages and m_lastRightEdge from the previous print.
    if (!painter.isActive())
        return;
    if (m_font)
        painter.setFont(*m_font);
    TablePrint::PageMetrics metrics;
    // An inch is 254 tenths of a millimetre, so logical dpi / 254 gives pixels per tenth; 1200 dpi
    // gives about 4.72.
    metrics.pixelsPerTenthMmX = device.logicalDpiX() / 254.0;
    metrics.pixelsPerTenthMmY = device.logicalDpiY() / 254.0;
    metrics.pageHeightPixels = device.height();
    metrics.textHeight = painter.fontMetrics().height();
    // The metrics are copied into the lambda, so textWidth keeps measuring with the font chosen
    // above.
    const QFontMetrics fontMetrics = painter.fontMetrics();
    metrics.textWidth = [fontMetrics](const QString &text) {
        return fontMetrics.horizontalAdvance(text);
    };
    m_lastRightEdge = TablePrint::RightEdge(printWidth, metrics);

    TablePrint::HeaderInfo header;
    header.caption = productCaption();
    // What the caller called the print, else the table's file name without its folder.
    header.tableFileName =
        m_printTitle.isEmpty() ? QFileInfo(table.tableName()).fileName() : m_printTitle;
    // A date of 0 or less prints today's date.
    header.printDate = m_printDate > 0 ? m_printDate : Global::CurrentDateNumber();
    header.indexFieldNames = table.indexFieldNames();
    header.indexName = table.indexName();
    header.filterText = m_ui->WhereClauseEd->text();

    {
        // The guard's scope ends before rendering, so the record and controls are back before the
        // pages are painted.
        WalkGuard guard(table);
        // The callback pumps events on each call so that Abort can be clicked, and a true answer
        // ends the walk early.
        m_lastPages = TablePrint::TablePrintWalk(table, columnList(), metrics, m_lastRightEdge,
                                                 alignmentIndex() == 1, header, [this] {
                                                     QCoreApplication::processEvents();
                                                     return m_aborted;
                                                 });
    }
    // The font in force on the first page is set again after each newPage, so every page renders
    // in the same font.
    const QFont pageFont = painter.font();
    for (int i = 0; i < m_lastPages.size(); ++i) {
        if (i > 0) {
            device.newPage();
            painter.setFont(pageFont);
        }
        TablePrint::RenderTablePage(painter, m_lastPages.at(i));
    }
}

void TPreviewTB::RestoreTable()
{
    if (!m_table || !m_saved.pending)
        return;
    // Cleared first, so a restore that fails is not tried again by a later call.
    m_saved.pending = false;
    db::Table &table = *m_table;
    try {
        // A saved index name wins over saved field names; with neither, an empty name gives back
        // the primary order.
        if (!m_saved.indexName.isEmpty())
            table.setIndexName(m_saved.indexName);
        else if (!m_saved.indexFieldNames.isEmpty())
            table.setIndexFieldNames(m_saved.indexFieldNames);
        else
            table.setIndexName(QString()); // the primary order the caller had
        table.setFilter(m_saved.filterText);
        table.setFiltered(m_saved.filtered);
        // The bookmark is used only on an open table where it is still valid; a record gone since
        // is not sought.
        if (m_saved.bookmark >= 0 && table.isOpen() && table.bookmarkValid(m_saved.bookmark))
            table.gotoBookmark(m_saved.bookmark);
    } catch (const db::DbError &e) {
        ErrorBox(e.message());
    }
    // Runs even after a database error, and closes only a table that SetPrintTable opened.
    if (m_saved.openedHere && table.isOpen())
        table.close();
}

void TPreviewTB::done(int result)
{
    RestoreTable();
    // The chosen font is forgotten on close, so the next print uses the painter's default unless a
    // font is chosen again.
    m_font.reset();
    QDialog::done(result);
}

} // namespace core
