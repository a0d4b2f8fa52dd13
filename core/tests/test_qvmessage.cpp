/*
 * Checks that ShowMessage shows the wait box modeless, titled by its first argument with the
 * second in the word-wrapped label, and that CloseMessage hides it again.
 */
#include "core/forms/qvmessage.h"

#include <QLabel>

#include <gtest/gtest.h>

using core::TQvBox;

namespace {

TEST(TQvBoxForm, ShowsModelessWithCaptionAndTextThenHides)
{
    TQvBox box;
    ASSERT_NE(box.findChild<QLabel *>(QStringLiteral("QvImage")), nullptr);
    auto *label = box.findChild<QLabel *>(QStringLiteral("QvLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());

    box.ShowMessage(QStringLiteral("กรุณารอสักครู่..."), QStringLiteral("กำลังสร้างแฟ้ม"));
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.isModal());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("กรุณารอสักครู่..."));
    EXPECT_EQ(label->text(), QStringLiteral("กำลังสร้างแฟ้ม"));
    // The size is checked exactly, at 427 by 102 pixels.
    EXPECT_EQ(box.size(), QSize(427, 102));

    box.CloseMessage();
    EXPECT_FALSE(box.isVisible());
}

} // namespace
