// The pig in/out screen by keyboard: the fields of each unit type, the weight by "*", the
// save rule with its date, and a deleted event handed back for correction.
#include "core/zqdate.h"
#include "farmtables/farmtables.h"
#include "testsupport/screenwalk.h"
#include "trading/forms/runpigform.h"
#include "trading/tests/pigscreenkit.h"

using namespace pigtest;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

TEST(RunPigForm, FinisherDeathsWithWeightByHeadCount)
{
    stocktest::StockFarm farm;
    trading::TRunPig form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(testsupport::CheckScreen(form, QStringLiteral("TRunPig")), QStringList());

    enter(form, "UnitNameDBCB", QStringLiteral("fi")); // completed to FIN
    EXPECT_EQ(text(form, "UnitNameDBCB"), stocktest::Finisher);
    EXPECT_TRUE(enabled(form, "FinisherOutEd"));
    EXPECT_TRUE(enabled(form, "TotalWeightEd"));
    EXPECT_FALSE(enabled(form, "SowOutEd"));
    enter(form, "FinisherOutEd", QStringLiteral("12"));
    enter(form, "TotalWeightEd", QStringLiteral("95*"));
    EXPECT_EQ(text(form, "TotalWeightEd"), QStringLiteral("1140.00"));
    // No date yet: nothing to save (an event at no date would never be counted).
    EXPECT_FALSE(enabled(form, "AddSave"));
    enter(form, "DateEd", QString());
    EXPECT_EQ(text(form, "DateEd"), ZqDate::ThaiDateText(1, farm.ctx.today));
    ASSERT_TRUE(enabled(form, "AddSave"));
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TRunPig_AddPage")));
    press(form, "AddSave");

    const auto saved = rows(farm, File::RunPigInv,
                            fld::UnitNumber + "," + fld::Date + "," + fld::FinisherOut + "," +
                                fld::TotalWeight);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toInt(), farm.unit(stocktest::Finisher));
    EXPECT_DOUBLE_EQ(saved[0][1].toDouble(), farm.ctx.today);
    EXPECT_EQ(saved[0][2].toInt(), 12);
    EXPECT_DOUBLE_EQ(saved[0][3].toDouble(), 1140);
    EXPECT_FALSE(enabled(form, "AddSave"));

    // Deleted on the browse page, the event comes back to the entry page to be corrected.
    page(form, "DelPage");
    ASSERT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("TRunPig_DelPage")));
    ASSERT_TRUE(enabled(form, "DelDelete"));
    press(form, "DelDelete");
    EXPECT_TRUE(rows(farm, File::RunPigInv, fld::PigInvNo).isEmpty());
    EXPECT_TRUE(farm.messages.shownTexts().last().startsWith(QStringLiteral("ข้อมูลที่ถูกลบ")));
    EXPECT_FALSE(enabled(form, "DelDelete"));
    page(form, "AddPage");
    EXPECT_EQ(text(form, "UnitNameDBCB"), stocktest::Finisher);
    EXPECT_EQ(text(form, "FinisherOutEd"), QStringLiteral("12"));
    EXPECT_TRUE(enabled(form, "AddSave"));
}
