#include "core/forms/jxdbdateedit.h"

#include "core/messages.h"
#include "db/table.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace core {

TjxDBDateEdit::TjxDBDateEdit(QWidget *parent) : TjxDateEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            m_modified = true;
    });
    // Unbound, the control shows nothing.
    m_loading = true;
    setText(QString());
    m_loading = false;
}

TjxDBDateEdit::~TjxDBDateEdit()
{
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
}

void TjxDBDateEdit::setDataField(const QString &name)
{
    m_dataField = name;
    DataChange();
}

void TjxDBDateEdit::setDataSource(db::Table *table)
{
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_table = table;
    connectTable();
    DataChange();
}

void TjxDBDateEdit::connectTable()
{
    if (!m_table)
        return;
    m_connections << connect(m_table, &db::Table::afterScroll, this, [this] {
        if (!m_updating)
            DataChange();
    });
    m_connections << connect(m_table, &db::Table::dataChanged, this, &TjxDBDateEdit::onDataChanged);
    m_connections << connect(m_table, &db::Table::stateChanged, this,
                             &TjxDBDateEdit::onStateChanged);
    // A post from a toolbar or a menu leaves the focus here: the typed date goes into the
    // record first, checked as leaving the control checks it.
    m_connections << connect(m_table, &db::Table::aboutToPost, this, [this] {
        if (m_modified && !isReadOnly() && checkDateOnExit())
            UpdateRecord();
    });
    m_connections << connect(m_table, &db::Table::opened, this, &TjxDBDateEdit::DataChange);
    m_connections << connect(m_table, &db::Table::closed, this, &TjxDBDateEdit::DataChange);
}

bool TjxDBDateEdit::hasField() const
{
    return m_table && m_table->isOpen() && !m_dataField.isEmpty() &&
           m_table->state() != db::TableState::Inactive &&
           const_cast<db::Table *>(m_table.data())->findField(m_dataField).has_value();
}

bool TjxDBDateEdit::canModify() const
{
    if (!hasField() || m_table->readOnly())
        return false;
    const db::Field field = *m_table->findField(m_dataField);
    return !field.readOnly() && !field.isCalculated() && !field.isLookup();
}

void TjxDBDateEdit::DataChange()
{
    m_loading = true;
    setText(QString());
    m_shownValue = QVariant();
    const bool onRecord =
        hasField() && (m_table->state() == db::TableState::Insert ||
                       m_table->state() == db::TableState::Edit || !m_table->isEmpty());
    if (onRecord) {
        try {
            const db::Field field = *m_table->findField(m_dataField);
            m_shownValue = field.value();
            const double date = field.asDateTime();
            if (date != 0)
                SetDate(date);
        } catch (const db::DbError &) {
            // No current record: nothing to show.
        }
    }
    m_loading = false;
    m_modified = false;
}

void TjxDBDateEdit::onDataChanged()
{
    if (m_updating)
        return;
    // A change of another field keeps what the user is typing here; a change of this
    // field (or a record reloaded) shows the field.
    if (m_modified && hasField()) {
        try {
            if (m_table->findField(m_dataField)->value() == m_shownValue)
                return;
        } catch (const db::DbError &) {
        }
    }
    DataChange();
}

void TjxDBDateEdit::onStateChanged()
{
    if (m_updating || !m_table)
        return;
    // Post and cancel bring the table back to browsing: the field's value holds.
    const db::TableState state = m_table->state();
    if (state == db::TableState::Browse || state == db::TableState::Inactive)
        DataChange();
}

void TjxDBDateEdit::UpdateRecord()
{
    if (m_modified)
        UpdateData();
}

void TjxDBDateEdit::UpdateData()
{
    if (!hasField())
        return;
    if (!canModify()) {
        DataChange();
        return;
    }
    // Read before the table moves to edit state: its signals reload the control.
    const bool clearField = PermitEmpty() && text().isEmpty();
    const double date = clearField ? 0 : GetDate();
    m_updating = true;
    try {
        if (m_table->state() == db::TableState::Browse)
            m_table->edit();
    } catch (const db::DbError &e) {
        m_updating = false;
        ErrorBox(e.message());
        DataChange();
        return;
    }
    try {
        db::Field field = *m_table->findField(m_dataField);
        if (clearField)
            field.clear();
        else
            field.setAsDateTime(date);
    } catch (const db::DbError &) {
        m_updating = false;
        ErrorBox(QStringLiteral("ผิดผลาด"));
        DataChange();
        return;
    }
    m_updating = false;
    DataChange();
}

void TjxDBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        DataChange();
        selectAll();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (hasField() && typed.size() == 1 && typed[0].unicode() >= 32) {
        // A date field takes any printable character; the date check judges the text.
        const db::FieldType type = m_table->findField(m_dataField)->type();
        const bool dateField = type == db::FieldType::Date || type == db::FieldType::Timestamp ||
                               type == db::FieldType::Time || type == db::FieldType::Alpha;
        if (!dateField && !typed[0].isDigit() && typed[0] != QLatin1Char('-') &&
            typed[0] != QLatin1Char('.')) {
            messages().beep(Beep::Default);
            event->accept();
            return;
        }
    }
    TjxDateEdit::keyPressEvent(event);
}

void TjxDBDateEdit::focusOutEvent(QFocusEvent *event)
{
    if (isReadOnly()) {
        // Nothing to check or write; the form's exit handling does not run either.
        QLineEdit::focusOutEvent(event);
        return;
    }
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (checkDateOnExit())
        UpdateRecord();
    emit OnExit();
}

} // namespace core
