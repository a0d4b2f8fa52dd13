// The eight pig stock screens as a user first meets them: every page fits the smallest
// screen with Thai texts (a screenshot of each), and bad input on each screen is answered
// with a message and the field's default, with nothing stored.
#include "core/zqdate.h"
#include "farmtables/farmtables.h"
#include "testsupport/screenwalk.h"
#include "trading/forms/checkpigform.h"
#include "trading/forms/movepigform.h"
#include "trading/forms/pigpriceform.h"
#include "trading/forms/runpigform.h"
#include "trading/forms/sendprodform.h"
#include "trading/forms/testp2form.h"
#include "trading/forms/testwtform.h"
#include "trading/tests/pigscreenkit.h"

#include <functional>

using namespace pigtest;
namespace File = farmtables::File;

namespace {

using Factory = std::function<std::unique_ptr<QDialog>(core::GlobalContext &)>;

// Returns a factory, not a dialog, so that each test case can build a fresh instance of T on the
// farm's context and no state from one case's screen carries over to the next.
template <class T> Factory make()
{
    return [](core::GlobalContext &ctx) { return std::make_unique<T>(ctx); };
}

// The name is used for trace labels, for the CheckScreen report prefix, for screenshot file names
// and for choosing which screens need their AddPage opened first.
struct Screen {
    const char *name;
    Factory make;
};

// The order here is the meaning of BadInput::screen: 0 price, 1 transfer, 2 count, 3 in/out, 4
// move, 5 weight test, 6 carcass test.
const Screen Screens[] = {
    {"TPigPrice", make<trading::TPigPrice>()}, {"TSendProd", make<trading::TSendProd>()},
    {"TCheckPig", make<trading::TCheckPig>()}, {"TRunPig", make<trading::TRunPig>()},
    {"TMovePig", make<trading::TMovePig>()},   {"TTestWt", make<trading::TTestWt>()},
    {"TTestP2", make<trading::TTestP2>()},
};

} // namespace

// Each screen is shown and the test waits until its window is exposed, so that layout has real
// geometry. Then every tab of its PageControl is made current in turn and checked for fit and
// stray blanks, and a screenshot is taken.
TEST(PigScreens, EveryPageFitsTheSmallestScreenInThai)
{
    stocktest::StockFarm farm;
    for (const Screen &s : Screens) {
        SCOPED_TRACE(s.name);
        auto form = s.make(farm.ctx);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        auto *pages = child<QTabWidget>(*form, "PageControl");
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // Lets the newly current page lay itself out before its geometry is measured; without
            // this the checks could see the previous page's sizes.
            QCoreApplication::processEvents();
            const QString page = pages->widget(i)->objectName();
            // An empty list means CheckScreen found nothing wrong. The "screen/page" label only
            // names where a problem was found.
            EXPECT_EQ(testsupport::CheckScreen(*form, QString::fromLatin1(s.name) + "/" + page),
                      QStringList());
            EXPECT_EQ(strayBlanks(*form), QStringList());
            EXPECT_TRUE(testsupport::SaveScreenshot(
                *form, QString::fromLatin1(s.name) + QStringLiteral("_") + page));
        }
    }
    // Only opening and paging has happened at this point, so any message shown means a screen
    // raised a popup on its own.
    EXPECT_EQ(farm.messages.shownTexts(), QStringList());
}

namespace {

// One bad entry: the steps before it, the field and what is typed, the text the field then
// holds, the table that must stay empty.
struct BadInput {
    const char *what;
    int screen; // index in Screens
    // Runs on the freshly shown form before the bad entry, for example to choose a unit so the
    // per-type count fields appear.
    std::function<void(QWidget &)> before;
    const char *field;
    QString typed;
    // What the field must show once focus leaves it. This is the field's default or last good
    // value, or an empty text for an unknown name.
    QString after; // the field's text after it was left
    // An empty text means no table is checked; the count case uses that.
    QString file;  // the table nothing may reach
};

} // namespace

// Each case builds a fresh screen, runs its preparation, types one bad value, expects a message
// and the field's fallback text, then destroys the screen and checks that its table got no row.
TEST(PigScreens, BadInputIsAnsweredAndNothingStored)
{
    stocktest::StockFarm farm;
    const QString today = ZqDate::ThaiDateText(1, farm.ctx.today);
    // Three days past the working date, which the date fields must refuse. The field then falls
    // back to the working date's text.
    const QString future = ZqDate::ThaiDateText(1, farm.ctx.today + 3);
    // Builds a preparation step that enters a unit name into the named combo; the count and weight
    // fields for that unit's pig type are only usable after a unit is chosen.
    auto unit = [](const char *field, const QString &name) {
        return [field, name](QWidget &form) { enter(form, field, name); };
    };
    auto none = [](QWidget &) {};
    const BadInput cases[] = {
        {"in/out count 30,001", 3, unit("UnitNameDBCB", stocktest::Finisher), "FinisherOutEd",
         QStringLiteral("30001"), QStringLiteral("0"), File::RunPigInv},
        {"in/out weight abc", 3, unit("UnitNameDBCB", stocktest::Finisher), "TotalWeightEd",
         QStringLiteral("abc"), QStringLiteral("10000.00"), File::RunPigInv},
        {"in/out date after the working date", 3, none, "DateEd", future, today, File::RunPigInv},
        {"in/out unknown unit", 3, none, "UnitNameDBCB", QStringLiteral("XYZ"), QString(),
         File::RunPigInv},
        {"move count 1,000,001", 4, unit("FromUnitDBCB", stocktest::Nursery), "NurseryEd",
         QStringLiteral("1000001"), QStringLiteral("0"), File::MovePig},
        {"move weight abc", 4, unit("FromUnitDBCB", stocktest::Nursery), "TotalWeightEd",
         QStringLiteral("abc"), QStringLiteral("10000.00"), File::MovePig},
        {"move unknown unit", 4, none, "ToUnitDBCB", QStringLiteral("XYZ"), QString(),
         File::MovePig},
        {"count 1,000,001", 2, unit("UnitNumberDBCB", stocktest::Finisher), "FinisherEd",
         QStringLiteral("1000001"), QStringLiteral("0"), QString()},
        {"price set weight 0", 0, none, "AddStdAmountED", QStringLiteral("0"),
         QStringLiteral("12.00"), File::PigPrice},
        {"price set weight 151", 0, none, "AddStdAmountED", QStringLiteral("151"),
         QStringLiteral("12.00"), File::PigPrice},
        {"price per kg 301", 0, none, "AddPerAmountPriceEd", QStringLiteral("301"),
         QStringLiteral("40.00"), File::PigPrice},
        {"price date after the working date", 0, none, "AddDateEd", future, today, File::PigPrice},
        {"price unknown product", 0, none, "AddProdNameDBCB", QStringLiteral("ไก่"), QString(),
         File::PigPrice},
        {"transfer unknown product", 1, none, "AddProdNameDBCB", QStringLiteral("ไก่"), QString(),
         File::SendProd},
        {"transfer weight abc", 1, none, "AddPerAmountEd", QStringLiteral("abc"),
         QStringLiteral("0.00"), File::SendProd},
        {"weight test age abc", 5, none, "AveAgeEd", QStringLiteral("abc"), QStringLiteral("0.00"),
         File::TestWt},
        {"weight test count 30,001", 5, none, "NumberEd", QStringLiteral("30001"),
         QStringLiteral("1"), File::TestWt},
        {"carcass weight 151", 6, none, "AveWtEd", QStringLiteral("151"), QStringLiteral("0.00"),
         File::TestP2},
        {"carcass test unknown unit", 6, none, "UnitNameDBCB", stocktest::Sow, QString(),
         File::TestP2},
    };
    for (const BadInput &c : cases) {
        SCOPED_TRACE(c.what);
        const Screen &s = Screens[c.screen];
        auto form = s.make(farm.ctx);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // On the price and count screens the fields under test live on AddPage, so that page is
        // opened before the preparation and the typed value.
        if (QString::fromLatin1(s.name) == QStringLiteral("TPigPrice"))
            page(*form, "AddPage");
        if (QString::fromLatin1(s.name) == QStringLiteral("TCheckPig"))
            page(*form, "AddPage");
        c.before(*form);
        // Cleared after the preparation so that only a message answering the bad value can satisfy
        // the check below.
        farm.messages.clear();
        enter(*form, c.field, c.typed);
        EXPECT_EQ(text(*form, c.field), c.after);
        EXPECT_FALSE(farm.messages.shownTexts().isEmpty()) << "no word to the user";
        // The dialog is destroyed before the table is read, so anything its closing would write
        // has already landed when the emptiness check runs.
        form.reset();
        if (!c.file.isEmpty())
            EXPECT_TRUE(rows(farm, c.file, QStringLiteral("*")).isEmpty());
    }
}
