// The bank deposit and loan screen by keyboard: accounts opened with a kind from the list,
// balances entered and deleted back into the entry, bad input told with nothing stored,
// the total on a date, an empty loan term saved as 0, and both pages pictured.
#include "core/zqdate.h"
#include "farmtables/farmtables.h"
#include "testsupport/screenwalk.h"
#include "trading/forms/creditdebitform.h"
#include "trading/tests/pigscreenkit.h"

using namespace pigtest;
using namespace trading;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

using stocktest::Today;

QString day(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

void openAccount(QWidget &form, const char *prefix, const QString &name, const QString &number,
                 const QString &kind)
{
    const QByteArray p(prefix);
    enter(form, p + "NameDBCB", name);
    enter(form, p + "AccountNoEd", number);
    enter(form, p + "KindCB", kind);
    press(form, p + "SaveHead");
}

// A row not selected shows the dates white on blue and the balances red on yellow: the
// background beside the text, and some text pixel of each colour.
void expectBalanceColours(QTableView &grid)
{
    QCoreApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    int row = 0;
    while (row < grid.model()->rowCount() && grid.selectionModel()->isRowSelected(row, {}))
        ++row;
    ASSERT_LT(row, grid.model()->rowCount());
    struct Column {
        int column;
        QColor text, back;
        bool rightAligned;
    };
    for (const Column &c :
         {Column{0, Qt::white, Qt::blue, false}, Column{1, Qt::red, Qt::yellow, true}}) {
        SCOPED_TRACE(c.column);
        const QRect cell = grid.visualRect(grid.model()->index(row, c.column));
        const int blank = c.rightAligned ? cell.left() + 3 : cell.right() - 4;
        EXPECT_EQ(shot.pixelColor(blank, cell.center().y()), c.back);
        bool textSeen = false;
        for (int x = cell.left(); x <= cell.right() && !textSeen; ++x)
            for (int y = cell.top(); y <= cell.bottom() && !textSeen; ++y)
                textSeen = shot.pixelColor(x, y) == c.text;
        EXPECT_TRUE(textSeen);
    }
}

} // namespace

TEST(CreditDebitForm, DepositsByKeyboard)
{
    stocktest::StockFarm farm;
    TCreditDebit form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(enabled(form, "SaveBody")); // no account chosen yet

    // A kind typed by its start is completed from the list.
    openAccount(form, "", QStringLiteral("กสิกรไทย"), QStringLiteral("123-4"),
                QStringLiteral("เงินฝากออม"));
    auto heads = rows(farm, File::CreditHead, fld::Name + ", " + fld::Kind);
    ASSERT_EQ(heads.size(), 1);
    EXPECT_EQ(heads[0][1].toInt(), 1201);
    EXPECT_EQ(text(form, "NameDBCB"), QString());

    // Unchanged again: refused, nothing stored.
    openAccount(form, "", QStringLiteral("กสิกรไทย"), QStringLiteral("123-4"),
                QStringLiteral("เงินฝากออมทรัพย์"));
    EXPECT_EQ(farm.messages.shownTexts().last(), DuplicateAccountMessage());
    EXPECT_EQ(rows(farm, File::CreditHead, fld::Name).size(), 1);
    press(form, "CancelHead");

    // Chosen by name: its balances can be entered.
    enter(form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    EXPECT_EQ(text(form, "AccountNoEd"), QStringLiteral("123-4"));
    ASSERT_TRUE(enabled(form, "SaveBody"));

    // Bad input: told, the field's default, nothing stored.
    struct Bad {
        const char *field;
        QString typed, after;
    };
    const Bad bad[] = {
        {"AmountEd", QStringLiteral("12a"), QStringLiteral("0.00")},
        {"AmountEd", QStringLiteral("100000001"), QStringLiteral("0.00")},
        {"DateEd", day(Today + 1), day(Today)},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.typed.toStdString());
        farm.messages.clear();
        enter(form, b.field, b.typed);
        EXPECT_EQ(farm.messages.shownTexts().size(), 1);
        EXPECT_EQ(text(form, b.field), b.after);
    }
    EXPECT_EQ(rows(farm, File::CreditBody, fld::Amount).size(), 0);

    farm.messages.clear();
    enter(form, "DateEd", day(Today - 10));
    enter(form, "AmountEd", QStringLiteral("1500"));
    press(form, "SaveBody");
    enter(form, "DateEd", day(Today - 10));
    enter(form, "AmountEd", QStringLiteral("99"));
    press(form, "SaveBody"); // the same day again
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{DuplicateBalanceDateMessage()});
    enter(form, "DateEd", day(Today));
    enter(form, "AmountEd", QStringLiteral("2000"));
    press(form, "SaveBody");
    EXPECT_EQ(rows(farm, File::CreditBody, fld::Amount).size(), 2);
    EXPECT_EQ(child<QTableView>(form, "BodyGrid")->model()->rowCount(), 2);
    expectBalanceColours(*child<QTableView>(form, "BodyGrid"));

    // The total before, between and on the balances.
    for (const auto &[date, total] : {std::pair{Today - 11, QStringLiteral("0.00")},
                                      std::pair{Today - 1, QStringLiteral("1500.00")},
                                      std::pair{Today, QStringLiteral("2000.00")}}) {
        enter(form, "DateSearchEd", day(date));
        press(form, "DoSearch");
        EXPECT_EQ(text(form, "AmountSearchEd"), total);
    }

    // A balance deleted comes back into the entry fields.
    child<QTableView>(form, "BodyGrid")->setFocus();
    QTest::keyClick(child(form, "BodyGrid"), Qt::Key_Home, Qt::ControlModifier);
    press(form, "DelBody");
    EXPECT_EQ(text(form, "DateEd"), day(Today - 10));
    EXPECT_EQ(text(form, "AmountEd"), QStringLiteral("1500.00"));
    EXPECT_EQ(rows(farm, File::CreditBody, fld::Amount).size(), 1);

    // The account goes with its balances.
    press(form, "DelHead");
    EXPECT_EQ(rows(farm, File::CreditHead, fld::Name).size(), 0);
    EXPECT_EQ(rows(farm, File::CreditBody, fld::Amount).size(), 0);
}

TEST(CreditDebitForm, LoanTermEmptyIsZeroAndLettersAreTold)
{
    stocktest::StockFarm farm;
    TCreditDebit form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    page(form, "DebitPage");
    QCoreApplication::processEvents();

    enter(form, "DNameDBCB", QStringLiteral("ธกส."));
    enter(form, "DAccountNoEd", QStringLiteral("9"));
    enter(form, "DKindCB", QStringLiteral("เงินกู้ระยะสั้น"));
    enter(form, "DTermED", QStringLiteral("ab"));
    EXPECT_EQ(farm.messages.shownTexts().size(), 1);
    type(form, "DTermED", QString());
    press(form, "DSaveHead");
    auto loans = rows(farm, File::DebitHead, fld::Name + ", " + fld::Term);
    ASSERT_EQ(loans.size(), 1);
    EXPECT_EQ(loans[0][1].toInt(), 0);
}

TEST(CreditDebitForm, EveryPageFitsTheSmallestScreenInThai)
{
    stocktest::StockFarm farm;
    TCreditDebit form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const char *name : {"CreditPage", "DebitPage"}) {
        page(form, name);
        QCoreApplication::processEvents();
        const QString shot = QStringLiteral("TCreditDebit_") + QString::fromLatin1(name);
        EXPECT_EQ(testsupport::CheckScreen(form, shot), QStringList());
        EXPECT_TRUE(testsupport::SaveScreenshot(form, shot));
    }
    EXPECT_EQ(farm.messages.shownTexts(), QStringList());
}
