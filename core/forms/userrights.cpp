/*
 * A table ties each UserRight to its check box name, its caption, and the object names of the main
 * window's buttons and menu items. UserRights builds the table once, and RightInfo indexes it by
 * the enum value. RightGovernedItems and EnabledItems flatten names out of the table.
 * ApplyUserRights walks the table against an object tree, enabling or disabling what it finds, and
 * then sets the file-repair items on their own.
 */
#include "core/forms/userrights.h"

#include <QAction>
#include <QObject>
#include <QWidget>

namespace core {

namespace {

// Turns Latin-1 literals into the object-name lists of the table.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

// Enables every widget and action named `name` under root; true when one was found.
bool setItemEnabled(QObject *root, const QString &name, bool enabled)
{
    // Only widgets and actions count; another QObject carrying the name is matched but left alone
    // and does not set found.
    bool found = false;
    const auto apply = [&](QObject *object) {
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            widget->setEnabled(enabled);
            found = true;
        } else if (auto *action = qobject_cast<QAction *>(object)) {
            action->setEnabled(enabled);
            found = true;
        }
    };
    // findChildren searches only descendants, so the root itself is checked separately.
    if (root->objectName() == name)
        apply(root);
    // The search is recursive, and every object with the name is changed, not just the first one.
    const QList<QObject *> children = root->findChildren<QObject *>(name);
    for (QObject *child : children)
        apply(child);
    return found;
}

} // namespace

const std::array<UserRightInfo, UserRightCount> &UserRights()
{
    using R = UserRight;
    // Built on the first call. Rows must follow the UserRight enum order, because RightInfo
    // indexes by the enum's value; a row out of place would answer for another right.
    static const std::array<UserRightInfo, UserRightCount> table = {{
        {R::Purchase, QStringLiteral("CanPurchaseCk"), QStringLiteral("บันทึกการซื้อ"),
         names({"PurchaseButton"}), names({"mBougth"})},
        {R::Pay, QStringLiteral("CanPayCk"), QStringLiteral("บันทึกการจ่าย"), names({"PayButton"}),
         names({"mPay"})},
        {R::Sold, QStringLiteral("CanSoldCk"), QStringLiteral("บันทึกการขาย"), names({"SellButton"}),
         names({"mSold"})},
        {R::Recieve, QStringLiteral("CanRecieveCk"), QStringLiteral("บันทึกการรับเงิน"),
         names({"ReceiveButton"}), names({"mReceive"})},
        {R::Lost, QStringLiteral("CanLostCk"), QStringLiteral("บันทึกการสูญหาย"),
         names({"LostButton"}), names({"mLost"})},
        {R::Transac, QStringLiteral("CanTransacCk"), QStringLiteral("บันทึกการเบิก"),
         names({"WithdrawButton"}), names({"mWithdraw"})},
        {R::Return, QStringLiteral("CanReturnCk"), QStringLiteral("บันทึกการคืน"),
         names({"ReturnButton"}), names({"mReturn"})},
        {R::SendProd, QStringLiteral("CanSendProdCk"), QStringLiteral("บันทึการส่งผลผลิต"),
         names({"SendProdButton"}), names({"mSendProd"})},
        {R::Check, QStringLiteral("CanCheckCk"), QStringLiteral("เช็คยันยอดปัจจัยการผลิต"),
         names({"ActualIngredInvt"}), names({"mCheckProd"})},
        {R::CheckPig, QStringLiteral("CanCheckPigCk"), QStringLiteral("เช็คยันยอดสุกร"),
         names({"CheckPigInvt"}), names({"mCheckPig"})},
        {R::MovePig, QStringLiteral("CanMovePigCk"), QStringLiteral("บันทึการย้ายสุกร"),
         names({"MovePigButton"}), names({"mMovePig"})},
        {R::RunPig, QStringLiteral("CanRunPigCk"), QStringLiteral("บันทึกสุกรตายและทำลาย"),
         names({"RunPigInvt"}), names({"mRunPigInvt"})},
        {R::PigPrice, QStringLiteral("CanPigPriceCk"), QStringLiteral("บันทึกราคาตลาดสุกร"),
         names({"PigPriceButton"}), names({"mPigPrice"})},
        {R::Banking, QStringLiteral("CanBankingCk"), QStringLiteral("บันทึกยอดบัญชีธนาคาร"),
         names({"Banking"}), names({"mBanking"})},
        {R::MixDiet, QStringLiteral("CanMixDietCk"), QStringLiteral("บันทึกการผสมอาหาร"),
         names({"MixDiet"}), names({"mMixDiet"})},
        {R::SowData, QStringLiteral("CanSowDataCk"), QStringLiteral("บันทึกข้อมูลสุกรพันธุ์"),
         names({"SowData", "ConvertQv", "ConvertPC", "SowToolButton"}),
         names({"mSowDataEntry", "mConvertQv", "mConvertPC", "mChangeID"})},
        {R::GrowData, QStringLiteral("CanGrowDataCk"), QStringLiteral("บันทึกข้อมูลสุกรขุน"),
         names({"GrowViewButton", "TestWtButton", "TestP2Button"}),
         names({"mGrowView", "mTestWt", "mTestP2"})},
    }};
    return table;
}

const UserRightInfo &RightInfo(UserRight right)
{
    // There is no bounds check: right must convert to a value below UserRightCount.
    return UserRights()[size_t(right)];
}

QStringList RightGovernedItems()
{
    QStringList out;
    for (const UserRightInfo &info : UserRights())
        out << info.buttons << info.menuItems;
    return out;
}

QStringList EnabledItems(const UserRecord &record)
{
    QStringList out;
    for (const UserRightInfo &info : UserRights()) {
        if (record.right(info.right))
            out << info.buttons << info.menuItems;
    }
    return out;
}

QStringList ApplyUserRights(QObject *root, const UserRecord &record, bool fileRepairEnabled)
{
    QStringList found;
    // A null root changes nothing and gives an empty list.
    if (!root)
        return found;
    for (const UserRightInfo &info : UserRights()) {
        const bool granted = record.right(info.right);
        // A name appears in the result once per table entry that lists it, however many objects
        // carry it.
        for (const QString &name : info.buttons + info.menuItems) {
            if (setItemEnabled(root, name, granted))
                found << name;
        }
    }
    // File-repair items are set after the rights loop, so if one of their names were also in the
    // table, fileRepairEnabled would decide its state.
    for (const QString &name : FileRepairItems) {
        if (setItemEnabled(root, name, fileRepairEnabled))
            found << name;
    }
    return found;
}

} // namespace core
