/*
 * Helpers that the stock screens share: number and label text, read-only edits, buttons that are
 * not auto-default, and editable name boxes over a table's names. A name box is set up once with
 * SetUpNameBox. ShowName puts a name into it without firing signals. CompleteName runs when the
 * box is left and reuses ShowName to put the typed text back when the table's match does not begin
 * with it. CappedValueAgreed asks about a capped draw and, if the user refuses, sends the focus
 * back to the field.
 */
#include "stock/forms/stockwidgets.h"

#include "core/forms/zqutilcombo.h"
#include "core/messages.h"
#include "stock/drawcap.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace stock {

QString Number2(double value)
{
    return QString::number(value, 'f', 2);
}

QString WithUnit(const QString &label, const QString &unit)
{
    return unit.trimmed().isEmpty() ? label
                                    : label + QStringLiteral(" (") + unit + QLatin1Char(')');
}

QLineEdit *ReadOnlyEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QPushButton *Button(const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

void SetUpNameBox(QComboBox *box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
}

void ShowName(QComboBox *box, const QString &name)
{
    // Blocking the signals keeps the caller's index and text handlers from running on a name that
    // code, not the user, put in the box.
    const QSignalBlocker block(box);
    // findText gives -1 for a name that is not listed, and qMax turns that into row 0. The edit
    // text below still shows the name as given, so "X" not found leaves row 0 selected with "X"
    // typed.
    const int index = name.isEmpty() ? 0 : box->findText(name, Qt::MatchFixedString);
    box->setCurrentIndex(qMax(0, index));
    if (box->isEditable())
        box->setEditText(name);
}

QString CompleteName(QComboBox *box, db::Table &table, const QString &field)
{
    const QString typed = box->currentText().trimmed();
    if (typed.isEmpty())
        return typed;
    ZqUtil::MatchLookupCombo(box, table, field);
    // MatchLookupCombo may settle on a nearest name that does not begin with what was typed. That
    // pick is undone so the typed text stands and the caller can report it.
    if (!box->currentText().startsWith(typed, Qt::CaseInsensitive)) {
        box->hidePopup();
        ShowName(box, typed);
    }
    return box->currentText().trimmed();
}

QString NotInListMessage(const QString &what, const QString &name, int count)
{
    // Zero or fewer names means the list is still empty, which gets a different message from a
    // name that is simply missing from it.
    if (count <= 0)
        return QStringLiteral("ยังไม่มี") + what +
               QStringLiteral("ในรายการให้เลือกเลย จึงใช้ชื่อ \"") + name +
               QStringLiteral("\" ไม่ได้ กรุณาเพิ่ม") + what + QStringLiteral("ในรายการก่อนครับ !");
    return QStringLiteral("ไม่มี") + what + QStringLiteral("ชื่อ \"") + name +
           QStringLiteral("\" ในรายการที่เลือกได้ครับ !");
}

bool CappedValueAgreed(const DrawCap &cap, QWidget *field)
{
    // An uncapped value returns true without asking. The question is put only when the stock would
    // store less than was typed.
    if (!cap.capped() || core::ConfirmedDiscard(CappedDrawQuestion(cap)))
        return true;
    field->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    return false;
}

} // namespace stock
