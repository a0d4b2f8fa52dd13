#pragma once

#include <QString>
#include <QStringList>

class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QWidget;

namespace core {
class TjxEdit;
}

// Controls a report option form is made of beside OptionKit.
namespace reporting::controls {

// Radio buttons for the items in `columns` columns inside the box; the button ids are the
// item indexes.
QButtonGroup *RadioGroup(QGroupBox *box, const QStringList &items, int columns);
// A group box `name` under its caption with one column of radio buttons for the items
// (RadioGroup); the caller places the box (the group's parent) and names the group.
QButtonGroup *RadioBox(QWidget *owner, const QString &name, const QString &caption,
                       const QStringList &items, const QString &hint);
// An edit with its label above it (the label's buddy, so Alt and the label reach it),
// added to `layout` when one is given.
core::TjxEdit *LabelledEdit(QWidget *owner, QBoxLayout *layout, const QString &name,
                            const QString &label, int maxLength);

} // namespace reporting::controls
