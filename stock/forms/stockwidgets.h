#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Table;
}

// Small pieces the stock and trading screens share.
namespace stock {

struct DrawCap;

QString Number2(double value);            // two decimals
// A quantity's label with its unit in brackets; a unit name that is empty (most products but
// pigs, or no product chosen yet) leaves no empty brackets behind.
QString WithUnit(const QString &label, const QString &unit);
QLineEdit *ReadOnlyEdit(QWidget *parent); // shown only; the Tab key passes it by
QPushButton *Button(const QString &text, const QString &hint, QWidget *parent); // no auto-default

// Name boxes over a table's names: the typed start of a name is completed when the box is
// left, not while typing.
void SetUpNameBox(QComboBox *box);
// Shows a name (empty: nothing) without signals.
void ShowName(QComboBox *box, const QString &name);
// Completes the typed text against the table's `field`; the completed text, trimmed, or the
// typed text when no name begins with it (a nearest name is not the user's choice).
QString CompleteName(QComboBox *box, db::Table &table, const QString &field);
// What to tell for a typed name that is not in a list of `count` names: that the list is
// still empty (a new farm), else that the name is not one of them.
QString NotInListMessage(const QString &what, const QString &name, int count);

// A value typed for a draw that the stock would store at less (DrawCap) is asked about
// before it is saved, "ไม่ใช่" the default: true when it is not capped or the user agreed to
// the value that can be stored (the caller then shows and saves that value); false with the
// focus back on `field` (a line edit with the value typed selected) to correct it.
bool CappedValueAgreed(const DrawCap &cap, QWidget *field);

} // namespace stock
