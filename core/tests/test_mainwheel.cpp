/*
 * Checks a hook that turns vertical mouse-wheel turns into arrow-key moves. KeyForDelta maps the
 * sign of a delta to Down or Up. The fixture sends real wheel events to a focused list and watches
 * the current row move, but only while the hook is installed.
 */
#include "core/forms/mainwheel.h"

#include <QApplication>
#include <QListWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace core;

namespace {

// A list with the focus, on row 5 of 10, with the hook on the application.
class WheelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 10; ++i)
            m_list.addItem(QStringLiteral("row %1").arg(i));
        m_list.resize(200, 120);
        m_list.show();
        m_list.activateWindow();
        m_list.setFocus();
        m_list.setCurrentRow(5);
        // The hook goes in last, after the list has focus and a current row, so each test starts
        // on row 5 with the hook active; TearDown takes it out again.
        InstallMouseWheelHook();
    }
    void TearDown() override { RemoveMouseWheelHook(); }

    void turn(QPoint angle)
    {
        const QPointF at(20, 20);
        // The angle delta carries the turn, at 120 per notch in y; the pixel delta stays empty.
        QWheelEvent wheel(at, m_list.viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_list.viewport(), &wheel);
    }

    QListWidget m_list;
};

} // namespace

TEST(MouseWheelToArrowKey, TowardsTheUserIsDownAwayIsUp)
{
    EXPECT_EQ(MouseWheelToArrowKey::KeyForDelta(-120), Qt::Key_Down);
    // Zero falls on the Down side, so only a strictly positive delta gives Up.
    EXPECT_EQ(MouseWheelToArrowKey::KeyForDelta(0), Qt::Key_Down);
    EXPECT_EQ(MouseWheelToArrowKey::KeyForDelta(120), Qt::Key_Up);
}

TEST_F(WheelFixture, EachNotchMovesTheSelectionOneRow)
{
    struct Case {
        QPoint angle;
        int row;
    } cases[] = {
        {{0, -120}, 6},
        {{0, -120}, 7},
        {{0, 120}, 6},
        {{0, 360}, 5},
        // Sideways wheels and phase events without movement leave the row alone.
        {{120, 0}, 5},
        {{0, 0}, 5},
    };
    // One event moves one row whatever its size: from row 6, the three-notch {0, 360} lands on 5,
    // not 3.
    for (const Case &c : cases) {
        turn(c.angle);
        EXPECT_EQ(m_list.currentRow(), c.row) << c.angle.x() << "," << c.angle.y();
    }
}

TEST_F(WheelFixture, WithoutTheHookTheWheelScrollsAsUsual)
{
    // Without the hook the list scrolls as usual, so the current row stays 5 until the hook is
    // back.
    RemoveMouseWheelHook();
    EXPECT_FALSE(MouseWheelHookInstalled());
    turn({0, -120});
    EXPECT_EQ(m_list.currentRow(), 5);
    InstallMouseWheelHook();
    EXPECT_TRUE(MouseWheelHookInstalled());
    turn({0, -120});
    EXPECT_EQ(m_list.currentRow(), 6);
}
