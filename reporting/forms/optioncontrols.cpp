/*
 * Builds small pieces for option forms: radio buttons laid out in columns inside a group box, a
 * captioned group box around them, and an edit paired with a label that is its buddy.
 */
#include "reporting/forms/optioncontrols.h"

#include "core/forms/jxedit.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace reporting::controls {

QButtonGroup *RadioGroup(QGroupBox *box, const QStringList &items, int columns)
{
    auto *group = new QButtonGroup(box);
    auto *grid = new QGridLayout(box);
    // Rows is the item count divided by columns, rounded up, and items fill each column from top
    // to bottom. For example, 5 items in 2 columns give 3 rows: items 0 to 2 in column 0, and 3
    // and 4 in column 1. An empty list makes no buttons, so zero rows is never divided by.
    const int rows = int((items.size() + columns - 1) / columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    return group;
}

QButtonGroup *RadioBox(QWidget *owner, const QString &name, const QString &caption,
                       const QStringList &items, const QString &hint)
{
    auto *box = new QGroupBox(caption, owner);
    box->setObjectName(name);
    box->setToolTip(hint);
    return RadioGroup(box, items, 1);
}

core::TjxEdit *LabelledEdit(QWidget *owner, QBoxLayout *layout, const QString &name,
                            const QString &label, int maxLength)
{
    auto *edit = new core::TjxEdit(owner);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    auto *caption = new QLabel(label, owner);
    caption->setBuddy(edit);
    // The label is stored as the edit's "label" property, so code that holds only the edit can
    // reach it.
    edit->setProperty("label", QVariant::fromValue(caption));
    // Without a layout, the caller places both the label and the edit.
    if (layout) {
        layout->addWidget(caption);
        layout->addWidget(edit);
    }
    return edit;
}

} // namespace reporting::controls
