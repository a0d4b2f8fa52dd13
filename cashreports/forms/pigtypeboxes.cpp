/*
 * Builds a group box with one check box per pig type, laid out three to a row, and reads or sets
 * their ticks. The two pop-up actions are shared by the panel and by every box, so the menu opens
 * from any of them. Each action only calls TickAll with true or false, and TickedTypes then
 * reports the types whose boxes are ticked.
 */
#include "cashreports/forms/pigtypeboxes.h"

#include "cashreports/cashreportkit.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>

namespace cashreports {

PigTypeBoxes::PigTypeBoxes(const QString &objectName, QWidget *parent)
    : QGroupBox(QStringLiteral("ประเภทของสุกร"), parent)
{
    setObjectName(objectName);
    // Entry t - 1 is the object name of the box for type t, so the order must follow the types 1
    // to PigTypeCount.
    static const char *const names[PigTypeCount] = {"GiltCk",     "CullSowCk",  "BoarCk",
                                                    "CullBoarCk", "WeanCk",     "NurseryCk",
                                                    "FinisherCk", "GruntPigCk", "DeadPigCk"};
    auto *all = new QAction(QStringLiteral("เ&ลือกทุกรายการ"), this);
    all->setObjectName(QStringLiteral("N1"));
    connect(all, &QAction::triggered, this, &PigTypeBoxes::N1Click);
    auto *none = new QAction(QStringLiteral("&ยกเลิกการเลือก"), this);
    none->setObjectName(QStringLiteral("N2"));
    connect(none, &QAction::triggered, this, &PigTypeBoxes::N2Click);
    auto *grid = new QGridLayout(this);
    for (int t = 1; t <= PigTypeCount; ++t) {
        auto *box = new QCheckBox(PigTypeCaption(t), this);
        box->setObjectName(QString::fromLatin1(names[t - 1]));
        box->setProperty("Tag", t);
        // The menu key (or Shift+F10) on a box opens the panel's pop-up menu.
        box->setContextMenuPolicy(Qt::ActionsContextMenu);
        box->addAction(all);
        box->addAction(none);
        // Row (t - 1) / 3 and column (t - 1) % 3: for example, type 5 goes to row 1, column 1, so
        // nine types fill a three by three grid.
        grid->addWidget(box, (t - 1) / 3, (t - 1) % 3);
        m_boxes[size_t(t - 1)] = box;
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(all);
    addAction(none);
}

QList<int> PigTypeBoxes::TickedTypes() const
{
    QList<int> types;
    for (int t = 1; t <= PigTypeCount; ++t)
        if (m_boxes[size_t(t - 1)]->isChecked())
            types << t;
    return types;
}

void PigTypeBoxes::TickAll(bool ticked)
{
    for (QCheckBox *box : m_boxes)
        box->setChecked(ticked);
}

} // namespace cashreports
