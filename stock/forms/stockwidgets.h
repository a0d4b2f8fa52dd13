#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces the stock screens share.
namespace stock {

QString Number2(double value);            // two decimals
QLineEdit *ReadOnlyEdit(QWidget *parent); // shown only; the Tab key passes it by
QPushButton *Button(const QString &text, const QString &hint, QWidget *parent); // no auto-default

} // namespace stock
