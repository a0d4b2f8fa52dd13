/*
 * Checks the table that ties each user right to its byte in a UserRecord, its check box name and
 * the buttons and menu actions it enables. It also checks the functions that apply a record or a
 * login result to a window. EnabledItems gives the command names for a record. ApplyUserRights and
 * ApplyLoginRights enable or disable commands that FakeMainWindow creates as named children. That
 * window is built from the same table, plus the two file-repair commands and two commands that no
 * right governs.
 */
#include "core/forms/userrights.h"

#include "core/userfile.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace core;

namespace {

// A stand-in for the main window: a tool button and a menu action for every command
// the rights govern, the two file-repair commands, and commands no right touches.
class FakeMainWindow {
public:
    FakeMainWindow()
    {
        // Commands are created from UserRights() itself, so the window has every name the table
        // lists.
        for (const UserRightInfo &info : UserRights()) {
            for (const QString &name : info.buttons)
                addButton(name);
            for (const QString &name : info.menuItems)
                addAction(name);
        }
        addButton(QStringLiteral("RebuildButton"));
        addAction(QStringLiteral("mFixedFile"));
        addButton(QStringLiteral("PassWordButton"));
        addAction(QStringLiteral("mMakeSite"));
    }

    bool enabled(const QString &name) const
    {
        // findChild searches all descendants by object name; widgets are tried before actions, and
        // an unknown name counts as a non-fatal failure and reads as disabled.
        if (auto *w = m_window.findChild<QWidget *>(name))
            return w->isEnabled();
        if (auto *a = m_window.findChild<QAction *>(name))
            return a->isEnabled();
        ADD_FAILURE() << "no " << name.toStdString();
        return false;
    }
    QWidget *root() { return &m_window; }

private:
    void addButton(const QString &name)
    {
        // The button is parented to m_window, which deletes it when the window is destroyed;
        // actions are owned the same way.
        auto *b = new QToolButton(&m_window);
        b->setObjectName(name);
    }
    void addAction(const QString &name)
    {
        auto *a = new QAction(&m_window);
        a->setObjectName(name);
    }
    QWidget m_window;
};

UserRecord withRights(std::initializer_list<UserRight> rights)
{
    UserRecord r;
    for (UserRight right : rights)
        r.setRight(right, true);
    return r;
}

} // namespace

TEST(UserRights, EachRightEnablesItsCommands)
{
    struct Case {
        int byte;
        const char *checkBox;
        QStringList items;
    };
    const Case cases[] = {
        {30, "CanPurchaseCk", {"PurchaseButton", "mBougth"}},
        {31, "CanPayCk", {"PayButton", "mPay"}},
        {32, "CanSoldCk", {"SellButton", "mSold"}},
        {33, "CanRecieveCk", {"ReceiveButton", "mReceive"}},
        {34, "CanLostCk", {"LostButton", "mLost"}},
        {35, "CanTransacCk", {"WithdrawButton", "mWithdraw"}},
        {36, "CanReturnCk", {"ReturnButton", "mReturn"}},
        {37, "CanSendProdCk", {"SendProdButton", "mSendProd"}},
        {38, "CanCheckCk", {"ActualIngredInvt", "mCheckProd"}},
        {39, "CanCheckPigCk", {"CheckPigInvt", "mCheckPig"}},
        {40, "CanMovePigCk", {"MovePigButton", "mMovePig"}},
        {41, "CanRunPigCk", {"RunPigInvt", "mRunPigInvt"}},
        {42, "CanPigPriceCk", {"PigPriceButton", "mPigPrice"}},
        {43, "CanBankingCk", {"Banking", "mBanking"}},
        {44, "CanMixDietCk", {"MixDiet", "mMixDiet"}},
        {45,
         "CanSowDataCk",
         {"SowData", "ConvertQv", "ConvertPC", "SowToolButton", "mSowDataEntry", "mConvertQv",
          "mConvertPC", "mChangeID"}},
        {46,
         "CanGrowDataCk",
         {"GrowViewButton", "TestWtButton", "TestP2Button", "mGrowView", "mTestWt", "mTestP2"}},
    };
    // The table must have one row per right, so a right added without a row fails here.
    ASSERT_EQ(std::size(cases), size_t(UserRightCount));
    for (const Case &c : cases) {
        // Rights are numbered from byte 30; for example, the row for byte 45 is UserRight(15).
        const UserRight right = UserRight(c.byte - 30);
        EXPECT_EQ(UserRecord::rightOffset(right), c.byte);
        EXPECT_EQ(RightInfo(right).checkBoxName, QString::fromLatin1(c.checkBox));
        UserRecord record;
        record.setRight(right, true);
        QStringList items = EnabledItems(record);
        QStringList expected = c.items;
        // Sorting both lists makes the comparison ignore order.
        items.sort();
        expected.sort();
        EXPECT_EQ(items, expected) << c.checkBox;
    }
}

TEST(UserRights, AUserWithTwoRightsGetsExactlyTheirCommands)
{
    FakeMainWindow window;
    const UserRecord record = withRights({UserRight::SowData, UserRight::Pay});
    const QStringList found = ApplyUserRights(window.root(), record, false);
    // The returned list holds two more names than RightGovernedItems().
    EXPECT_EQ(found.size(), RightGovernedItems().size() + 2);
    const QStringList enabled = {"SowData",       "ConvertQv",  "ConvertPC",  "SowToolButton",
                                 "mSowDataEntry", "mConvertQv", "mConvertPC", "mChangeID",
                                 "PayButton",     "mPay"};
    for (const QString &name : RightGovernedItems())
        EXPECT_EQ(window.enabled(name), enabled.contains(name)) << name.toStdString();
    // With false passed, the file-repair commands end up disabled for an ordinary user.
    EXPECT_FALSE(window.enabled(QStringLiteral("RebuildButton")));
    EXPECT_FALSE(window.enabled(QStringLiteral("mFixedFile")));
    // Commands no right governs are left alone.
    EXPECT_TRUE(window.enabled(QStringLiteral("PassWordButton")));
    EXPECT_TRUE(window.enabled(QStringLiteral("mMakeSite")));
}

TEST(UserRights, AdministratorGetsEverythingAndFileRepairWhenAllowed)
{
    for (const bool repair : {true, false}) {
        // A new window is built each round, so enabled states from the first round cannot carry
        // into the second.
        FakeMainWindow window;
        LoginCheck check;
        check.found = check.administrator = true;
        check.record = UserRecord::Administrator();
        check.fileRepairEnabled = repair;
        ApplyLoginRights(window.root(), check);
        for (const QString &name : RightGovernedItems())
            EXPECT_TRUE(window.enabled(name)) << name.toStdString();
        EXPECT_EQ(window.enabled(QStringLiteral("RebuildButton")), repair);
        EXPECT_EQ(window.enabled(QStringLiteral("mFixedFile")), repair);
    }
}

TEST(UserRights, AnyNonZeroByteGrants)
{
    QByteArray bytes(UserRecord::Size, '\0');
    // A byte of 0xFF must count as granted, just as 1 does.
    bytes[UserRecord::rightOffset(UserRight::Banking)] = char(0xFF);
    EXPECT_EQ(EnabledItems(UserRecord(bytes)), (QStringList{"Banking", "mBanking"}));
}
