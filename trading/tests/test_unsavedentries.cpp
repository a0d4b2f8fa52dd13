// Every entry window of the system, walked as a clerk fills it in: one field of each kind the
// window has (text, a pick from a list, a check box or radio button, a date, a grid cell)
// filled in, then Esc asks before anything typed is thrown away and "ไม่ใช่" keeps what was
// typed; "เสร็จแล้ว" asks the same. Then what a kept entry is: after "ยกเลิก" answered
// "ไม่ใช่" the screen saves what it shows, on the withdrawal and purchase screens; and the
// bank balances, the receipt and delivery note dialogs, and the quantity labels of the
// withdrawal screen.
#include "core/forms/maincommands.h"
#include "core/zqdate.h"
#include "farmtables/farmtables.h"
#include "stock/forms/checkform.h"
#include "stock/forms/makediet.h"
#include "stock/forms/makename.h"
#include "stock/forms/movementform.h"
#include "stock/forms/showmix.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "trading/forms/checkpigform.h"
#include "trading/forms/clientsform.h"
#include "trading/forms/creditdebitform.h"
#include "trading/forms/getbillform.h"
#include "trading/forms/getinvoiceform.h"
#include "trading/forms/movepigform.h"
#include "trading/forms/payform.h"
#include "trading/forms/pigpriceform.h"
#include "trading/forms/runpigform.h"
#include "trading/forms/sendprodform.h"
#include "trading/forms/testp2form.h"
#include "trading/forms/testwtform.h"
#include "trading/forms/tradeform.h"
#include "trading/tests/pigscreenkit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QRegularExpression>
#include <QTableWidget>

using namespace pigtest;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

using stocktest::Today;

const QString KeepQuestion = QStringLiteral("ข้อมูลที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกหรือไม่ ?");

using WindowFactory = std::unique_ptr<QDialog> (*)(QWidget *, core::GlobalContext &);

enum class Fill { Text, Pick, Tick, Date, Cell };

// One field filled in: how, which, and what is typed (Text, Date, Cell).
struct Filled {
    Fill how;
    const char *field;
    QString typed;
};

// An entry window: how it opens, the page turned to (nullptr: the one it opens on), what is
// filled in first for its fields to open (nullptr: nothing), the fields, its "ยกเลิก" and
// "เสร็จแล้ว" (nullptr: none); and why a row is not walked.
struct EntryWindow {
    const char *name;
    WindowFactory make;
    const char *page;
    void (*prepare)(QDialog &);
    std::vector<Filled> fields;
    const char *cancel;
    const char *done;
    const char *notWalked = nullptr;
};

QString day(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

farmtables::TPurchaseRec documentLine()
{
    farmtables::TPurchaseRec line;
    line.ProdCode = 1;
    line.PerAmount = 10;
    line.TotalValue = 1000;
    return line;
}

std::unique_ptr<QDialog> makeReceipt(QWidget *owner, core::GlobalContext &ctx)
{
    auto dialog = std::make_unique<trading::TGetBill>(ctx, owner);
    dialog->SetBillData(documentLine(), {}, 1);
    return dialog;
}

std::unique_ptr<QDialog> makeDeliveryNote(QWidget *owner, core::GlobalContext &ctx)
{
    auto dialog = std::make_unique<trading::TGetInvoice>(ctx, owner);
    stock::TProductRec product;
    product.ProdClass = 601;
    stock::TScaleRec scale;
    scale.ScaleName = QStringLiteral("กก.");
    dialog->SetInvoiceData(documentLine(), scale, product, {}, 1);
    return dialog;
}

void chooseProduct(QDialog &form)
{
    enter(form, "AddctProdNameDBCB", QStringLiteral("อาหารหมู"));
}

// An account on file chosen by its name: its balances open, nothing typed yet.
void chooseAccount(QDialog &form)
{
    enter(form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    enter(form, "KindCB", QStringLiteral("เงินฝากออม"));
    press(form, "SaveHead");
    enter(form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    ASSERT_TRUE(enabled(form, "AmountEd"));
}

// A way of paying with a cheque, whose crossing opens.
void payByCheque(QDialog &form)
{
    auto *types = child<QComboBox>(form, "PaypytPayTypeCB");
    for (int i = 1; i < types->count() && !enabled(form, "PaypdtCrossCk"); ++i)
        enter(form, "PaypytPayTypeCB", types->itemText(i));
    ASSERT_TRUE(enabled(form, "PaypdtCrossCk"));
}

void feedClass(QDialog &form)
{
    auto *classes = child<QComboBox>(form, "ProdClassCB");
    for (int i = 1; i < classes->count() && !enabled(form, "rbFeed3"); ++i)
        enter(form, "ProdClassCB", classes->itemText(i));
    ASSERT_TRUE(enabled(form, "rbFeed3"));
}

void fillCountList(QDialog &form)
{
    auto &count = static_cast<stock::TCheck &>(form);
    count.fillButton()->click();
    ASSERT_GT(count.listGrid()->model()->rowCount(), 0);
}

const std::vector<EntryWindow> &entryWindows()
{
    // A row a window.
    // clang-format off
    static const std::vector<EntryWindow> windows = {
        {"purchase", trading::CreatePurchaseForm, nullptr, nullptr,
         {{Fill::Text, "AddctProdNameDBCB", QStringLiteral("อาหาร")},
          {Fill::Pick, "AddctProdNameDBCB", {}}},
         "AddCancelButton", "AddDoneButton"},
        {"purchase, product chosen", trading::CreatePurchaseForm, nullptr, chooseProduct,
         {{Fill::Tick, "AddctGetGoodyCk", {}},
          {Fill::Date, "AddctDateEd", day(Today - 1)},
          {Fill::Text, "AddctPerAmountEd", QStringLiteral("10")}},
         "AddCancelButton", "AddDoneButton"},
        {"sale", trading::CreateSoldForm, nullptr, nullptr,
         {{Fill::Text, "AddctProdNameDBCB", QStringLiteral("อาหาร")},
          {Fill::Pick, "AddctProdNameDBCB", {}}},
         "AddCancelButton", "AddDoneButton"},
        {"receipt", makeReceipt, nullptr, nullptr,
         {{Fill::Text, "BillNoEd", QStringLiteral("B-1")}, {Fill::Date, "DateEd", day(Today - 1)}},
         "CancelButton", nullptr},
        {"delivery note", makeDeliveryNote, nullptr, nullptr,
         {{Fill::Text, "InvoiceNoEd", QStringLiteral("I-1")},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "CancelButton", nullptr},
        {"payment", trading::CreatePayForm, nullptr, nullptr,
         {{Fill::Text, "PaypytPayToEd", QStringLiteral("การประปา")},
          {Fill::Pick, "PaypytPayClassCB", {}},
          {Fill::Date, "PaypytDateEd", day(Today - 1)}},
         "CancelButton", "DoneButton"},
        {"payment by cheque", trading::CreatePayForm, nullptr, payByCheque,
         {{Fill::Tick, "PaypdtCrossCk", {}}}, "CancelButton", "DoneButton"},
        {"partner", trading::CreateClientsForm, nullptr, nullptr,
         {{Fill::Text, "AgencyNameEd", QStringLiteral("ร้านค้า")}, {Fill::Tick, "ClientType2", {}}},
         "Cancel", "Done"},
        {"bank balances", trading::CreateCreditDebitForm, nullptr, nullptr,
         {{Fill::Text, "AccountNoEd", QStringLiteral("123-4")}, {Fill::Pick, "KindCB", {}}},
         "CancelHead", "Done"},
        {"bank balances, account chosen", trading::CreateCreditDebitForm, nullptr, chooseAccount,
         {{Fill::Text, "AmountEd", QStringLiteral("1500")}, {Fill::Date, "DateEd", day(Today - 1)}},
         "CancelHead", "Done"},
        {"pig in/out", trading::CreateRunPigForm, nullptr, nullptr,
         {{Fill::Text, "UnitNameDBCB", QStringLiteral("FI")},
          {Fill::Pick, "UnitNameDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "AddCancel", "AddDone"},
        {"pig move", trading::CreateMovePigForm, nullptr, nullptr,
         {{Fill::Text, "FromUnitDBCB", QStringLiteral("NU")},
          {Fill::Pick, "ToUnitDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "Cancel", "Done"},
        {"pig count", trading::CreateCheckPigForm, "AddPage", nullptr,
         {{Fill::Text, "UnitNumberDBCB", QStringLiteral("FI")},
          {Fill::Pick, "UnitNumberDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "AddCancel", "AddDone"},
        {"pig price", trading::CreatePigPriceForm, "AddPage", nullptr,
         {{Fill::Text, "AddProdNameDBCB", QStringLiteral("สุกร")},
          {Fill::Pick, "AddProdNameDBCB", {}},
          {Fill::Date, "AddDateEd", day(Today - 1)}},
         "AddCancel", "AddDone"},
        {"transfer", trading::CreateSendProdForm, nullptr, nullptr,
         {{Fill::Text, "AddPerAmountEd", QStringLiteral("5")},
          {Fill::Pick, "AddSendUnitDBCB", {}},
          {Fill::Date, "AddDateEd", day(Today - 1)}},
         "AddCancel", "AddDone"},
        {"weight test", trading::CreateTestWtForm, nullptr, nullptr,
         {{Fill::Text, "NumberEd", QStringLiteral("10")},
          {Fill::Pick, "UnitNameDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "Cancel", "Done"},
        {"carcass test", trading::CreateTestP2Form, nullptr, nullptr,
         {{Fill::Text, "CarcusEd", QStringLiteral("70")},
          {Fill::Pick, "UnitNameDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "Cancel", "Done"},
        {"withdrawal", stock::CreateTranForm, nullptr, nullptr,
         {{Fill::Text, "AddTsPerAmountEd", QStringLiteral("500")},
          {Fill::Pick, "AddTsProdNameDBCB", {}},
          {Fill::Date, "AddTsDateEd", day(Today - 1)}},
         "AddTsCancelButton", "AddTsDoneButton"},
        {"return", stock::CreateReturnForm, nullptr, nullptr,
         {{Fill::Text, "AddTsTotalValueEd", QStringLiteral("100")},
          {Fill::Pick, "AddTsTargetUnitDBCB", {}},
          {Fill::Date, "AddTsDateEd", day(Today - 1)}},
         "AddTsCancelButton", "AddTsDoneButton"},
        {"loss", stock::CreateLostForm, nullptr, nullptr,
         {{Fill::Text, "AddTsPerAmountEd", QStringLiteral("5")},
          {Fill::Pick, "AddTsProdNameDBCB", {}},
          {Fill::Date, "AddTsDateEd", day(Today - 1)}},
         "AddTsCancelButton", "AddTsDoneButton"},
        {"product catalogue", stock::CreateMakeNameForm, nullptr, nullptr,
         {{Fill::Text, "RedLevelEd", QStringLiteral("50")},
          {Fill::Pick, "StdUnitDBCB", {}},
          {Fill::Tick, "CanBeSoldCk", {}}},
         "AddEditCancelButton", "MnDoneButton"},
        {"product catalogue, a feed", stock::CreateMakeNameForm, nullptr, feedClass,
         {{Fill::Tick, "rbFeed3", {}}}, "AddEditCancelButton", "MnDoneButton"},
        {"feed formula", stock::CreateMakeDietForm, nullptr, nullptr,
         {{Fill::Text, "DietNameDBCB", QStringLiteral("อาหาร")},
          {Fill::Pick, "DietNameDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         nullptr, "Done"},
        {"mixing", stock::CreateMakeDietForm, "AddMixDietPage", nullptr,
         {{Fill::Text, "KgMixed", QStringLiteral("200")},
          {Fill::Pick, "UnitNameDBCB", {}},
          {Fill::Date, "DateMixed", day(Today - 1)}},
         nullptr, "DoneMix"},
        // The count's date only chooses the list to prepare: what is at stake is typed counts.
        {"stock count, list filled", stock::CreateCheckForm, nullptr, fillCountList,
         {{Fill::Cell, "AddCkDBGrid", QStringLiteral("7")}}, "AddCkCancel", "AddCkDone"},
        {"sow entry", nullptr, nullptr, nullptr, {}, nullptr, nullptr,
         "Esc steps back a row there, by that screen's own keyboard design (sowentry tests)"},
    };
    // clang-format on
    return windows;
}

// A product of the farm with 1,000 kg in stock, returned a month ago (before the end of the
// month a count is at).
int stockedProduct(stocktest::StockFarm &farm, const QString &name, int prodClass)
{
    stock::TInvData data(farm.ctx);
    EXPECT_TRUE(data.OpenProductFile());
    const int code = stocktest::addProduct(data, name, prodClass, 2);
    data.CloseProductFile();
    stock::TMovementEntry in(data, stock::MovementKind::Return);
    EXPECT_TRUE(in.Open());
    stock::TProductRec product;
    stock::TScaleRec scale;
    stock::TCheckInvRec running;
    EXPECT_TRUE(in.ChooseProduct(code, product, scale, running));
    stock::TTransacRec row{0, Today - 30, code, 0, 1000, 10000, farm.unit(stocktest::Sow), 0};
    EXPECT_TRUE(in.Save(row, product, scale, running));
    return code;
}

// A farm with its units, a feed in stock and a mixed feed, so that every list has a name to
// pick.
struct WalkFarm {
    stocktest::StockFarm farm;
    WalkFarm()
    {
        farm.ctx.today = Today;
        stockedProduct(farm, QStringLiteral("อาหารหมู"), 601);
        stock::TInvData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        stocktest::addProduct(data, QStringLiteral("อาหารผสม"), 615, 2);
        data.CloseProductFile();
        farm.messages.clear();
    }
};

// Shown in front, as the main window opens it.
std::unique_ptr<QDialog> openScreen(WindowFactory make, core::GlobalContext &ctx)
{
    auto form = make(nullptr, ctx);
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
}

std::unique_ptr<QDialog> openWindow(const EntryWindow &w, core::GlobalContext &ctx)
{
    auto form = openScreen(w.make, ctx);
    if (w.page) {
        QWidget *shown = child(*form, w.page);
        for (QWidget *p = shown; p; p = p->parentWidget())
            if (auto *pages = qobject_cast<QTabWidget *>(p)) {
                pages->setCurrentWidget(shown);
                break;
            }
    }
    if (w.prepare)
        w.prepare(*form);
    return form;
}

// Fills the field in as a clerk does, the focus staying in it; what it shows then.
QString fillIn(QDialog &form, const Filled &f)
{
    QWidget *field = child(form, f.field);
    switch (f.how) {
    case Fill::Text:
    case Fill::Date:
        type(form, f.field, f.typed);
        return text(form, f.field);
    case Fill::Pick: {
        auto *box = qobject_cast<QComboBox *>(field);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_FALSE(box->currentText().isEmpty()) << "nothing to pick in " << f.field;
        return box->currentText();
    }
    case Fill::Tick: {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Space);
        return qobject_cast<QAbstractButton *>(field)->isChecked() ? QStringLiteral("ticked")
                                                                   : QStringLiteral("clear");
    }
    case Fill::Cell: {
        auto *grid = qobject_cast<QAbstractItemView *>(field);
        const QAbstractItemModel *model = grid->model();
        QModelIndex cell;
        for (int column = 0; column < model->columnCount() && !cell.isValid(); ++column)
            if (model->flags(model->index(0, column)) & Qt::ItemIsEditable)
                cell = model->index(0, column);
        EXPECT_TRUE(cell.isValid()) << "no cell to type in";
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        EXPECT_NE(editor, nullptr) << "no editor";
        if (!editor)
            return {};
        editor->selectAll();
        for (const QChar c : f.typed)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(); // Enter commits the cell a moment later
        return cell.data().toString();
    }
    }
    return {};
}

QString shownIn(QDialog &form, const Filled &f)
{
    QWidget *field = child(form, f.field);
    if (f.how == Fill::Tick)
        return qobject_cast<QAbstractButton *>(field)->isChecked() ? QStringLiteral("ticked")
                                                                   : QStringLiteral("clear");
    if (f.how == Fill::Cell) {
        auto *grid = qobject_cast<QAbstractItemView *>(field);
        return grid->currentIndex().data().toString();
    }
    return text(form, f.field);
}

std::string said(const stocktest::StockFarm &farm)
{
    return farm.messages.shownTexts().join(QLatin1Char('\n')).toStdString();
}

void escape(QDialog &form)
{
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
}

} // namespace

TEST(EntryWindows, EscAsksBeforeAnythingFilledInIsThrownAwayAndNoKeepsIt)
{
    WalkFarm f;
    stocktest::StockFarm &farm = f.farm;
    for (const EntryWindow &w : entryWindows()) {
        if (w.notWalked) {
            std::printf("  not walked: %s (%s)\n", w.name, w.notWalked);
            continue;
        }
        for (const Filled &filled : w.fields) {
            SCOPED_TRACE(std::string(w.name) + " / " + filled.field);
            auto form = openWindow(w, farm.ctx);
            const QString shown = fillIn(*form, filled);
            farm.messages.clear();

            farm.messages.queueAnswer(core::Answer::No);
            escape(*form);
            const auto asked = farm.messages.shown();
            ASSERT_EQ(asked.size(), 1u) << said(farm);
            EXPECT_EQ(asked[0].text, KeepQuestion) << said(farm);
            EXPECT_TRUE(asked[0].defaultNegative);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(shownIn(*form, filled), shown);

            // The window's close button asks the same.
            farm.messages.clear();
            farm.messages.queueAnswer(core::Answer::No);
            form->close();
            EXPECT_EQ(farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(farm);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(shownIn(*form, filled), shown);

            // So do "ยกเลิก" and "เสร็จแล้ว", and "ไม่ใช่" keeps the screen. Kept, the field
            // left for them is checked as if left for another: a list it drops is closed.
            for (const char *button : {w.cancel, w.done}) {
                if (!button)
                    continue;
                SCOPED_TRACE(button);
                farm.messages.clear();
                farm.messages.queueAnswer(core::Answer::No);
                press(*form, button);
                // Leaving a field for them may tell of it first, as on the purchase screen.
                EXPECT_TRUE(farm.messages.shownTexts().contains(KeepQuestion)) << said(farm);
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(farm.messages.pendingAnswers(), 0);
                if (QWidget *list = QApplication::activePopupWidget())
                    list->close();
            }
        }
    }
}

// The quantity typed last is not taken until its field is left; "ยกเลิก" answered "ไม่ใช่"
// takes it as leaving would, so "บันทึก" saves the 500 the screen shows. On the withdrawal
// screen, and on the purchase screen through the same base.
TEST(KeptEntries, CancelAnsweredNoLeavesTheEntryAsShownToSave)
{
    struct Screen {
        const char *name;
        WindowFactory make;
        std::vector<std::pair<const char *, QString>> before; // entered (typed and left)
        const char *quantity, *save, *cancel;
        QString file;
    };
    const Screen screens[] = {
        {"withdrawal",
         stock::CreateTranForm,
         {{"AddTsProdNameDBCB", QStringLiteral("อาหารหมู")},
          {"AddTsTargetUnitDBCB", stocktest::Sow}},
         "AddTsPerAmountEd",
         "AddTsSaveButton",
         "AddTsCancelButton",
         File::TranSac},
        {"purchase",
         trading::CreatePurchaseForm,
         {{"AddctProdNameDBCB", QStringLiteral("อาหารหมู")},
          {"AddctRemarkEd", QStringLiteral("ร้านค้า")},
          {"AddctTotalValueEd", QStringLiteral("1000")}},
         "AddctPerAmountEd",
         "AddOkButton",
         "AddCancelButton",
         File::Purchase},
    };
    WalkFarm f;
    for (const Screen &s : screens) {
        SCOPED_TRACE(s.name);
        auto form = openScreen(s.make, f.farm.ctx);
        for (const auto &[field, typed] : s.before)
            enter(*form, field, typed);
        type(*form, s.quantity, QStringLiteral("500"));
        EXPECT_FALSE(enabled(*form, s.save));
        f.farm.messages.clear();
        f.farm.messages.queueAnswer(core::Answer::No);
        press(*form, s.cancel);
        EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
        EXPECT_EQ(text(*form, s.quantity).toDouble(), 500);
        ASSERT_TRUE(enabled(*form, s.save));
        EXPECT_EQ(QApplication::focusWidget(), child(*form, s.quantity)); // back where it was
        press(*form, s.save);
        const auto saved = rows(f.farm, s.file, fld::PerAmount);
        ASSERT_EQ(saved.size(), 1);
        EXPECT_DOUBLE_EQ(saved[0][0].toDouble(), 500);
    }
}

// A quantity label names its unit in brackets, and a product without a unit name (most
// but pigs), or no product, leaves no empty brackets.
TEST(KeptEntries, TheWithdrawalLabelsShowNoEmptyBrackets)
{
    WalkFarm f;
    {
        stock::TInvData data(f.farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        stock::TProductRec bran;
        bran.ProdClass = 601;
        bran.ProdName = QStringLiteral("รำละเอียด");
        bran.StdUnit = 2;
        bran.CanBeBought = true;
        bran.Deleted = 1;
        ASSERT_GT(data.AddProdRecord(bran), 0);
        data.CloseProductFile();
    }
    const QRegularExpression empty(QStringLiteral("\\(\\s*\\)"));
    auto form = openScreen(stock::CreateTranForm, f.farm.ctx);
    auto labels = [&] {
        return child<QLabel>(*form, "AmountLb")->text() + QLatin1Char('|') +
               child<QLabel>(*form, "PerAmountLb")->text();
    };
    EXPECT_FALSE(labels().contains(empty)) << labels().toStdString();
    enter(*form, "AddTsProdNameDBCB", QStringLiteral("รำละเอียด"));
    EXPECT_FALSE(labels().contains(empty)) << labels().toStdString();
    EXPECT_TRUE(child<QLabel>(*form, "PerAmountLb")->text().endsWith(QLatin1Char(')')));
    enter(*form, "AddTsProdNameDBCB", QStringLiteral("อาหารหมู"));
    EXPECT_EQ(child<QLabel>(*form, "AmountLb")->text(), QStringLiteral("จำนวนเพิ่มเติม (กระสอบ)"));
    enter(*form, "AddTsProdNameDBCB", QString());
    EXPECT_FALSE(labels().contains(QLatin1Char('('))) << labels().toStdString();
    f.farm.messages.queueAnswer(core::Answer::Yes);
    press(*form, "AddTsCancelButton");
    EXPECT_FALSE(labels().contains(empty)) << labels().toStdString();
}

// The bank balances: an account saved, or one on file chosen by its name, and a date typed
// to total on are no typing; a balance typed is, until it is saved, and so is one deleted
// back into the entry.
TEST(KeptEntries, ABalanceTypedIsAtStakeUntilSaved)
{
    WalkFarm f;
    auto form = openScreen(trading::CreateCreditDebitForm, f.farm.ctx);
    enter(*form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    enter(*form, "KindCB", QStringLiteral("เงินฝากออม"));
    press(*form, "SaveHead");
    ASSERT_EQ(rows(f.farm, File::CreditHead, fld::Name).size(), 1);
    f.farm.messages.clear();
    form->close();
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList()) << said(f.farm);
    EXPECT_FALSE(form->isVisible());

    form = openScreen(trading::CreateCreditDebitForm, f.farm.ctx);
    enter(*form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    enter(*form, "DateSearchEd", day(Today - 1));
    form->close();
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList()) << said(f.farm);
    EXPECT_FALSE(form->isVisible());

    form = openScreen(trading::CreateCreditDebitForm, f.farm.ctx);
    enter(*form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    enter(*form, "DateEd", day(Today - 1));
    type(*form, "AmountEd", QStringLiteral("1500"));
    f.farm.messages.queueAnswer(core::Answer::No);
    press(*form, "CancelHead");
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
    EXPECT_EQ(text(*form, "AmountEd"), QStringLiteral("1500.00"));
    press(*form, "SaveBody");
    EXPECT_EQ(rows(f.farm, File::CreditBody, fld::Amount).size(), 1);
    // Deleted, the balance is back in the entry to be saved again.
    child(*form, "BodyGrid")->setFocus();
    press(*form, "DelBody");
    ASSERT_EQ(rows(f.farm, File::CreditBody, fld::Amount).size(), 0);
    f.farm.messages.clear();
    escape(*form);
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
    press(*form, "SaveBody");
    EXPECT_EQ(rows(f.farm, File::CreditBody, fld::Amount).size(), 1);
    f.farm.messages.clear();
    escape(*form);
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList()) << said(f.farm);
    EXPECT_FALSE(form->isVisible());
}

namespace {

// The formula screen with the mixed feed's version of the day open.
std::unique_ptr<QDialog> openFormula(WalkFarm &f)
{
    auto form = openScreen(stock::CreateMakeDietForm, f.farm.ctx);
    enter(*form, "DietNameDBCB", QStringLiteral("อาหารผสม"));
    enter(*form, "DateEd", day(Today - 1));
    press(*form, "OpenHead");
    EXPECT_GT(static_cast<stock::TMakeDiet &>(*form).openVersion(), 0);
    return form;
}

// Esc: what was asked; the screen closes when nothing is at stake.
QStringList escapeAsked(QDialog &form, stocktest::StockFarm &farm)
{
    farm.messages.clear();
    escape(form);
    return farm.messages.shownTexts();
}

void addMaize(WalkFarm &f)
{
    stockedProduct(f.farm, QStringLiteral("ข้าวโพด"), 611);
}

} // namespace

// The feed formula: a version opened, an ingredient added, the version closed leave nothing
// at stake; an ingredient typed and not added is, and one deleted back into the entry.
TEST(KeptEntries, AFormulaIngredientNotAddedIsAtStake)
{
    WalkFarm f;
    addMaize(f);
    auto form = openFormula(f);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(static_cast<stock::TMakeDiet &>(*form).openVersion(), 0); // closed with the screen

    form = openFormula(f);
    enter(*form, "IngredNameDBCB", QStringLiteral("ข้าวโพด"));
    type(*form, "PercInDietEd", QStringLiteral("100"));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList{KeepQuestion});
    EXPECT_TRUE(form->isVisible());
    press(*form, "AddIngred");
    ASSERT_EQ(child<QTableWidget>(*form, "DietBodyGrid")->rowCount(), 1) << said(f.farm);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());

    form = openFormula(f);
    child<QTableWidget>(*form, "DietBodyGrid")->setCurrentCell(0, 0);
    press(*form, "DelBody");
    ASSERT_EQ(child<QTableWidget>(*form, "DietBodyGrid")->rowCount(), 0);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList{KeepQuestion});
    press(*form, "CloseHead");
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
}

// A mixing typed: "เสร็จแล้ว" answered "ไม่ใช่" keeps the screen with its tables; once the
// mixing is saved nothing is at stake.
TEST(KeptEntries, AMixingSavedIsNoLongerAtStake)
{
    WalkFarm f;
    addMaize(f);
    auto form = openFormula(f);
    enter(*form, "IngredNameDBCB", QStringLiteral("ข้าวโพด"));
    enter(*form, "PercInDietEd", QStringLiteral("100"));
    press(*form, "AddIngred");
    press(*form, "CloseHead");
    auto &diet = static_cast<stock::TMakeDiet &>(*form);
    child<QTabWidget>(*form, "DietPages")->setCurrentWidget(child(*form, "AddMixDietPage"));
    enter(*form, "UnitNameDBCB", stocktest::FeedHouse);
    enter(*form, "KgMixed", QStringLiteral("200"));
    ASSERT_GT(diet.order().DietNo, 0) << said(f.farm);
    f.farm.messages.clear();
    f.farm.messages.queueAnswer(core::Answer::No);
    press(*form, "DoneMix");
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(diet.hasTables());

    core::MainCommands::ScopedModalRunner confirm([](QDialog &dialog) {
        auto *show = qobject_cast<stock::TShowMix *>(&dialog);
        if (!show)
            return int(QDialog::Rejected);
        show->findChild<QPushButton *>(QStringLiteral("Right"))->click();
        return dialog.result();
    });
    press(*form, "SaveMix");
    ASSERT_EQ(rows(f.farm, File::MixHead, fld::HeadRef).size(), 1) << said(f.farm);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
}

// Leaving a field for "ยกเลิก" or "เสร็จแล้ว" checks nothing: agreed to, the question is all
// the clerk sees, not the refusal of what was typed.
TEST(KeptEntries, LeavingForCancelOrDoneChecksNothing)
{
    struct Case {
        const char *name;
        WindowFactory make;
        const char *page, *field;
        QString typed;
        const char *button;
    };
    const Case cases[] = {
        {"product catalogue", stock::CreateMakeNameForm, nullptr, "ProdClassCB",
         QStringLiteral("ไม่มีกลุ่มนี้"), "AddEditCancelButton"},
        {"product catalogue", stock::CreateMakeNameForm, nullptr, "ProdClassCB",
         QStringLiteral("ไม่มีกลุ่มนี้"), "MnDoneButton"},
        {"mixing", stock::CreateMakeDietForm, "AddMixDietPage", "KgMixed", QStringLiteral("3"),
         "DoneMix"},
        {"withdrawal", stock::CreateTranForm, nullptr, "AddTsPerAmountEd", QStringLiteral("abc"),
         "AddTsCancelButton"},
    };
    WalkFarm f;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.button);
        auto form = openScreen(c.make, f.farm.ctx);
        if (c.page)
            child<QTabWidget>(*form, "DietPages")->setCurrentWidget(child(*form, c.page));
        type(*form, c.field, c.typed);
        f.farm.messages.clear();
        f.farm.messages.queueAnswer(core::Answer::Yes);
        press(*form, c.button);
        EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
    }
}

// The product catalogue: a product saved, or a product renamed, is no longer at stake; a new
// name typed for a product is.
TEST(KeptEntries, ACatalogueEntryIsAtStakeUntilSaved)
{
    WalkFarm f;
    auto form = openScreen(stock::CreateMakeNameForm, f.farm.ctx);
    enter(*form, "ProdNameDBCB", QStringLiteral("ปลายข้าว"));
    enter(*form, "ProdClassCB", QStringLiteral("วัตถุดิบ"));
    enter(*form, "StdUnitDBCB", QStringLiteral("กิโล"));
    ASSERT_TRUE(enabled(*form, "AddEditOkButton")) << said(f.farm);
    press(*form, "AddEditOkButton");
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());

    form = openScreen(stock::CreateMakeNameForm, f.farm.ctx);
    child<QTabWidget>(*form, "MakeNamePage")->setCurrentWidget(child(*form, "EditNamePage"));
    enter(*form, "EdProdNameDBCB", QStringLiteral("อาหารหมู"));
    enter(*form, "EdNewProdName", QStringLiteral("อาหารหมูสาว"));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList{KeepQuestion});
    ASSERT_TRUE(enabled(*form, "SaveChange"));
    press(*form, "SaveChange");
    const auto names = rows(f.farm, File::Product, fld::ProdName);
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QVariantList &row) {
        return row[0].toString() == QStringLiteral("อาหารหมูสาว");
    }));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
}

// The pig price correction: the product that finds its rows is no typing; a row taken to be
// corrected and changed is, until it is saved.
TEST(KeptEntries, APriceCorrectionIsAtStakeUntilSaved)
{
    WalkFarm f;
    auto form = openScreen(trading::CreatePigPriceForm, f.farm.ctx);
    page(*form, "AddPage");
    enter(*form, "AddDateEd", QString());
    enter(*form, "AddProdNameDBCB", QStringLiteral("สุกรขุน"));
    enter(*form, "AddPerAmountPriceEd", QStringLiteral("62"));
    press(*form, "AddSave");
    ASSERT_EQ(rows(f.farm, File::PigPrice, fld::PriceNo).size(), 1);
    page(*form, "EditPage");
    enter(*form, "EditProdNameDBCB", QStringLiteral("สุกรขุน"));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());

    form = openScreen(trading::CreatePigPriceForm, f.farm.ctx);
    page(*form, "EditPage");
    enter(*form, "EditProdNameDBCB", QStringLiteral("สุกรขุน"));
    press(*form, "EditEdit");
    enter(*form, "EditPerAmountPriceEd", QStringLiteral("64"));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList{KeepQuestion});
    press(*form, "EditSave");
    EXPECT_DOUBLE_EQ(rows(f.farm, File::PigPrice, fld::PerAmountPrice).value(0).value(0).toDouble(),
                     64);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
}

// The receipt and the delivery note hand their entry back by their OK, unasked.
TEST(KeptEntries, TheDialogsOkHandsTheEntryBackUnasked)
{
    struct Dialog {
        WindowFactory make;
        const char *number;
    };
    WalkFarm f;
    for (const Dialog &d :
         {Dialog{makeReceipt, "BillNoEd"}, Dialog{makeDeliveryNote, "InvoiceNoEd"}}) {
        SCOPED_TRACE(d.number);
        auto form = openScreen(d.make, f.farm.ctx);
        enter(*form, d.number, QStringLiteral("N-1"));
        ASSERT_TRUE(enabled(*form, "OkButton"));
        f.farm.messages.clear();
        press(*form, "OkButton");
        EXPECT_EQ(f.farm.messages.shownTexts(), QStringList());
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->isVisible());
    }
}
