// The report window on large reports: a column report and a text report of 100,000 lines
// each are opened in the window (first page painted) and scrolled to their end, with the
// time of each step and the memory the process took. Prints figures; never a test.
#include "bench/measure.h"
#include "core/forms/maincommands.h"
#include "reporting/forms/dispcol.h"
#include "reporting/forms/disptext.h"
#include "reporting/forms/repgrid.h"
#include "reporting/forms/reportunit.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 100,000 lines at 36 a page: 2,777 full pages and a last one of 28 lines.
constexpr int Lines = 100'000;
constexpr int LinesPerPage = 36;

void writeReport(const QString &stem, bool columns)
{
    // The report text and its ini are written side by side under stem; column lines separate six
    // fields with |, text lines give each field a width and alignment prefix.
    reporting::ReportTextFile file(stem + QStringLiteral(".txt"));
    int counter = 1;
    for (int i = 1; i <= Lines; ++i) {
        if (columns)
            file.Write(QStringLiteral("แม่สุกรเบอร์ %1|%2|$$%3|@@%4|ปกติ|--|")
                           .arg(i)
                           .arg(i % 97)
                           .arg(i % 13)
                           .arg(i * 1.5));
        else
            file.Write(QStringLiteral("20<แม่สุกรเบอร์ %1|10>%2|10>%3|10>%4|8^ปกติ|")
                           .arg(i)
                           .arg(i % 97)
                           .arg(i % 13)
                           .arg(i * 1.5));
        reporting::WriteReportLine(file, counter);
        // A page break follows every 36th line except the last, so a line count that is a multiple
        // of 36 does not end on an empty page.
        if (i % LinesPerPage == 0 && i < Lines)
            reporting::NewReportPage(file, counter);
    }
    reporting::EndReportFile(file);
    file.Close();
    reporting::TRepIniFile ini;
    ini.SetIniFileName(stem + QStringLiteral(".ini"));
    ini.SetHeaderRows(2);
    ini.SetLeftHeader({QStringLiteral("ฟาร์มทดสอบ"), QStringLiteral("ยูนิต ก")});
    ini.SetCenterHeader({QStringLiteral("รายงานขนาดใหญ่"), QString()});
    if (columns) {
        // Six column formats, one for each field of a column line.
        ini.SetColCount(6);
        ini.SetColFormat(QStringLiteral("<20|>8|>8|>10|^8|<10"));
    } else {
        // 58 characters is the sum of the text widths 20 + 10 + 10 + 10 + 8.
        ini.SetCharCount(58);
    }
    ini.WriteIni();
}

void pressEnd(QWidget *target, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, modifiers);
    QApplication::sendEvent(target, &press);
}

// Opens the report in the window, paints it, goes to its end and paints again.
void measure(const QString &stem, bool columns)
{
    // The timer starts before the report is shown and the runner's callback reads it after the
    // first grab, so the open time covers loading the file and painting the first page; memory
    // compares resident size before and after, with the window still alive.
    const long rssBefore = bench::currentRssKb();
    QElapsedTimer timer;
    qint64 openMs = 0;
    qint64 endMs = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &unit = static_cast<reporting::TReportUnit &>(dialog);
        dialog.resize(1024, 740);
        dialog.show();
        dialog.grab(); // the first page, painted
        openMs = timer.elapsed();
        timer.restart();
        // The column view takes Ctrl+End as a key event sent to its grid; the text view is driven
        // through KeyDown with End.
        if (columns)
            pressEnd(unit.ColView()->Grid(), Qt::ControlModifier);
        else
            unit.TextView()->KeyDown(Qt::Key_End, Qt::NoModifier);
        // Grabbing again paints the last page before the time to the end is read.
        dialog.grab();
        endMs = timer.elapsed();
        unit.CloseFormClick();
        return 2;
    });
    reporting::TReportUnit window;
    timer.start();
    if (columns)
        window.ShowColReport(stem + QStringLiteral(".txt"), stem + QStringLiteral(".ini"));
    else
        window.ShowTextReport(stem + QStringLiteral(".txt"), stem + QStringLiteral(".ini"));
    std::printf("%-14s %7d lines: open + first page %5lld ms, to the end %5lld ms, "
                "memory %.1f MB more (peak of the process %.1f MB)\n",
                columns ? "column report" : "text report", Lines, openMs, endMs,
                bench::mb(bench::currentRssKb() - rssBefore), bench::mb(bench::peakRssKb()));
}

} // namespace

int main(int argc, char **argv)
{
    // offscreen is set only when QT_QPA_PLATFORM is unset, so a platform can still be chosen from
    // outside.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString colStem = folder.filePath(QStringLiteral("columns"));
    const QString textStem = folder.filePath(QStringLiteral("text"));
    writeReport(colStem, true);
    writeReport(textStem, false);
    // Both files go through bench::warmFile before either is timed.
    bench::warmFile(colStem + QStringLiteral(".txt"));
    bench::warmFile(textStem + QStringLiteral(".txt"));
    measure(colStem, true);
    measure(textStem, false);
    return 0;
}
