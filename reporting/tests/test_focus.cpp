// Keyboard users see where they are: the report window and its dialogs open with the focus
// on their first field, drawn so that it shows.

#include "reporting/dynarray.h"
#include "reporting/forms/reportunit.h"
#include "reporting/forms/repstatus.h"
#include "reporting/forms/savetofile.h"
#include "reporting/forms/setfont.h"
#include "reporting/forms/setprnrange.h"
#include "reporting/forms/setrepword.h"
#include "core/scriptedmessages.h"
#include "testsupport/screenwalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Each entry pairs a name with a factory, so every form is built fresh inside the focus walk
// rather than up front.
TEST(ReportFocus, TheReportWindowAndItsDialogsOpenOnTheirFirstFieldWithTheFocusInSight)
{
    // Kept alive for the whole walk, so any message a form shows while it is built or shown goes
    // through the scripted scope.
    core::ScriptedMessageScope messages;
    testsupport::TempFolder folder;
    // The print-range dialog is handed these three page flags. The factory captures them by
    // reference, so they must outlive the walk.
    reporting::TDynArray pages(3);
    const std::vector<testsupport::FocusForm> forms = {
        {"TReportUnit", [] { return std::make_unique<reporting::TReportUnit>(); }},
        {"TfmRepStatus", [] { return std::make_unique<reporting::TfmRepStatus>(); }},
        {"TfmSetFont", [] { return std::make_unique<reporting::TfmSetFont>(); }},
        {"TfmSetPrnRange", [&] { return std::make_unique<reporting::TfmSetPrnRange>(pages, 3); }},
        {"TSetRepWord", [] { return std::make_unique<reporting::TSetRepWord>(); }},
        {"TfmSaveToFile",
         [&] {
             // Both file paths point into the temporary folder, which also has to outlive the walk
             // because it is captured by reference.
             return std::make_unique<reporting::TfmSaveToFile>(
                 folder.file(QStringLiteral("R.TXT")), folder.file(QStringLiteral("R.INI")), 1);
         }},
    };
    // An empty list means every form passed. Otherwise the texts, one per line, become the failure
    // message.
    const QStringList problems = testsupport::CheckFocusOfForms(forms);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
