// The stock card's work tables are the workstation's own: while another program of the
// workstation holds them for its run, a run of the stock card ends in the report's error box
// and leaves the other's rows alone; once the other is done, the run goes through.
#include "cashreports/forms/menuform.h"
#include "cashreports/forms/stockcardform.h"
#include "cashreports/stockcardwriter.h"
#include "core/forms/maincommands.h"
#include "core/forms/uprn.h"
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "menufixture.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
#include "sowreports/tests/fakeoutput.h"
#include "cashreports/reportdata.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/printers.h"

#include <QDialog>

#include <gtest/gtest.h>

using namespace cashreports;

namespace {

namespace fld = farmtables::fld;
using farmtables::File::StockCardBody;
using farmtables::File::StockCardHead;

// The other program's run: its own rows in both work tables, held until the test is done.
// Asked "rows", it answers how many rows each table holds and the product of the head row.
TELLORN_CHILD(stockcardholder)
{
    core::GlobalContext ctx = stocktest::childContext(args, 45000, 1);
    cashreports::TReportData data(ctx);
    if (!data.OpenStockCardFile()) {
        testsupport::tellParent(QStringLiteral("failed"));
        return 1;
    }
    db::Table &head = data.StockCardHeadTB();
    db::Table &body = data.StockCardBodyTB();
    head.append();
    head.fieldByName(fld::ProdCode).setAsInteger(777);
    head.fieldByName(fld::ProdName).setAsString(QStringLiteral("ของอีกโปรแกรม"));
    head.post();
    for (const int event : {StockCardOpening, 11}) {
        body.append();
        body.fieldByName(fld::ProdCode).setAsInteger(777);
        body.fieldByName(fld::Event).setAsInteger(event);
        body.post();
    }
    testsupport::tellParent(QStringLiteral("held"));
    while (testsupport::readFromParent() == QLatin1String("rows")) {
        head.first();
        testsupport::tellParent(QStringLiteral("%1 %2 %3")
                                    .arg(head.recordCount())
                                    .arg(body.recordCount())
                                    .arg(head.fieldByName(fld::ProdCode).asInteger()));
    }
    data.CloseStockCardFile();
    return 0;
}

int workRows(const QString &privateDir, const QString &table)
{
    db::Query q(privateDir);
    return q.selectAll(QStringLiteral("select count(*) from {%1}").arg(table))
        .value(0)
        .value(0)
        .toInt();
}

TEST(StockCardWorkTables, OneRunAtATimeOnTheWorkstation)
{
    testsupport::TestPrinters printers; // none
    uPrn::ScopedPrinterSystem printerScope{printers};
    cashtest::MenuFixture f;
    sowtest::FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    const int herd = f.addFarm(QStringLiteral("PIGS"));
    const QString farm = f.farmFolder(QStringLiteral("PIGS"));
    // One input with its stock record, so that a run has a card to print.
    const int corn = stocktest::appendRow(farm, farmtables::File::Product,
                                          {{fld::ProdName, QStringLiteral("ข้าวโพด")},
                                           {fld::ProdClass, 601},
                                           {fld::StdUnit, 1},
                                           {fld::Deleted, 1}});
    stocktest::appendRow(farm, farmtables::File::Inventor,
                         {{fld::ProdCode, corn},
                          {fld::Date, f.ctx.today - 400},
                          {fld::TotalStdUnit, 100.0},
                          {fld::TotalValue, 800.0}});
    const double today = core::globalContext().today;
    core::globalContext().today = f.ctx.today; // the option edits check dates against it
    TjxCashReport menu(nullptr, f.ctx);
    menu.bbOpenClick();
    reporting::ReportOptions options;
    options[reporting::OptionSlot::Row(2)] = QStringLiteral("PIGS");
    menu.RepData()->SaveReportParam(StockCardReportId, options);
    f.messages.clear();

    testsupport::ChildProcess other(
        QStringLiteral("stockcardholder"),
        {f.ctx.programpath, f.siteFolder(), farm, f.ctx.zqPrivateDir, QString::number(herd)});
    ASSERT_EQ(other.readLine(), QStringLiteral("held"));
    int shown = 0;
    core::MainCommands::ScopedModalRunner modal([&](QDialog &dialog) {
        auto &form = dynamic_cast<TStockCard &>(dialog);
        ++shown;
        if (shown == 1) {
            form.RunButtonClick();
            EXPECT_EQ(f.messages.shownTexts().size(), 1);
            EXPECT_TRUE(f.messages.shownTexts().value(0).startsWith(reporting::RunErrorText));
            EXPECT_TRUE(output.shown.empty());
            other.writeLine(QStringLiteral("rows"));
            EXPECT_EQ(other.readLine(), QStringLiteral("1 2 777")); // the other's rows as left
            return int(QDialog::Rejected);
        }
        if (shown == 2) {
            other.writeLine(QStringLiteral("done"));
            EXPECT_EQ(other.waitForExit(), 0);
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            form.RunButtonClick();
            return int(QDialog::Rejected);
        }
        form.done(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    RunStockCardReport(1, f.ctx);
    EXPECT_EQ(shown, 3);
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_EQ(output.shown[0].reportId, StockCardReportId);
    EXPECT_TRUE(testsupport::readBytes(output.shown[0].textFile).contains("ข้าวโพด"));
    // The run emptied the other's leftovers with its own rows.
    EXPECT_EQ(workRows(f.ctx.zqPrivateDir, StockCardHead), 0);
    EXPECT_EQ(workRows(f.ctx.zqPrivateDir, StockCardBody), 0);
    if (menu.ReportSystemOpen())
        menu.bbCloseClick();
    core::globalContext().today = today;
}

} // namespace
