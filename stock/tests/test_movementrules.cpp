// Which unit may take in or give out which product class: the rule table itself, and the
// check the entry forms run on a unit name of the current farm.
#include "stock/invdata.h"
#include "stock/movementrules.h"
#include "stock/tests/stockfixture.h"

#include <gtest/gtest.h>

using namespace stock;

namespace {

constexpr int In = 1;
constexpr int Out = 0;
using V = MovementVerdict;

} // namespace

TEST(MovementRules, UnitTypeByClass)
{
    struct Case {
        int unitType;
        int prodClass;
        int direction;
        V verdict;
    };
    const Case cases[] = {
        // Feed houses take in 603, 607, 608 and 609 only, and give out nothing.
        {60, 603, In, V::Allowed},
        {60, 609, In, V::Allowed},
        {60, 610, In, V::FeedHouseRefused},
        {60, 601, In, V::FeedHouseRefused},
        {60, 603, Out, V::FeedHouseRefused},
        {60, 621, In, V::FeedHouseRefused},
        // The office moves no semen or pigs, but may sell by-products.
        {51, 616, In, V::UnitRefused},
        {51, 623, Out, V::UnitRefused},
        {51, 627, Out, V::Allowed},
        {51, 627, In, V::Allowed},
        // Other classes: any unit but a feed house takes them in, none gives them out.
        {57, 601, In, V::Allowed},
        {57, 601, Out, V::CannotSend},
        {52, 627, Out, V::CannotSend},
        {59, 615, Out, V::CannotSend},
        // A finisher unit gives out 617, 619, 623, 624, 625 and takes in 621, 622.
        {57, 617, Out, V::Allowed},
        {57, 619, Out, V::Allowed},
        {57, 623, Out, V::Allowed},
        {57, 624, Out, V::Allowed},
        {57, 625, Out, V::Allowed},
        {57, 621, Out, V::UnitRefused},
        {57, 621, In, V::Allowed},
        {57, 622, In, V::Allowed},
        {57, 623, In, V::UnitRefused},
        // Sow, boar, parent stock, nursery and gilt rows, one entry each way and a refusal.
        {52, 621, Out, V::Allowed},
        {52, 622, Out, V::UnitRefused},
        {52, 616, In, V::Allowed},
        {53, 616, Out, V::Allowed},
        {53, 619, In, V::Allowed},
        {53, 617, In, V::UnitRefused},
        {54, 622, Out, V::Allowed},
        {54, 624, Out, V::UnitRefused},
        {55, 624, Out, V::Allowed},
        {55, 623, Out, V::UnitRefused},
        {55, 622, In, V::Allowed},
        {56, 622, Out, V::Allowed},
        {56, 621, In, V::Allowed},
        {56, 622, In, V::UnitRefused},
        {58, 617, In, V::Allowed},
        {58, 618, Out, V::UnitRefused},
        // A sale house moves every class of 616 to 625 both ways.
        {59, 616, In, V::Allowed},
        {59, 625, Out, V::Allowed},
        // A type outside 51 to 60 moves no semen or pigs.
        {61, 621, In, V::UnitRefused},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MovementRule(c.unitType, c.prodClass, c.direction), c.verdict)
            << c.unitType << " " << c.prodClass << " " << c.direction;

    // The sale house row is all true, the office row all false.
    for (int cls = 616; cls <= 625; ++cls) {
        EXPECT_TRUE(UnitCanSend(59, cls) && UnitCanReceive(59, cls));
        EXPECT_FALSE(UnitCanSend(51, cls) || UnitCanReceive(51, cls));
    }
}

// The check on a unit name: a refusal empties the name and the number and says why; a name
// that is not a unit of the current farm in use changes nothing.
TEST(MovementRules, UnitNameOfTheCurrentFarm)
{
    stocktest::StockFarm farm;
    const int otherHerd = farm.addFarm(QStringLiteral("OTHER"), QStringLiteral("ONUR"));
    ASSERT_GT(otherHerd, 0);
    TInvData data(farm.ctx);
    ASSERT_TRUE(data.OpenTransacFile());

    struct Case {
        QString name;
        int direction;
        int prodClass;
        bool kept;
        QString message;
    };
    const Case cases[] = {
        {stocktest::Finisher, In, 601, true, {}},
        {QStringLiteral("fin"), In, 601, true, {}}, // letter case ignored
        {stocktest::Finisher, Out, 601, false, QStringLiteral("FIN ไม่น่าจะส่งผลผลิตลักษณะนี้ได้")},
        {stocktest::FeedHouse, In, 610, false,
         QStringLiteral("ชนิดปัจจัยการผลิต ไม่สมเหตุผลสำหรับโรงอาหารครับ !")},
        {stocktest::Nursery, Out, 623, false, QStringLiteral("ชนิดของยูนิตและสินค้า ไม่สมเหตุผลครับ !")},
        // Units of another farm, or of none, are not this farm's.
        {QStringLiteral("ONUR"), Out, 601, true, {}},
        {QStringLiteral("NOSUCH"), Out, 601, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        farm.messages.clear();
        QString name = c.name;
        int number = -5;
        data.TestUnitProductCompat(name, number, c.direction, c.prodClass);
        EXPECT_EQ(farm.messages.shownTexts(),
                  c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(farm.messages.beeps(), c.message.isEmpty()
                                             ? std::vector<core::Beep>{}
                                             : std::vector<core::Beep>{core::Beep::Error});
        if (c.kept) {
            EXPECT_EQ(name, c.name);
            const int expected = farm.unit(c.name.toUpper());
            EXPECT_EQ(number, expected < 0 ? -5 : expected);
        } else {
            EXPECT_TRUE(name.isEmpty());
            EXPECT_EQ(number, 0);
        }
    }
}
