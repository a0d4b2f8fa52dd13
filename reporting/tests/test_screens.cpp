// The report engine's dialogs as a farm office meets them: on a 1,024 x 768 screen, in
// Thai (the walk is testsupport/screenwalk.h).
#include "reporting/exportreport.h"
#include "reporting/forms/savetofile.h"

#include "core/scriptedmessages.h"
#include "testsupport/screenwalk.h"

#include <gtest/gtest.h>

using namespace reporting;

TELLORN_SCREEN(TfmSaveToFile)
{
    return std::make_unique<TfmSaveToFile>(fixture.folder().file(QStringLiteral("r.txt")),
                                           fixture.folder().file(QStringLiteral("r.ini")),
                                           ExportMode::Text);
}

TEST(ReportScreens, TheExportDialogIsUsableOnASmallScreenInThai)
{
    core::ScriptedMessageScope messages;
    const QStringList problems = testsupport::WalkScreens();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
