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

#include <QCoreApplication>
#include <QDialog>

#include <functional>
#include <memory>

using namespace stock;

TEST(StockFocus, EveryStockScreenOpensOnItsFirstFieldWithTheFocusInSight)
{
    core::ScriptedMessageScope messages;
    stocktest::StockFarm farm;
    const struct {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
    } forms[] = {
        {"TReturn", [&] { return std::make_unique<TReturn>(farm.ctx); }},
        {"TTran", [&] { return std::make_unique<TTran>(farm.ctx); }},
        {"TLost", [&] { return std::make_unique<TLost>(farm.ctx); }},
        {"TMakeName", [&] { return std::make_unique<TMakeName>(farm.ctx); }},
        {"TMakeDiet", [&] { return std::make_unique<TMakeDiet>(farm.ctx); }},
        {"TCheck", [&] { return std::make_unique<TCheck>(farm.ctx); }},
        {"TChangeMixBody",
         [] {
             return std::make_unique<TChangeMixBody>(
                 IngredientRecord{QStringLiteral("ข้าวโพด"), 100, 8, 800});
         }},
        {"TShowMix",
         [] {
             return std::make_unique<TShowMix>(
                 QList<MixLine>{{1, QStringLiteral("ข้าวโพด"), 100, 800, 50, 800}});
         }},
    };
    QStringList problems;
    for (const auto &f : forms) {
        std::unique_ptr<QWidget> form = f.make();
        if (auto *dialog = qobject_cast<QDialog *>(form.get()))
            dialog->setModal(false);
        form->show();
        QCoreApplication::processEvents();
        problems << testsupport::CheckFocus(*form, QString::fromLatin1(f.name));
        form->close();
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
