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

#include <QCoreApplication>
#include <QDialog>

#include <functional>
#include <memory>

TEST(ReportFocus, TheReportWindowAndItsDialogsOpenOnTheirFirstFieldWithTheFocusInSight)
{
    core::ScriptedMessageScope messages;
    testsupport::TempFolder folder;
    reporting::TDynArray pages(3);
    const struct {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
    } forms[] = {
        {"TReportUnit", [] { return std::make_unique<reporting::TReportUnit>(); }},
        {"TfmRepStatus", [] { return std::make_unique<reporting::TfmRepStatus>(); }},
        {"TfmSetFont", [] { return std::make_unique<reporting::TfmSetFont>(); }},
        {"TfmSetPrnRange",
         [&] { return std::make_unique<reporting::TfmSetPrnRange>(pages, 3); }},
        {"TSetRepWord", [] { return std::make_unique<reporting::TSetRepWord>(); }},
        {"TfmSaveToFile",
         [&] {
             return std::make_unique<reporting::TfmSaveToFile>(folder.file(QStringLiteral("R.TXT")),
                                                               folder.file(QStringLiteral("R.INI")),
                                                               1);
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
