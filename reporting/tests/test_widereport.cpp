// A column report wider than the paper: every column reaches the PDF, on sheets across in
// the order the column view shows them, each page's sheets before the next page's.
#include "reporting/forms/reportunit.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"

#include "core/scriptedmessages.h"
#include "viewfixture.h"

#include <QDialog>

#include <gtest/gtest.h>

using namespace reporting;

namespace {

const QStringList Months = {"ม.ค.", "ก.พ.", "มี.ค.", "เม.ย.", "พ.ค.", "มิ.ย.", "ก.ค.",
                            "ส.ค.", "ก.ย.", "ต.ค.", "พ.ย.", "ธ.ค.", "รวมทั้งปี"};

// Two pages of a year by month: a title column of 20 and 13 columns of 14.
void writeWideReport(const QString &stem)
{
    ReportTextFile file(stem + QStringLiteral(".txt"));
    int counter = 1;
    for (int page = 1; page <= 2; ++page) {
        file.Write((page == 1 ? QStringLiteral("หน้าแรก") : QStringLiteral("หน้าหลัง")) +
                   QLatin1Char('|') + Months.join(QLatin1Char('|')) + QLatin1Char('|'));
        WriteReportLine(file, counter);
        QString values = QStringLiteral("ลูกเกิดมีชีวิต|");
        for (int m = 0; m < Months.size(); ++m)
            values += QString::number(100 * page + m) + QLatin1Char('|');
        file.Write(values);
        WriteReportLine(file, counter);
        if (page == 1)
            NewReportPage(file, counter);
    }
    EndReportFile(file);
    file.Close();

    TRepIniFile ini;
    ini.SetIniFileName(stem + QStringLiteral(".ini"));
    ini.SetHeaderRows(1);
    ini.SetCenterHeader({QStringLiteral("รายงานรายเดือน")});
    ini.SetColCount(1 + int(Months.size()));
    QString format = QStringLiteral("<20");
    for (int m = 0; m < Months.size(); ++m)
        format += QStringLiteral("|>14");
    ini.SetColFormat(format);
    ini.SetDefAlignment(QLatin1Char('<'));
    ini.WriteIni();
}

} // namespace

TEST(WideColumnReport, EveryColumnHeadingReachesThePdfInViewOrder)
{
    testsupport::TempFolder folder;
    core::ScriptedMessageScope messages;
    const QString stem = folder.file(QStringLiteral("wide"));
    writeWideReport(stem);
    const QString pdf = folder.file(QStringLiteral("wide.pdf"));
    viewfixture::PdfWithoutPrinter noPrinter(pdf);
    messages.queueAnswer(core::Answer::Yes);
    QDialog owner;
    ASSERT_TRUE(PrintColReportFile(&owner, stem + QStringLiteral(".txt"), stem + QStringLiteral(".ini")));
    const QStringList sheets = viewfixture::pdfPages(pdf);
    ASSERT_GT(sheets.size(), 2) << "a report this wide needs sheets across";

    for (const QString &pageTitle : {QStringLiteral("หน้าแรก"), QStringLiteral("หน้าหลัง")}) {
        SCOPED_TRACE(pageTitle.toStdString());
        QString text;
        for (const QString &sheet : sheets)
            if (sheet.contains(pageTitle))
                text += sheet;
        ASSERT_FALSE(text.isEmpty());
        qsizetype at = 0;
        for (const QString &month : Months) {
            const qsizetype found = text.indexOf(month, at);
            EXPECT_GE(found, 0) << month.toStdString() << " missing or out of order";
            if (found >= 0)
                at = found + month.size();
        }
    }
    // The first page's sheets all come before the second page's.
    int lastFirst = -1;
    int firstSecond = int(sheets.size());
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].contains(QStringLiteral("หน้าแรก")))
            lastFirst = i;
        if (sheets[i].contains(QStringLiteral("หน้าหลัง")))
            firstSecond = qMin(firstSecond, i);
    }
    EXPECT_LT(lastFirst, firstSecond);
    // Every value too: the last month and the year's total of each page.
    const QString all = sheets.join(QChar(12));
    for (const char *value : {"111", "112", "211", "212"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(value))) << value;
}
