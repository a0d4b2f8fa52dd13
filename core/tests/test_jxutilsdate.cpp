/*
 * Tests ValidateDateEdit. It reads a line edit's text as a date, completes partial input from the
 * current date and checks the result against a minimum and a maximum. A good date is shown again
 * in short form; a refused one leaves the typed text, shows one message and beeps.
 */
#include "core/forms/jxutilsdate.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"

#include "datefixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using core::Beep;
using core::MessageKind;
using core::ScriptedMessageScope;

namespace {

using testfixture::d;

} // namespace

TEST(JxUtilsDate, ValidateDateEdit)
{
    const double min = d(2020, 1, 1);
    const double max = d(2030, 12, 31);
    const double feb2 = d(2024, 2, 2);
    enum class Box { None, Error, Range };
    // date is the accepted date, passed in and out; work gets whatever was parsed, even when the
    // date is refused.
    struct Case {
        const char *name;
        const char *typed;
        bool result;
        double date;       // afterwards
        double work;       // afterwards
        const char *shown; // the edit's text afterwards
        Box box;
    };
    // "9" is completed with February 2024 from date. "5/1/10" reads as year 2510 = 1967, below the
    // 2020 minimum, so it gets a range warning. "32/1/67" fails to parse, and work becomes
    // ZqDate::ParseFailed.
    const Case cases[] = {
        {"accepted", "5/1/67", true, d(2024, 1, 5), d(2024, 1, 5), "5 มค. 67", Box::None},
        {"completed from the date", "9", true, d(2024, 2, 9), d(2024, 2, 9), "9 กพ. 67", Box::None},
        {"empty shows the date", "", false, feb2, feb2, "2 กพ. 67", Box::None},
        {"parse error keeps the text", "32/1/67", false, feb2, ZqDate::ParseFailed, "32/1/67",
         Box::Error},
        {"out of range keeps the text", "5/1/10", false, feb2, d(1967, 1, 5), "5/1/10", Box::Range},
    };
    for (const Case &c : cases) {
        // A fresh scope for each case, so messages and beeps never add up across cases.
        ScriptedMessageScope messages;
        QLineEdit edit;
        edit.setText(QString::fromUtf8(c.typed));
        double date = feb2;
        double work = 0;
        EXPECT_EQ(jxUtils::ValidateDateEdit(&edit, date, work, min, max), c.result) << c.name;
        EXPECT_EQ(date, c.date) << c.name;
        EXPECT_EQ(work, c.work) << c.name;
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.name;
        if (c.box == Box::None) {
            // No events at all means no message and no beep.
            EXPECT_TRUE(messages.events().empty()) << c.name;
        } else {
            ASSERT_EQ(messages.shown().size(), 1u) << c.name;
            EXPECT_EQ(messages.shown()[0].kind,
                      c.box == Box::Error ? MessageKind::Error : MessageKind::Warning);
            if (c.box == Box::Range) {
                EXPECT_EQ(messages.shown()[0].text, QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !"));
            }
            EXPECT_EQ(messages.beeps(), std::vector<Beep>{Beep::Default});
        }
    }
}
