#include "stock/forms/stockwidgets.h"

#include <QLineEdit>
#include <QPushButton>

namespace stock {

QString Number2(double value)
{
    return QString::number(value, 'f', 2);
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

} // namespace stock
