#pragma once

#include "core/userfile.h"

#include <QString>
#include <QStringList>

#include <array>

class QObject;

namespace core {

// One right: its check box in the user management and the main window's commands it
// enables (tool buttons and menu items, by object name).
struct UserRightInfo {
    UserRight right;
    QString checkBoxName; // in the user management form
    QString caption;      // the check box's text
    QStringList buttons;  // tool buttons of the main window
    QStringList menuItems;
};

// The 17 rights in byte order.
const std::array<UserRightInfo, UserRightCount> &UserRights();
const UserRightInfo &RightInfo(UserRight right);

// Every button and menu item name that some right governs, and the two file-repair items
// only the administrator on the lone host connection gets.
QStringList RightGovernedItems();
inline const QStringList FileRepairItems = {QStringLiteral("RebuildButton"),
                                            QStringLiteral("mFixedFile")};

// The object names the record's rights enable (those of every right whose byte is not 0).
QStringList EnabledItems(const UserRecord &record);

// Enables or disables, under `root`, every widget and action named in the rights table by
// the record's right bytes, and the file-repair items by `fileRepairEnabled`. Objects not
// found are skipped; everything else under root is left alone. Returns the names found.
QStringList ApplyUserRights(QObject *root, const UserRecord &record, bool fileRepairEnabled);
inline QStringList ApplyLoginRights(QObject *root, const LoginCheck &check)
{
    return ApplyUserRights(root, check.record, check.fileRepairEnabled);
}

} // namespace core
