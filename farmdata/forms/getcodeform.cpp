/*
 * Runs a modal list over a caller's table for picking an entry by name. Prepare binds a fresh
 * table model to the list, shows the lookup field and puts the table on the key nearest the
 * initial text. After that, the search box drives the table through findNearest, and the table's
 * current row drives the list selection; m_syncing breaks the loop whenever the picker itself sets
 * either side. Keys typed into the list are redirected into the search box. OK reads the selected
 * row's name and, when a result field was given, its code; whether the dialog may then close
 * depends on mayCloseEmpty.
 */
#include "farmdata/forms/getcodeform.h"

#include "db/table.h"
#include "db/tablemodel.h"
#include "farmdata/sowrecords.h"

#include "ui_getcodeform.h"

#include <QHash>
#include <QKeyEvent>

namespace farmdata {

namespace {

// Keys that type into the search: Latin letters, digits and the Thai letters and marks of
// the Thai code page (bytes 161 to 217 and 224 to 236).
bool isSearchCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
           (u >= 0x0E01 && u <= 0x0E39) || (u >= 0x0E40 && u <= 0x0E4C);
}

// The picker's title in Thai for the names its callers give: a code-book group's name or
// the ear-number list. An unknown name shows as given.
QString thaiCaption(const QString &caption)
{
    // Built once on first use and shared by every picker; the two edit-command groups get the same
    // title.
    static const QHash<QString, QString> names{
        {QStringLiteral("Pig IDs"), QStringLiteral("เบอร์หูสุกร")},
        {QStringLiteral("HerdType"), QStringLiteral("ประเภทฟาร์ม")},
        {QStringLiteral("UnitType"), QStringLiteral("ประเภทยูนิต")},
        {QStringLiteral("HardWare"), QStringLiteral("สิ่งติดตั้ง")},
        {QStringLiteral("Sow"), QStringLiteral("เหตุการณ์แม่พันธุ์")},
        {QStringLiteral("Boar"), QStringLiteral("เหตุการณ์พ่อพันธุ์")},
        {QStringLiteral("SowStart"), QStringLiteral("การเริ่มประวัติแม่พันธุ์")},
        {QStringLiteral("BoarStart"), QStringLiteral("การเริ่มประวัติพ่อพันธุ์")},
        {QStringLiteral("Grow"), QStringLiteral("เหตุการณ์สุกรขุน")},
        {QStringLiteral("All"), QStringLiteral("เหตุการณ์ทั้งหมด")},
        {QStringLiteral("RecType"), QStringLiteral("ชนิดประวัติ")},
        {QStringLiteral("ProdStage"), QStringLiteral("ช่วงการผลิต")},
        {QStringLiteral("CurrStat"), QStringLiteral("สถานะปัจจุบัน")},
        {QStringLiteral("AnimalType"), QStringLiteral("ชนิดสุกร")},
        {QStringLiteral("Disease"), QStringLiteral("โรค")},
        {QStringLiteral("GrowDeath"), QStringLiteral("สาเหตุการตายสุกรขุน")},
        {QStringLiteral("RemvReason"), QStringLiteral("สาเหตุการคัดทิ้ง")},
        {QStringLiteral("RemvType"), QStringLiteral("ชนิดการคัดทิ้ง")},
        {QStringLiteral("TreatType"), QStringLiteral("ชนิดการรักษา")},
        {QStringLiteral("PigDeath"), QStringLiteral("สาเหตุการตายลูกสุกร")},
        {QStringLiteral("PDResult"), QStringLiteral("ผลการตรวจท้อง")},
        {QStringLiteral("SaleType"), QStringLiteral("ชนิดการขาย")},
        {QStringLiteral("TreatObj"), QStringLiteral("เป้าหมายการรักษา")},
        {QStringLiteral("RemovalObj"), QStringLiteral("เป้าหมายการคัดทิ้ง")},
        {QStringLiteral("EditCom"), QStringLiteral("คำสั่ง")},
        {QStringLiteral("gEditCom"), QStringLiteral("คำสั่ง")},
    };
    return names.value(caption, caption);
}

} // namespace

TGetCodeBox::TGetCodeBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::TGetCodeBox>())
{
    m_ui->setupUi(this);
    // Room for the buttons under the list in Thai text heights.
    setFixedSize(202, 232);
    connect(m_ui->OkButton, &QPushButton::clicked, this, &TGetCodeBox::accept);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &TGetCodeBox::reject);
    connect(m_ui->SearchEd, &QLineEdit::textChanged, this, &TGetCodeBox::SearchEdChange);
    connect(m_ui->CodeList, &QListView::clicked, this, &TGetCodeBox::CodeListClick);
    // The filter lets typing in the list reach the search box instead of the list's own keyboard
    // search.
    m_ui->CodeList->installEventFilter(this);
}

TGetCodeBox::~TGetCodeBox() = default;

TGetCodeBox::Choice TGetCodeBox::Run(QWidget *parent, int top, int left, bool mayCloseEmpty,
                                     const QString &caption, db::Table *table,
                                     const QString &lookupField, const QString &resultField,
                                     const QString &initialText, std::uint8_t kind)
{
    // The box lives on the stack, so the choice is copied out after exec returns and before the
    // box is destroyed.
    TGetCodeBox box(parent);
    box.Prepare(top, left, mayCloseEmpty, caption, table, lookupField, resultField, initialText,
                kind);
    box.exec();
    return {box.ChosenText(), box.ChosenCode()};
}

void TGetCodeBox::Prepare(int top, int left, bool mayCloseEmpty, const QString &caption,
                          db::Table *table, const QString &lookupField, const QString &resultField,
                          const QString &initialText, std::uint8_t kind)
{
    // Every Prepare starts from no choice, so a reused picker does not hand back the previous
    // run's code.
    m_chosenCode = 0;
    m_chosen = false;
    m_chosenText = initialText;
    m_mayCloseEmpty = mayCloseEmpty;
    setWindowTitle(thaiCaption(caption));
    m_ui->CodeLb->setText(windowTitle());
    move(left, top);
    m_lookupField = lookupField;
    m_resultField = resultField;
    m_hasResultField = !resultField.isEmpty();
    // A kind at or past the array's size minus one falls back to NoRecordKind, so positionNearest
    // only indexes letters inside the array.
    m_kind = kind < sizeof(RecordTypeLetters) - 1 ? kind : NoRecordKind;

    m_table = table;
    // The view is detached before the old model is deleted so it never refers to a freed model;
    // the new model shows only the lookup field, as column 0.
    m_ui->CodeList->setModel(nullptr);
    delete m_source;
    m_source = nullptr;
    if (m_table) {
        m_source = new db::TableModel(m_table, this);
        m_source->setObjectName(QStringLiteral("CodeSource"));
        m_source->setFieldIndexes({m_table->fieldByName(lookupField).index()});
        m_ui->CodeList->setModel(m_source);
        m_ui->CodeList->setModelColumn(0);
        // The list follows the table wherever the picker moves it.
        connect(m_source, &db::TableModel::currentRowChanged, this, [this] { selectTableRow(); });
    }

    // The search box is filled without searching from it; the search runs once below with the
    // initial text itself.
    m_syncing = true;
    m_ui->SearchEd->setText(initialText.toUpper());
    m_syncing = false;
    // Shows whatever row the table is on now, which is all the list shows when the initial text is
    // empty.
    selectTableRow();
    if (!initialText.isEmpty())
        positionNearest(initialText);
}

void TGetCodeBox::positionNearest(const QString &text)
{
    if (!m_table || !m_table->isOpen())
        return;
    const QString key = text.toUpper();
    // Tables whose key starts with a record type are searched with that letter first, so the
    // nearest name is found within the one kind only.
    if (m_kind == NoRecordKind)
        m_table->findNearest({key});
    else
        m_table->findNearest({QString(QLatin1Char(RecordTypeLetters[m_kind])), key});
    selectTableRow();
}

void TGetCodeBox::selectTableRow()
{
    if (!m_source)
        return;
    const int row = m_source->currentRow();
    m_syncing = true;
    // Row -1 means the table is on no row; the selection is then cleared, which makes
    // selectedValue empty and OK do nothing.
    if (row >= 0)
        m_ui->CodeList->setCurrentIndex(m_source->index(row, 0));
    else
        m_ui->CodeList->clearSelection();
    m_syncing = false;
}

QString TGetCodeBox::selectedValue() const
{
    const QModelIndex current = m_ui->CodeList->currentIndex();
    // A current index alone is not enough: after clearSelection the view can still keep one, and
    // that must not count as a choice.
    if (!current.isValid() || !m_ui->CodeList->selectionModel()->isSelected(current))
        return {};
    return current.data(Qt::DisplayRole).toString();
}

void TGetCodeBox::SearchEdChange(const QString &text)
{
    // Text set by the picker itself does not move the table; only the user's edits and the list's
    // key handling do.
    if (!m_syncing)
        positionNearest(text);
}

void TGetCodeBox::CodeListClick(const QModelIndex &index)
{
    if (!index.isValid() || !m_source)
        return;
    // The clicked row itself, not the first row of the same name, stays chosen.
    m_source->setCurrentRow(index.row());
    // The search box takes the clicked name with the guard on, since searching for it would jump
    // to the first row with that name.
    m_syncing = true;
    m_ui->SearchEd->setText(index.data(Qt::DisplayRole).toString());
    m_syncing = false;
    selectTableRow();
}

void TGetCodeBox::OkButtonClick()
{
    // With no usable table or no selected row nothing is chosen and the initial text stays; accept
    // then closes only when mayCloseEmpty is set.
    if (!m_table || !m_table->isOpen() || m_table->isEmpty())
        return;
    const QString value = selectedValue();
    if (value.isEmpty())
        return;
    m_chosenText = value;
    // The table goes to the row the list shows, so a name listed twice gives its own code.
    m_source->setCurrentRow(m_ui->CodeList->currentIndex().row());
    // Without a result field the code stays 0 even though the row counts as chosen.
    if (m_hasResultField)
        m_chosenCode = m_table->fieldByName(m_resultField).asInteger();
    m_chosen = true;
}

void TGetCodeBox::CancelButtonClick()
{
    m_chosenText.clear();
    m_chosenCode = 0;
    m_chosen = false;
}

bool TGetCodeBox::FormCloseQuery() const
{
    // With mayCloseEmpty false, OK on an empty table keeps the picker open until a row is taken or
    // Cancel is pressed.
    return m_mayCloseEmpty || (m_chosen && !m_chosenText.isEmpty());
}

void TGetCodeBox::accept()
{
    // OK and Enter both come here; done runs only when FormCloseQuery allows it.
    OkButtonClick();
    tryClose(QDialog::Accepted);
}

void TGetCodeBox::reject()
{
    // Cancel and Esc always leave, with nothing chosen: the caller keeps what the row had.
    CancelButtonClick();
    done(QDialog::Rejected);
}

void TGetCodeBox::tryClose(int result)
{
    if (FormCloseQuery())
        done(result);
}

bool TGetCodeBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->CodeList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A handled key is swallowed so the list does not also act on it; any other key reaches
        // the list as usual.
        if (CodeListKeyDown(key) || CodeListKeyPress(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TGetCodeBox::CodeListKeyPress(QKeyEvent *event)
{
    const QString typed = event->text();
    if (typed.size() != 1 || !isSearchCharacter(typed.at(0)))
        return false;
    // Appending changes the search text while m_syncing is off, so the table and the list jump to
    // the nearest entry for the new text.
    m_ui->SearchEd->setText(m_ui->SearchEd->text() + typed.toUpper());
    return true;
}

bool TGetCodeBox::CodeListKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        // qMin keeps chopped from being asked for more than the text holds: "AB" becomes "A", and
        // an empty box stays empty.
        m_ui->SearchEd->setText(
            m_ui->SearchEd->text().chopped(qMin(1, int(m_ui->SearchEd->text().size()))));
        return true;
    case Qt::Key_Delete:
        // Delete empties the whole search at once.
        m_ui->SearchEd->clear();
        return true;
    default:
        return false;
    }
}

} // namespace farmdata
