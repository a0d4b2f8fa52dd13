// Esc on the entry screens, pressed as a clerk presses it: a typed entry is not thrown away
// without the question "ยกเลิก" asks (whose default button is "ไม่ใช่"), an empty entry closes
// at once, and Esc on an open drop-down list only closes the list.
#include "core/scriptedmessages.h"
#include "stock/forms/makename.h"
#include "stock/forms/movementform.h"
#include "trading/forms/checkpigform.h"
#include "trading/forms/clientsform.h"
#include "trading/forms/movepigform.h"
#include "trading/forms/payform.h"
#include "trading/forms/pigpriceform.h"
#include "trading/forms/runpigform.h"
#include "trading/forms/sendprodform.h"
#include "trading/forms/testwtform.h"
#include "trading/forms/tradeform.h"
#include "trading/tradedata.h"
#include "trading/tests/pigscreenkit.h"

#include <QAbstractItemView>
#include <QDialog>

using namespace pigtest;

namespace {

const QString DiscardQuestion = QStringLiteral("ข้อมูลที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกหรือไม่ ?");

using EntryFactory = std::unique_ptr<QDialog> (*)(QWidget *, core::GlobalContext &);

// An entry screen: its entry page (nullptr: the page it opens on), a field typed in, what is
// typed, and its "ยกเลิก".
struct EntryScreen {
    const char *name;
    EntryFactory make;
    const char *page;
    const char *field;
    QString typed;
    const char *cancel;
};

const EntryScreen EntryScreens[] = {
    {"purchase", trading::CreatePurchaseForm, nullptr, "AddctProdNameDBCB", QStringLiteral("อาหาร"),
     "AddCancelButton"},
    {"sale", trading::CreateSoldForm, nullptr, "AddctProdNameDBCB", QStringLiteral("อาหาร"),
     "AddCancelButton"},
    {"pig in/out", trading::CreateRunPigForm, nullptr, "UnitNameDBCB", QStringLiteral("FI"),
     "AddCancel"},
    {"pig move", trading::CreateMovePigForm, nullptr, "FromUnitDBCB", QStringLiteral("NU"),
     "Cancel"},
    {"pig count", trading::CreateCheckPigForm, "AddPage", "UnitNumberDBCB", QStringLiteral("FI"),
     "AddCancel"},
    {"pig price", trading::CreatePigPriceForm, "AddPage", "AddProdNameDBCB", QStringLiteral("สุกร"),
     "AddCancel"},
    {"transfer", trading::CreateSendProdForm, nullptr, "AddSendUnitDBCB", QStringLiteral("FI"),
     "AddCancel"},
    {"weight test", trading::CreateTestWtForm, nullptr, "UnitNameDBCB", QStringLiteral("FI"),
     "Cancel"},
    {"payment", trading::CreatePayForm, nullptr, "PaypytPayToEd", QStringLiteral("ร้านค้า"),
     "CancelButton"},
    {"partner", trading::CreateClientsForm, nullptr, "AgencyNameEd", QStringLiteral("ร้านค้า"),
     "Cancel"},
    // The stock screens a purchase feeds, on the same guard.
    {"withdrawal", stock::CreateTranForm, nullptr, "AddTsProdNameDBCB", QStringLiteral("อาหาร"),
     "AddTsCancelButton"},
    {"product catalogue", stock::CreateMakeNameForm, nullptr, "ProdNameDBCB", QStringLiteral("ข้าว"),
     "AddEditCancelButton"},
};

// A farm with its units and one product, so that every name box has a list to open.
struct FarmWithProduct {
    stocktest::StockFarm farm;
    FarmWithProduct()
    {
        trading::TTradeData data(farm.ctx);
        data.OpenProductFile();
        stocktest::addProduct(data, QStringLiteral("อาหารหมู"), 601, 2);
        data.CloseProductFile();
    }
};

std::unique_ptr<QDialog> openEntry(const EntryScreen &s, core::GlobalContext &ctx)
{
    auto form = s.make(nullptr, ctx);
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    if (s.page)
        page(*form, s.page);
    return form;
}

// The key reaches the window as a real key press does: to the focused field, or to the
// drop-down list that is open.
void keyToWindow(QDialog &form, Qt::Key which)
{
    QTest::keyClick(form.windowHandle(), which);
}

} // namespace

TEST(EscapeKey, ATypedEntryIsKeptUnlessTheUserAgreesAsOnCancel)
{
    FarmWithProduct f;
    stocktest::StockFarm &farm = f.farm;
    for (const EntryScreen &s : EntryScreens) {
        SCOPED_TRACE(s.name);
        auto form = openEntry(s, farm.ctx);
        type(*form, s.field, s.typed);
        farm.messages.clear();

        farm.messages.queueAnswer(core::Answer::No);
        keyToWindow(*form, Qt::Key_Escape);
        const auto asked = farm.messages.shown();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, DiscardQuestion);
        EXPECT_EQ(asked[0].buttons, core::Buttons::YesNo);
        EXPECT_TRUE(asked[0].defaultNegative); // Enter never throws the entry away
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(text(*form, s.field), s.typed);

        // "ยกเลิก" asks the same question.
        farm.messages.queueAnswer(core::Answer::No);
        press(*form, s.cancel);
        // The check of the field left may tell of it too, before (towards "ยกเลิก") or after
        // (once the entry is kept).
        const auto shown = farm.messages.shown();
        const auto onCancel = std::find_if(
            shown.begin() + std::ptrdiff_t(asked.size()), shown.end(),
            [](const core::ShownMessage &m) { return m.buttons != core::Buttons::Ok; });
        ASSERT_NE(onCancel, shown.end());
        EXPECT_EQ(onCancel->text, asked[0].text);
        EXPECT_EQ(onCancel->buttons, asked[0].buttons);
        EXPECT_EQ(onCancel->defaultNegative, asked[0].defaultNegative);
        EXPECT_TRUE(form->isVisible());
        // Kept, the field is checked as when it is left: a start of several names drops
        // their list, which Esc closes.
        if (auto *box = qobject_cast<QComboBox *>(child(*form, s.field));
            box && box->view()->isVisible())
            keyToWindow(*form, Qt::Key_Escape);

        farm.messages.queueAnswer(core::Answer::Yes);
        child(*form, s.field)->setFocus();
        keyToWindow(*form, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_EQ(farm.messages.pendingAnswers(), 0);
        EXPECT_EQ(farm.messages.unansweredQuestions(), 0);
    }
}

TEST(EscapeKey, AnEmptyEntryClosesWithoutAQuestion)
{
    FarmWithProduct f;
    stocktest::StockFarm &farm = f.farm;
    for (const EntryScreen &s : EntryScreens) {
        SCOPED_TRACE(s.name);
        auto form = openEntry(s, farm.ctx);
        child(*form, s.field)->setFocus();
        farm.messages.clear();
        keyToWindow(*form, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_EQ(farm.messages.shownTexts(), QStringList());
    }
}

// A clerk opens a name box's list by keys and leaves it by Esc: the list closes, the screen
// and what was typed stay, and nothing is asked.
TEST(EscapeKey, EscOnAnOpenListOnlyClosesTheList)
{
    FarmWithProduct f;
    stocktest::StockFarm &farm = f.farm;
    for (const EntryScreen &s : EntryScreens) {
        SCOPED_TRACE(s.name);
        auto form = openEntry(s, farm.ctx);
        auto *list = qobject_cast<QComboBox *>(child(*form, s.field));
        if (!list)
            continue;
        type(*form, s.field, s.typed);
        keyToWindow(*form, Qt::Key_F4);
        ASSERT_TRUE(list->view()->isVisible());
        const QString shown = list->currentText();
        farm.messages.clear();
        keyToWindow(*form, Qt::Key_Escape);
        EXPECT_FALSE(list->view()->isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(list->currentText(), shown);
        EXPECT_EQ(farm.messages.shownTexts(), QStringList());
        // The next Esc is the screen's again.
        farm.messages.queueAnswer(core::Answer::Yes);
        keyToWindow(*form, Qt::Key_Escape);
        EXPECT_EQ(farm.messages.shownTexts(), QStringList{DiscardQuestion});
        EXPECT_FALSE(form->isVisible());
    }
}
