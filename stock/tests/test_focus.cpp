// Keyboard users see where they are: every stock screen opens with the focus on its first
// field, drawn so that it shows.

#include "core/scriptedmessages.h"
#include "stock/dietmix.h"
#include "stock/forms/changemixbody.h"
#include "stock/forms/checkform.h"
#include "stock/forms/makediet.h"
#include "stock/forms/makename.h"
#include "stock/forms/movementform.h"
#include "stock/forms/showmix.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/screenwalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace stock;

// The forms are handed over as name and factory pairs, so the checker decides when each one is
// built; every failure comes back as one text line, and all of them are printed together.
TEST(StockFocus, EveryStockScreenOpensOnItsFirstFieldWithTheFocusInSight)
{
    core::ScriptedMessageScope messages;
    // The factories capture the farm by reference, so it must stay alive until the check below has
    // built every form.
    stocktest::StockFarm farm;
    const std::vector<testsupport::FocusForm> forms = {
        {"TReturn", [&] { return std::make_unique<TReturn>(farm.ctx); }},
        {"TTran", [&] { return std::make_unique<TTran>(farm.ctx); }},
        {"TLost", [&] { return std::make_unique<TLost>(farm.ctx); }},
        {"TMakeName", [&] { return std::make_unique<TMakeName>(farm.ctx); }},
        {"TMakeDiet", [&] { return std::make_unique<TMakeDiet>(farm.ctx); }},
        {"TCheck", [&] { return std::make_unique<TCheck>(farm.ctx); }},
        {"TChangeMixBody",
         [] {
             // This dialog and the one below are built from one sample ingredient rather than the
             // farm context, so their factories capture nothing.
             return std::make_unique<TChangeMixBody>(
                 IngredientRecord{QStringLiteral("ข้าวโพด"), 100, 8, 800});
         }},
        {"TShowMix",
         [] {
             return std::make_unique<TShowMix>(
                 QList<MixLine>{{1, QStringLiteral("ข้าวโพด"), 100, 800, 50, 800}});
         }},
    };
    // An empty list means every form passed; otherwise the lines are joined with newlines into the
    // failure message.
    const QStringList problems = testsupport::CheckFocusOfForms(forms);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
