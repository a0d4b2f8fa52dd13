#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QComboBox;
class QTableView;
class QWidget;

// A mouse user's hand in the tests, and what such a user sees of a list grid.
namespace testsupport {

// A click of the left button on the widget (at `at`, else its middle; a check box or radio
// button on its box): the press gives the focus as a real one does, so the field left is
// checked before the click lands.
void Click(QWidget *widget, QPoint at = {});
// Opens the box's drop-down list by a click on its arrow and clicks the item showing `text`
// (empty: the first item that shows something); false when the list holds no such item.
bool PickFromList(QComboBox *box, const QString &text = {});
// The columns of a grid narrower than their heading or their widest cell, each
// "<heading>: <width> of <needed> pixels".
QStringList CutColumns(QTableView &grid);

} // namespace testsupport
