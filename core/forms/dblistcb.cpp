#include "core/forms/dblistcb.h"

#include "core/codec.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace core {

namespace {

// The code a character was typed with: its byte in the Thai code page, or above every
// byte for characters that have none.
int charCode(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    if (!isWindows874Char(c))
        return 0x100;
    return static_cast<unsigned char>(toWindows874(QStringView(&c, 1)).at(0));
}

} // namespace

TDBListCombo::TDBListCombo(QWidget *parent) : QComboBox(parent) {}

TDBListCombo::~TDBListCombo()
{
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
}

void TDBListCombo::setListSource(db::Table *table)
{
    if (table == m_source)
        return;
    m_source = table;
    connectSource();
}

void TDBListCombo::setListField(const QString &name)
{
    m_listField = name;
}

void TDBListCombo::setReturnField(const QString &name)
{
    m_returnField = name;
}

void TDBListCombo::connectSource()
{
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_connections.clear();
    if (!m_source)
        return;
    // Only the first change loads the items; forms reload them with RefreshItems().
    auto firstChange = [this] {
        if (m_notLoaded)
            LoadItems();
    };
    m_connections << connect(m_source, &db::Table::opened, this, firstChange)
                  << connect(m_source, &db::Table::afterScroll, this, firstChange)
                  << connect(m_source, &db::Table::dataChanged, this, firstChange);
    if (m_source->isOpen())
        firstChange();
}

bool TDBListCombo::listBound() const
{
    return m_source && m_source->isOpen() && !m_listField.isEmpty() &&
           m_source->findField(m_listField).has_value();
}

void TDBListCombo::RefreshItems()
{
    LoadItems();
}

void TDBListCombo::LoadItems()
{
    m_notLoaded = false;
    const QSignalBlocker blocker(this);
    if (!listBound()) {
        clear();
    } else if (m_source->isEmpty()) {
        clear();
        return;
    } else {
        db::Table &table = *m_source;
        if (table.state() == db::TableState::Edit || table.state() == db::TableState::Insert)
            table.post();
        // Controls come back even when a read fails half way.
        struct Controls {
            db::Table &table;
            explicit Controls(db::Table &t) : table(t) { table.disableControls(); }
            ~Controls() { table.enableControls(); }
        } controls(table);
        clear();
        const db::Bookmark here = table.bookmark();
        const std::optional<db::Field> returned =
            m_returnField.isEmpty() ? std::nullopt : table.findField(m_returnField);
        const db::Field listed = table.fieldByName(m_listField);
        for (table.first(); !table.eof(); table.next()) {
            if (returned)
                addItem(listed.asString(), returned->asString());
            else
                addItem(listed.asString());
        }
        if (here >= 0 && table.bookmarkValid(here))
            table.gotoBookmark(here);
    }
    if (count() > 0)
        setCurrentIndex(0);
}

QString TDBListCombo::ReturnValue(int index) const
{
    return itemData(index).toString();
}

int TDBListCombo::FindItemByFirstChar(QChar c) const
{
    const int n = count();
    if (n == 0)
        return 0;
    const int code = charCode(c);
    int after = -1;
    for (int i = 0; i < n; ++i) {
        const QString text = itemText(i);
        // An empty item has no first character: it never matches and never comes after.
        if (text.isEmpty())
            continue;
        const int first = charCode(text.front());
        if (first == code)
            return i;
        if (after < 0 && first > code)
            after = i;
    }
    return after >= 0 ? after : n - 1;
}

void TDBListCombo::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool backspace = event->key() == Qt::Key_Backspace;
    const QChar typed = backspace ? QChar(8) : (text.size() == 1 ? text.front() : QChar());
    const int code = typed.isNull() ? -1 : charCode(typed);
    if (backspace || (code >= 32 && code <= 250)) {
        if (!view()->isVisible())
            showPopup();
        if (!isEditable()) {
            // A drop-down list: the typed character picks the item; the combo's own
            // keyboard search would pick another one when none starts with it.
            if (count() > 0)
                setCurrentIndex(FindItemByFirstChar(typed));
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

} // namespace core
