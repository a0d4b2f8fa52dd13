/*
 * Tests that SetControlsEnabled sets the enabled state on each listed widget and on every widget
 * under it at any depth, leaves unlisted widgets alone and passes over a null entry.
 */
#include "core/forms/jxutilscontrols.h"

#include "testsupport/testsupport.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(SetControlsEnabled, ReachesControlsAtAnyDepth)
{
    QWidget form;
    auto *group = new QGroupBox(&form);
    auto *edit = new QLineEdit(group);
    auto *panel = new QFrame(group);
    auto *inner = new QPushButton(panel);
    auto *outside = new QLineEdit(&form);

    jxUtils::SetControlsEnabled({group}, false);
    for (QWidget *w : {static_cast<QWidget *>(group), static_cast<QWidget *>(edit),
                       static_cast<QWidget *>(panel), static_cast<QWidget *>(inner)}) {
        EXPECT_FALSE(w->isEnabled());
        EXPECT_TRUE(w->testAttribute(Qt::WA_Disabled)) << "set on the control itself";
    }
    EXPECT_TRUE(outside->isEnabled());

    // Each nested child was disabled on its own, so enabling the group must also clear the flag on
    // the inner button and the edit.
    jxUtils::SetControlsEnabled({group, outside}, true);
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
    jxUtils::SetControlsEnabled({outside, nullptr}, false);
    EXPECT_FALSE(outside->isEnabled());
    // The group was not listed this time, so it stays enabled.
    EXPECT_TRUE(group->isEnabled());
}

} // namespace
