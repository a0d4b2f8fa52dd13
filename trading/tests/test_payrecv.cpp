// Other payments and receipts: a payment and its cheque row saved and deleted as one change,
// a delete of a row another workstation changed refused, two workstations deleting and
// saving again the same payments (each deleted once, no cheque row without its payment),
// and the screens by keyboard: bad input told with nothing stored, the payee search as a
// plain value, the trade classes kept off the entry list, and every page pictured.
#include "core/zqdate.h"
#include "db/query.h"
#include "db/tablemodel.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "testsupport/screenwalk.h"
#include "trading/forms/payform.h"
#include "trading/payrecv.h"
#include "trading/tests/pigscreenkit.h"

#include <QCheckBox>

using namespace pigtest;
using namespace trading;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

using stocktest::Today;
constexpr qint16 Water = 806;    // a payment class
constexpr qint16 Dividend = 904; // a receipt class
// Used as the non-cash pay type throughout; any type other than PayCode::Cash makes SavePayment
// write a cheque row, as the first test checks.
constexpr qint16 CrossedCheque = 1102;
// Unit name looked up with GetUnitNumber; the entry screen falls back to this unit when the typed
// cause unit is unknown.
const QString Office = QStringLiteral("สำนักงาน");

// Formats a day number into the text the form's date fields accept and show, so a test can enter a
// day and compare a field with it.
QString dayText(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

// The two tables one kind uses: the payment rows, and the cheque rows they name by PayDataNo.
struct Files {
    QString pay, data;
};
// Payments use Payable and PayData; any kind other than PayKind::Pay gets Recvable and RecvData.
Files filesOf(PayKind kind)
{
    return kind == PayKind::Pay ? Files{File::Payable, File::PayData}
                                : Files{File::Recvable, File::RecvData};
}

// Opens the kind's table set through TTradeData; on failure ASSERT_TRUE records a fatal failure
// and returns from this helper.
void openSet(trading::TTradeData &data, PayKind kind)
{
    ASSERT_TRUE(kind == PayKind::Pay ? data.OpenPaymentFile() : data.OpenRecvFile());
}

// Builds an unsaved payment whose period runs from 30 days before Today to the day before; cheque
// details travel separately in a TPayDataRec. The class defaults to Water, and the receipt cases
// pass Dividend.
farmtables::TPayRec entry(qint16 type, double amount, const QString &payee, qint16 payClass = Water)
{
    farmtables::TPayRec pay;
    pay.Date = Today - 30;
    pay.End = Today - 1;
    pay.PayClass = payClass;
    pay.PayType = type;
    pay.PayTo = payee;
    pay.Amount = amount;
    return pay;
}

// A crossed cheque dated ten days ahead; tests vary only the number, which tells the cheques
// apart.
farmtables::TPayDataRec chequeOf(const QString &number)
{
    farmtables::TPayDataRec cheque;
    cheque.Banking = QStringLiteral("กสิกรไทย");
    cheque.CheckDate = Today + 10;
    cheque.CheckNo = number;
    cheque.Cross = true;
    return cheque;
}

// Counts a table's rows by reading only its PayNo column; both payment and cheque tables are
// counted this way.
int rowCount(const stocktest::StockFarm &farm, const QString &file)
{
    return int(rows(farm, file, fld::PayNo).size());
}

// Every cheque row belongs to a payment that names it, and every cheque a payment names is
// there: nothing half written, nothing half deleted.
void expectLinked(const stocktest::StockFarm &farm, PayKind kind)
{
    const Files f = filesOf(kind);
    // Maps each non-cash payment's PayNo to the PayDataNo it names, while a cash payment must name
    // none (PayDataNo 0).
    QMap<int, int> chequeOfPay;
    for (const QVariantList &row :
         rows(farm, f.pay, fld::PayNo + ", " + fld::PayDataNo + ", " + fld::PayType))
        if (row[2].toInt() != PayCode::Cash)
            chequeOfPay.insert(row[0].toInt(), row[1].toInt());
        else
            EXPECT_EQ(row[1].toInt(), 0);
    const auto cheques = rows(farm, f.data, fld::PayDataNo + ", " + fld::PayNo);
    // Equal counts plus the lookup below make the link one to one. Example: eight payments where i
    // = 0, 3 and 6 are cash leave five cheque rows.
    EXPECT_EQ(cheques.size(), chequeOfPay.size());
    for (const QVariantList &row : cheques)
        EXPECT_EQ(chequeOfPay.value(row[1].toInt(), -1), row[0].toInt())
            << "cheque " << row[0].toInt() << " of payment " << row[1].toInt();
}

// Puts the list on the payment and gives it as the list shows it.
farmtables::TPayRec shown(trading::TTradeData &data, int payNo)
{
    // Refreshes first so the list sees rows written since it was read; locate then makes the
    // payment current, and CurrentPayment reads that record.
    data.PayableTB().refresh();
    EXPECT_TRUE(data.PayableTB().locate(fld::PayNo, {payNo}));
    return CurrentPayment(data);
}

} // namespace

TEST(PayRecv, SavedAndDeletedWithTheirChequeAsOneChange)
{
    struct Case {
        const char *what;
        PayKind kind;
        qint16 type, payClass;
    };
    // Cash and cheque for each kind, with a class that fits the kind: Water for payments, Dividend
    // for receipts.
    const Case cases[] = {
        {"payment in cash", PayKind::Pay, PayCode::Cash, Water},
        {"payment by cheque", PayKind::Pay, CrossedCheque, Water},
        {"receipt in cash", PayKind::Recv, PayCode::Cash, Dividend},
        {"receipt by cheque", PayKind::Recv, CrossedCheque, Dividend},
    };
    // One farm serves all four cases: each case deletes what it saved, and the last check leaves
    // both tables empty for the next.
    stocktest::StockFarm farm;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trading::TTradeData data(farm.ctx);
        openSet(data, c.kind);
        // The cause unit given to SavePayment; the other tests pass 0.
        const int office = data.GetUnitNumber(Office);
        ASSERT_GT(office, 0);
        const bool cheque = c.type != PayCode::Cash;
        const Files f = filesOf(c.kind);

        farmtables::TPayRec pay = entry(c.type, 1250.5, QStringLiteral("การประปา"), c.payClass);
        farmtables::TPayDataRec data1 = chequeOf(QStringLiteral("A-1"));
        const int payNo = SavePayment(data, pay, data1, office);
        ASSERT_GT(payNo, 0);
        auto saved =
            rows(farm, f.pay, fld::PurchaseNo + ", " + fld::CauseUnit + ", " + fld::PayDataNo);
        ASSERT_EQ(saved.size(), 1);
        // PurchaseNo stays 0 for a payment entered here; a nonzero one marks a purchase's payment,
        // which other tests treat differently.
        EXPECT_EQ(saved[0][0].toInt(), 0);
        EXPECT_EQ(saved[0][1].toInt(), office); // the office caused it
        // A cheque payment names its cheque row by a positive PayDataNo; a cash one leaves it 0.
        EXPECT_EQ(saved[0][2].toInt() > 0, cheque);
        EXPECT_EQ(rowCount(farm, f.data), cheque ? 1 : 0);
        expectLinked(farm, c.kind);

        // Deleted: both rows go, the entry comes back to be saved again.
        farmtables::TPayRec back;
        farmtables::TPayDataRec backCheque;
        // DeletePayment takes the record as the list shows it and fills back and backCheque with
        // what it removed.
        ASSERT_TRUE(DeletePayment(data, shown(data, payNo), back, backCheque));
        EXPECT_EQ(rowCount(farm, f.pay), 0);
        EXPECT_EQ(rowCount(farm, f.data), 0);
        // back comes with PayNo 0, so saving it again gets a new number, which the check below
        // expects to be higher than the deleted one.
        EXPECT_EQ(back.PayNo, 0);
        EXPECT_DOUBLE_EQ(back.Amount, 1250.5);
        EXPECT_EQ(back.PayTo, QStringLiteral("การประปา"));
        EXPECT_EQ(backCheque.CheckNo, cheque ? QStringLiteral("A-1") : QString());
        const int again = SavePayment(data, back, backCheque, office);
        EXPECT_GT(again, payNo);
        expectLinked(farm, c.kind);
        // Save, delete and save again go through without any message shown.
        EXPECT_EQ(farm.messages.shownTexts(), QStringList());
        ASSERT_TRUE(DeletePayment(data, shown(data, again), back, backCheque));
        EXPECT_EQ(rowCount(farm, f.pay) + rowCount(farm, f.data), 0);
    }
}

TEST(PayRecv, ADeleteOfWhatTheListNoLongerShowsIsRefused)
{
    stocktest::StockFarm farm;
    trading::TTradeData data(farm.ctx);
    openSet(data, PayKind::Pay);
    farmtables::TPayRec pay = entry(CrossedCheque, 500, QStringLiteral("ค่าไฟ"));
    farmtables::TPayDataRec cheque = chequeOf(QStringLiteral("B-7"));
    // Cause unit 0: no unit named.
    const int payNo = SavePayment(data, pay, cheque, 0);
    ASSERT_GT(payNo, 0);

    struct Case {
        const char *what;
        std::function<void(farmtables::TPayRec &)> change;
    };
    // Each change makes the record differ from the stored row in one field, or makes PayNo point
    // at no row; all must be refused alike.
    const Case cases[] = {
        {"another amount", [](farmtables::TPayRec &p) { p.Amount = 501; }},
        {"another payee", [](farmtables::TPayRec &p) { p.PayTo = QStringLiteral("x"); }},
        {"a purchase's payment", [](farmtables::TPayRec &p) { p.PurchaseNo = 3; }},
        {"a number gone", [](farmtables::TPayRec &p) { p.PayNo = 999; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so exactly one message is expected each time.
        farm.messages.clear();
        // Re-read each time, so each case changes a fresh copy of the stored row.
        farmtables::TPayRec seen = shown(data, payNo);
        c.change(seen);
        farmtables::TPayRec back;
        farmtables::TPayDataRec backCheque;
        EXPECT_FALSE(DeletePayment(data, seen, back, backCheque));
        // Refused with only the changed-elsewhere text, and both the payment and its cheque row
        // still stand.
        EXPECT_EQ(farm.messages.shownTexts(), QStringList{db::changedElsewhereText()});
        EXPECT_EQ(rowCount(farm, File::Payable), 1);
        EXPECT_EQ(rowCount(farm, File::PayData), 1);
    }
}

// A workstation that read the list, waits for the word, then deletes every payment it saw
// and saves each one it deleted again, corrected by 1 baht; it tells how many it deleted and
// how many were refused as changed elsewhere.
TELLORN_CHILD(pay_delete_all)
{
    // Messages are scripted, so a refusal is recorded in shownTexts instead of waiting for a user.
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = stocktest::childContext(args, Today, 2000);
    trading::TTradeData data(ctx);
    data.OpenPaymentFile();
    QList<farmtables::TPayRec> seen;
    db::Table &list = data.PayableTB();
    // The whole list is read before the handshake, so each workstation holds a snapshot taken
    // before any delete; isEmpty guards an empty table.
    for (list.first(); !list.isEmpty() && !list.eof(); list.next())
        seen << CurrentPayment(data);
    // Says ready, then blocks until the parent writes, so both children start deleting together.
    testsupport::tellParent("ready");
    testsupport::readFromParent();
    int deleted = 0, refused = 0;
    for (const farmtables::TPayRec &row : seen) {
        messages.clear();
        farmtables::TPayRec pay;
        farmtables::TPayDataRec cheque;
        // A row the other workstation has already deleted or saved again no longer matches the
        // snapshot, so its delete is refused.
        if (DeletePayment(data, row, pay, cheque)) {
            ++deleted;
            // The returned record is saved again with its cheque and 1 baht more; a negative
            // result ends the child with exit code 2, which the parent's exit check catches.
            pay.Amount += 1;
            if (SavePayment(data, pay, cheque, 0) < 0)
                return 2;
        } else if (messages.shownTexts() == QStringList{db::changedElsewhereText()}) {
            ++refused;
        } else {
            // Any other outcome counts as neither, so the parent's sum falls short of Payments and
            // this warning shows why.
            qWarning("%s", qPrintable(messages.shownTexts().join(QLatin1Char('|'))));
        }
    }
    // Reported on one line as "deleted refused".
    testsupport::tellParent(QStringLiteral("%1 %2").arg(deleted).arg(refused).toUtf8());
    return 0;
}

TEST(PayRecv, TwoWorkstationsDeleteEachPaymentOnce)
{
    stocktest::StockFarm farm;
    constexpr int Payments = 8;
    {
        trading::TTradeData data(farm.ctx);
        openSet(data, PayKind::Pay);
        for (int i = 0; i < Payments; ++i) {
            // i % 3 makes i = 0, 3 and 6 cash and the other five cheques; amounts run 100, 200,
            // ... 800.
            farmtables::TPayRec pay = entry(i % 3 ? CrossedCheque : PayCode::Cash, 100 * (i + 1),
                                            QStringLiteral("ผู้รับ %1").arg(i));
            farmtables::TPayDataRec cheque = chequeOf(QString::number(i));
            ASSERT_GT(SavePayment(data, pay, cheque, 0), 0);
        }
    }
    const QStringList args = stocktest::contextArgs(farm);
    testsupport::ChildProcess a(QStringLiteral("pay_delete_all"), args);
    testsupport::ChildProcess b(QStringLiteral("pay_delete_all"), args);
    // Both children report ready before either gets go, so each has read all eight payments before
    // any is deleted.
    ASSERT_EQ(a.readLine(), QStringLiteral("ready"));
    ASSERT_EQ(b.readLine(), QStringLiteral("ready"));
    a.writeLine(QStringLiteral("go"));
    b.writeLine(QStringLiteral("go"));
    int deleted = 0;
    for (testsupport::ChildProcess *child : {&a, &b}) {
        const QStringList told = child->readLine(60000).split(QLatin1Char(' '));
        ASSERT_EQ(told.size(), 2);
        // Each payment it saw was either deleted by it or refused, never deleted twice.
        EXPECT_EQ(told[0].toInt() + told[1].toInt(), Payments);
        deleted += told[0].toInt();
        EXPECT_EQ(child->waitForExit(60000), 0);
    }
    // Across both children each payment was deleted exactly once.
    EXPECT_EQ(deleted, Payments);
    // Every payment stands once, corrected once.
    const auto amounts = rows(farm, File::Payable, fld::Amount);
    ASSERT_EQ(amounts.size(), Payments);
    double sum = 0;
    for (const QVariantList &row : amounts)
        sum += row[0].toDouble();
    // Original amounts sum to 100 × (1 + ... + 8) = 3600, plus 1 for each of 8 corrections: 3608.
    // A payment corrected twice or lost changes the sum.
    EXPECT_DOUBLE_EQ(sum, 100.0 * Payments * (Payments + 1) / 2 + Payments);
    // Saving again with their cheques keeps cheque rows one to one with the payments.
    expectLinked(farm, PayKind::Pay);
}

// A workstation saving payments by cheque until it is killed; tells each save.
TELLORN_CHILD(pay_save_until_killed)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = stocktest::childContext(args, Today, 2000);
    trading::TTradeData data(ctx);
    data.OpenPaymentFile();
    // Loops with no end: the amount and cheque number are the count i, and each save is told only
    // after SavePayment returns.
    for (int i = 1;; ++i) {
        farmtables::TPayRec pay = entry(CrossedCheque, i, QStringLiteral("ค่าไฟ"));
        farmtables::TPayDataRec cheque = chequeOf(QString::number(i));
        if (SavePayment(data, pay, cheque, 0) < 0)
            return 2;
        testsupport::tellParent(QStringLiteral("saved %1").arg(i));
    }
}

TEST(PayRecv, AKilledSaveLeavesAllOrNothing)
{
    stocktest::StockFarm farm;
    {
        testsupport::ChildProcess saver(QStringLiteral("pay_save_until_killed"),
                                        stocktest::contextArgs(farm));
        // Reads until the fourth save is told, and also stops on an empty line.
        for (QString line = saver.readLine(); !line.isEmpty() && line != QStringLiteral("saved 4");
             line = saver.readLine()) {
        }
        saver.kill(); // wherever it is: most of its time goes in saves
    }
    // The next workstation to open the tables rolls a half change back.
    trading::TTradeData data(farm.ctx);
    openSet(data, PayKind::Pay);
    // At least the four told saves stand, and a save cut short by the kill leaves neither row, so
    // cheque rows equal payment rows exactly.
    const int saved = rowCount(farm, File::Payable);
    EXPECT_GE(saved, 4);
    EXPECT_EQ(rowCount(farm, File::PayData), saved);
    expectLinked(farm, PayKind::Pay);
}

// --- The screens ------------------------------------------------------------------------------

namespace {

// Fills every entry field but the cheque ones, by the texts a user types; the class text is the
// one stored as Water, as the save test checks.
void fillEntry(TPay &form, const QString &type)
{
    enter(form, "PaypytDateEd", dayText(Today - 30));
    enter(form, "PaypytEndEd", dayText(Today - 1));
    enter(form, "PaypytPayClassCB", QStringLiteral("ค่าน้ำ"));
    enter(form, "PaypytPayTypeCB", type);
    enter(form, "PaypytAmountEd", QStringLiteral("1500"));
    enter(form, "PaypytPayToEd", QStringLiteral("การประปา"));
}

// Sends Insert to whichever widget has focus, as a user pressing it from the current field.
void insertKey()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
}

// Lists a combo box's items in order, to check which classes a screen offers.
QStringList items(QWidget &form, const char *name)
{
    QStringList names;
    auto *box = child<QComboBox>(form, name);
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

} // namespace

TEST(PayForm, EnteredByKeyboardAndSavedByInsert)
{
    stocktest::StockFarm farm;
    TPay form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The form opens with focus on the start date, and Save stays disabled until the entry is
    // complete.
    EXPECT_EQ(QApplication::focusWidget(), child(form, "PaypytDateEd"));
    EXPECT_FALSE(enabled(form, "SaveButton"));

    // The purchase payments belong to the purchase screen; the list page still finds them.
    EXPECT_FALSE(items(form, "PaypytPayClassCB").contains(QStringLiteral("ชำระค่าปัจจัยการผลิต")));
    EXPECT_TRUE(items(form, "ShowPayClassEd").contains(QStringLiteral("ชำระค่าปัจจัยการผลิต")));

    // A start after the end moves the end up to it, an end before the start the start down.
    enter(form, "PaypytEndEd", dayText(Today - 20));
    enter(form, "PaypytDateEd", dayText(Today - 10));
    // The end was 20 days back; a start 10 days back is later, so the end moves up to it.
    EXPECT_EQ(text(form, "PaypytEndEd"), dayText(Today - 10));
    enter(form, "PaypytEndEd", dayText(Today - 15));
    // An end 15 days back is before the start of 10, so the start moves down to 15.
    EXPECT_EQ(text(form, "PaypytDateEd"), dayText(Today - 15));

    // Cash needs no cheque; a cheque to cash is never crossed.
    enter(form, "PaypytPayTypeCB", QStringLiteral("เงินสด"));
    EXPECT_FALSE(enabled(form, "PaypdtBankingEd"));
    enter(form, "PaypytPayTypeCB", QStringLiteral("เช็คเงินสด"));
    EXPECT_TRUE(enabled(form, "PaypdtBankingEd"));
    EXPECT_FALSE(enabled(form, "PaypdtCrossCk"));

    farm.messages.clear();
    fillEntry(form, QStringLiteral("เช็คขีดคร่อม"));
    enter(form, "PaypytCauseUnitDBCB", QStringLiteral("ไม่มียูนิตนี้")); // falls back to the office
    EXPECT_EQ(text(form, "PaypytCauseUnitDBCB"), Office);
    EXPECT_FALSE(enabled(form, "SaveButton")); // the cheque is still missing
    enter(form, "PaypdtBankingEd", QStringLiteral("กรุงเทพ"));
    enter(form, "PaypdtCheckDateEd", dayText(Today + 365)); // the furthest a cheque may be dated
    // Focus then Space ticks the box as a keyboard user would; the stored crossed flag is checked
    // below.
    child<QCheckBox>(form, "PaypdtCrossCk")->setFocus();
    QTest::keyClick(child(form, "PaypdtCrossCk"), Qt::Key_Space);
    type(form, "PaypdtCheckNoEd", QStringLiteral("C-12"));
    insertKey(); // from the field still typed in
    // No message: the save went through without a complaint.
    EXPECT_EQ(farm.messages.shownTexts(), QStringList());

    // Columns come in the order listed, so PayDataNo is index 8.
    const auto pay = rows(farm, File::Payable,
                          QStringList{fld::Date, fld::End, fld::PayClass, fld::PayType, fld::PayTo,
                                      fld::Amount, fld::CauseUnit, fld::PurchaseNo, fld::PayDataNo}
                              .join(QStringLiteral(", ")));
    ASSERT_EQ(pay.size(), 1);
    // Dates are stored as day numbers; the earlier date moves are gone because fillEntry entered
    // the start and then the end again.
    EXPECT_DOUBLE_EQ(pay[0][0].toDouble(), Today - 30);
    EXPECT_DOUBLE_EQ(pay[0][1].toDouble(), Today - 1);
    EXPECT_EQ(pay[0][2].toInt(), Water);
    EXPECT_EQ(pay[0][3].toInt(), CrossedCheque);
    EXPECT_EQ(pay[0][4].toString(), QStringLiteral("การประปา"));
    EXPECT_DOUBLE_EQ(pay[0][5].toDouble(), 1500);
    // The unknown unit fell back to the office, and its number is stored as the cause.
    EXPECT_EQ(pay[0][6].toInt(), farm.unit(Office));
    EXPECT_EQ(pay[0][7].toInt(), 0);
    const auto cheque =
        rows(farm, File::PayData,
             fld::PayDataNo + ", " + fld::CheckNo + ", " + fld::CheckDate + ", " + fld::Cross);
    ASSERT_EQ(cheque.size(), 1);
    // The cheque row carries the number the payment names.
    EXPECT_EQ(cheque[0][0].toInt(), pay[0][8].toInt());
    EXPECT_EQ(cheque[0][1].toString(), QStringLiteral("C-12"));
    EXPECT_DOUBLE_EQ(cheque[0][2].toDouble(), Today + 365);
    EXPECT_TRUE(cheque[0][3].toBool());

    // The entry is cleared for the next one.
    EXPECT_EQ(text(form, "PaypytDateEd"), QString());
    // Save is disabled again and focus is back on the start date, ready for the next entry.
    EXPECT_FALSE(enabled(form, "SaveButton"));
    EXPECT_EQ(QApplication::focusWidget(), child(form, "PaypytDateEd"));
}

TEST(PayForm, BadInputIsToldAndNothingStored)
{
    stocktest::StockFarm farm;
    TPay form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Filled first, so each bad value is tried on an otherwise complete entry.
    fillEntry(form, QStringLiteral("เช็คขีดคร่อม"));

    struct Bad {
        const char *field;
        QString typed, after;
    };
    // Each bad value gets one message and the field is reset: amounts to 1.00, dates to Today.
    // Covers a non-numeric, zero and too large amount, a start or end in the future, a cheque
    // dated more than 365 days ahead, and an unreadable cheque date.
    const Bad bad[] = {
        {"PaypytAmountEd", QStringLiteral("12a"), QStringLiteral("1.00")},
        {"PaypytAmountEd", QStringLiteral("0"), QStringLiteral("1.00")},
        {"PaypytAmountEd", QStringLiteral("100000001"), QStringLiteral("1.00")},
        {"PaypytDateEd", dayText(Today + 1), dayText(Today)},
        {"PaypytEndEd", dayText(Today + 1), dayText(Today)},
        {"PaypdtCheckDateEd", dayText(Today + 366), dayText(Today)},
        {"PaypdtCheckDateEd", QStringLiteral("3x/1/66"), dayText(Today)},
    };
    for (const Bad &b : bad) {
        // Field name and typed text, so a failure names its case.
        SCOPED_TRACE(b.field + (" " + b.typed.toStdString()));
        farm.messages.clear();
        enter(form, b.field, b.typed);
        EXPECT_EQ(farm.messages.shownTexts().size(), 1)
            << farm.messages.shownTexts().join('|').toStdString();
        EXPECT_EQ(text(form, b.field), b.after);
    }
    // Nothing stored: entering fields never saves, even with the entry filled.
    EXPECT_EQ(rowCount(farm, File::Payable), 0);
    EXPECT_EQ(rowCount(farm, File::PayData), 0);
}

TEST(PayForm, ListFindsPayeesAsTypedAndDeletesBackIntoTheEntry)
{
    stocktest::StockFarm farm;
    {
        trading::TTradeData data(farm.ctx);
        openSet(data, PayKind::Pay);
        // Payees with a quote, an asterisk and a shared prefix, to show the search matches the
        // typed text exactly.
        for (const QString &payee : {QStringLiteral("O'Brien"), QStringLiteral("A*"),
                                     QStringLiteral("AB"), QStringLiteral("ABC")}) {
            farmtables::TPayRec pay = entry(PayCode::Cash, 10, payee);
            farmtables::TPayDataRec none;
            ASSERT_GT(SavePayment(data, pay, none, 0), 0);
        }
    }
    {
        // The oldest, by cheque, of its own class.
        trading::TTradeData data(farm.ctx);
        openSet(data, PayKind::Pay);
        // A class none of the other payments has, so the class filter below narrows the list to
        // this one.
        farmtables::TPayRec pay = entry(CrossedCheque, 20, QStringLiteral("การไฟฟ้า"), 807);
        pay.Date = Today - 60;
        pay.End = Today - 50;
        farmtables::TPayDataRec cheque = chequeOf(QStringLiteral("Q-9"));
        ASSERT_GT(SavePayment(data, pay, cheque, 0), 0);
    }
    // A purchase's payment never shows here.
    stocktest::appendRow(farm.farmFolder(), File::Payable,
                         {{fld::Date, Today},
                          {fld::End, Today},
                          {fld::PayClass, 808},
                          {fld::PayType, PayCode::Cash},
                          {fld::PayTo, QStringLiteral("AB")},
                          {fld::Amount, 99},
                          {fld::PurchaseNo, 5}});

    TPay form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    page(form, "DelPayment");
    QCoreApplication::processEvents();
    auto *grid = child<QTableView>(form, "DBGrid1");
    // Four cash payments and the cheque one; the purchase's row is not listed.
    EXPECT_EQ(grid->model()->rowCount(), 5);
    // Reads PayTo of the model's current row, or gives an empty string when there is no current
    // row.
    auto currentPayee = [grid] {
        auto *model = static_cast<db::TableModel *>(grid->model());
        const int row = model->currentRow();
        return row < 0 ? QString()
                       : model->index(row, model->columnOf(fld::PayTo)).data().toString();
    };

    // Found by a cheque number, by a start date in start-date order, by a class.
    enter(form, "ShowCheckNoEd", QStringLiteral("Q-9"));
    EXPECT_EQ(currentPayee(), QStringLiteral("การไฟฟ้า"));
    // ResetTable clears the last search; IndexOnDate orders by start date, so a date search lands
    // on the nearest start after it.
    press(form, "ResetTable");
    press(form, "IndexOnDate");
    enter(form, "ShowDateEd", dayText(Today - 31));
    // Starts are 30 days back for four payments and 60 for the cheque one, so 31 days back lands
    // on a 30-day one.
    EXPECT_NE(currentPayee(), QStringLiteral("การไฟฟ้า")); // the nearest after: a later start
    EXPECT_FALSE(currentPayee().isEmpty());
    enter(form, "ShowDateEd", dayText(Today - 61));
    // 61 days back lands on the cheque payment, whose start is 60 days back.
    EXPECT_EQ(currentPayee(), QStringLiteral("การไฟฟ้า"));
    enter(form, "ShowPayClassEd", QStringLiteral("ค่าไฟฟ้า"));
    EXPECT_EQ(grid->model()->rowCount(), 1);
    press(form, "ResetTable");

    struct Search {
        QString typed;
        int found;
    };
    // Each text is matched as a plain value: the asterisk finds only its own payee, not AB and
    // ABC; the quote finds O'Brien; the text shaped as a condition and a lone asterisk find
    // nothing.
    const Search searches[] = {
        {QStringLiteral("O'Brien"), 1}, {QStringLiteral("A*"), 1}, // no wildcard
        {QStringLiteral("AB"), 1},      {QStringLiteral("x' OR PayTo <> '"), 0},
        {QStringLiteral("*"), 0},
    };
    for (const Search &s : searches) {
        SCOPED_TRACE(s.typed.toStdString());
        enter(form, "ShowPayToEd", s.typed);
        EXPECT_EQ(grid->model()->rowCount(), s.found);
    }
    press(form, "ResetTable");
    // After the reset all five rows are listed again.
    EXPECT_EQ(grid->model()->rowCount(), 5);

    // The payment of "AB" deleted goes back to the entry page, to be saved again.
    enter(form, "ShowPayToEd", QStringLiteral("AB"));
    // Only one payee is exactly AB, so Delete removes that payment.
    press(form, "DelButton");
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{PayDeletedMessage()});
    EXPECT_EQ(rowCount(farm, File::Payable), 5); // four of its own and the purchase's
    page(form, "AddPayment");
    QCoreApplication::processEvents();
    // The removed record comes back into the entry, its amount shown with two decimals.
    EXPECT_EQ(text(form, "PaypytPayToEd"), QStringLiteral("AB"));
    EXPECT_EQ(text(form, "PaypytAmountEd"), QStringLiteral("10.00"));
    ASSERT_TRUE(enabled(form, "SaveButton"));
    press(form, "SaveButton");
    // Save writes it again: six rows, the purchase's included.
    EXPECT_EQ(rows(farm, File::Payable, fld::PayTo).size(), 6);
}

TEST(PayForm, ReceiptsKeepTheirOwnClassesAndTables)
{
    stocktest::StockFarm farm;
    TRecv form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // TRecv works through the same field names as TPay; its object name names its screenshots in
    // the last test.
    EXPECT_EQ(form.objectName(), QStringLiteral("TRecv"));
    // The receipt class shown only on the list page is kept off the entry list, as the purchase
    // class is on the payment screen.
    EXPECT_FALSE(items(form, "PaypytPayClassCB").contains(QStringLiteral("รับชำระค่าสินค้า")));
    EXPECT_TRUE(items(form, "ShowPayClassEd").contains(QStringLiteral("รับชำระค่าสินค้า")));
    enter(form, "PaypytDateEd", dayText(Today));
    enter(form, "PaypytEndEd", dayText(Today));
    enter(form, "PaypytPayClassCB", QStringLiteral("รับเงินปันผล"));
    enter(form, "PaypytPayTypeCB", QStringLiteral("เงินสด"));
    // Typed, then Insert from the amount field saves: a cash receipt needs no cheque and was saved
    // with no payee entered.
    type(form, "PaypytAmountEd", QStringLiteral("250.5"));
    insertKey();
    const auto saved = rows(farm, File::Recvable, fld::PayClass + ", " + fld::Amount);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toInt(), Dividend);
    EXPECT_DOUBLE_EQ(saved[0][1].toDouble(), 250.5);
    // Only the receipt table got a row: no payment row, and cash writes no cheque row.
    EXPECT_EQ(rowCount(farm, File::Payable), 0);
    EXPECT_EQ(rowCount(farm, File::RecvData), 0);
}

TEST(PayForm, EveryPageFitsTheSmallestScreenInThai)
{
    stocktest::StockFarm farm;
    {
        trading::TTradeData data(farm.ctx);
        openSet(data, PayKind::Pay);
        farmtables::TPayRec pay = entry(CrossedCheque, 1500, QStringLiteral("การประปา"));
        farmtables::TPayDataRec cheque = chequeOf(QStringLiteral("C-1"));
        ASSERT_GT(SavePayment(data, pay, cheque, 0), 0);
    }
    TPay pay(farm.ctx);
    TRecv recv(farm.ctx);
    // TRecv passes as a TPay pointer, so it derives from TPay and the same page names apply.
    for (TPay *form : std::initializer_list<TPay *>{&pay, &recv}) {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        for (const char *name : {"AddPayment", "DelPayment"}) {
            page(*form, name);
            QCoreApplication::processEvents();
            // Shot named by form and page, for example TRecv_DelPayment.
            const QString shot = form->objectName() + QLatin1Char('_') + QString::fromLatin1(name);
            // CheckScreen is expected to report nothing for each page.
            EXPECT_EQ(testsupport::CheckScreen(*form, shot), QStringList());
            EXPECT_TRUE(testsupport::SaveScreenshot(*form, shot));
        }
        // Hidden before the next form is shown, so one form is on screen at a time.
        form->hide();
    }
    // No message shown on any page of either form.
    EXPECT_EQ(farm.messages.shownTexts(), QStringList());
}
