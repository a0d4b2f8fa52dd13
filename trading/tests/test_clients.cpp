// The register of trading partners: an organisation name already there in any letter case
// is refused, also when another workstation saved it after this one read the register;
// texts are kept to their field lengths; by keyboard the screen saves, refuses a double,
// finds by a typed key without filtering on it, prints without a printer, and moves a deleted
// partner back to the entry page; both pages fit the smallest screen in Thai.
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "testsupport/pdftarget.h"
#include "testsupport/screenwalk.h"
#include "trading/clients.h"
#include "trading/forms/clientsform.h"
#include "trading/tests/pigscreenkit.h"
#include "trading/tests/workstation.h"

#include <QDir>
#include <QRadioButton>

using namespace pigtest;
using namespace trading;
namespace fld = farmtables::fld;
namespace File = farmtables::File;
using tradingtest::argsOf;
using tradingtest::contextFrom;

namespace {

farmtables::TClientRec partner(const QString &name, qint16 type = 1)
{
    farmtables::TClientRec r;
    r.AgencyName = name;
    r.ClientType = type;
    return r;
}

QList<QVariantList> partners(const stocktest::StockFarm &farm)
{
    return rows(farm, File::Clients,
                QStringLiteral("%1, %2, %3").arg(fld::AgencyName, fld::ZipCode, fld::ClientType));
}

} // namespace

TELLORN_CHILD(client_save)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = contextFrom(args);
    trading::TTradeData data(ctx);
    data.OpenClientsFiles();
    farmtables::TClientRec r = partner(args.value(5));
    testsupport::tellParent(SaveClient(data, r) > 0 ? "saved" : "refused");
    return 0;
}

TEST(Clients, AnAgencyNameInAnyLetterCaseIsRefused)
{
    stocktest::StockFarm farm;
    trading::TTradeData data(farm.ctx);
    ASSERT_TRUE(data.OpenClientsFiles());
    farmtables::TClientRec first = partner(QStringLiteral("Siam Feed"));
    ASSERT_GT(SaveClient(data, first), 0);

    struct Case {
        QString name;
        bool saved;
    };
    const Case cases[] = {
        {QStringLiteral("SIAM FEED"), false},   {QStringLiteral("siam feed"), false},
        {QStringLiteral(" Siam Feed "), false}, {QStringLiteral("Siam Feeds"), true},
        {QStringLiteral("ฟาร์มสุกรไทย"), true},   {QStringLiteral("ฟาร์มสุกรไทย"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        farm.messages.clear();
        farmtables::TClientRec r = partner(c.name);
        EXPECT_EQ(SaveClient(data, r) > 0, c.saved);
        EXPECT_EQ(farm.messages.shownTexts(),
                  c.saved ? QStringList() : QStringList{DuplicateAgencyMessage()});
    }
    EXPECT_EQ(partners(farm).size(), 3);

    // Saved on another workstation after this one read the register: still refused here,
    // and the other refuses this one's name the same way.
    {
        testsupport::ChildProcess other(QStringLiteral("client_save"),
                                        argsOf(farm, {QStringLiteral("Nong Pho Trading")}));
        EXPECT_EQ(other.readLine(), QStringLiteral("saved"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    farmtables::TClientRec mine = partner(QStringLiteral("NONG PHO TRADING"));
    EXPECT_EQ(SaveClient(data, mine), -1);
    {
        testsupport::ChildProcess other(QStringLiteral("client_save"),
                                        argsOf(farm, {QStringLiteral("siam FEED")}));
        EXPECT_EQ(other.readLine(), QStringLiteral("refused"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    EXPECT_EQ(partners(farm).size(), 4);

    // A partner deleted elsewhere is not deleted here again.
    farmtables::TClientRec gone;
    const int key = first.RefNo;
    ASSERT_TRUE(DeleteClient(data, key, gone));
    EXPECT_EQ(gone.AgencyName, QStringLiteral("Siam Feed"));
    farm.messages.clear();
    EXPECT_FALSE(DeleteClient(data, key, gone));
    EXPECT_EQ(farm.messages.shownTexts().size(), 1);
    EXPECT_EQ(partners(farm).size(), 3);
    data.CloseClientsFiles();
}

namespace {

void openPage(QWidget &form, const char *name)
{
    page(form, name);
    QCoreApplication::processEvents();
}

} // namespace

TEST(Clients, ScreenByKeyboard)
{
    stocktest::StockFarm farm;
    trading::TClients form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Nothing to save without an organisation name.
    enter(form, "ContactNameEd", QStringLiteral("สมชาย"));
    EXPECT_FALSE(enabled(form, "Save"));

    // A postcode longer than its field is kept to 7; the type chosen is saved.
    enter(form, "AgencyNameEd", QStringLiteral("CP Feed"));
    enter(form, "ZipCodeEd", QStringLiteral("1012034567"));
    EXPECT_EQ(text(form, "ZipCodeEd"), QStringLiteral("1012034"));
    child<QRadioButton>(form, "ClientType3")->setFocus();
    QTest::keyClick(child(form, "ClientType3"), Qt::Key_Space);
    ASSERT_TRUE(enabled(form, "Save"));
    press(form, "Save");
    auto saved = partners(farm);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toString(), QStringLiteral("CP Feed"));
    EXPECT_EQ(saved[0][1].toString(), QStringLiteral("1012034"));
    EXPECT_EQ(saved[0][2].toInt(), 3);
    EXPECT_EQ(text(form, "AgencyNameEd"), QString());
    EXPECT_FALSE(enabled(form, "Save"));

    // The same name in other letters: told, nothing stored, the entry stays for a change.
    enter(form, "AgencyNameEd", QStringLiteral("cp FEED"));
    press(form, "Save");
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{DuplicateAgencyMessage()});
    EXPECT_EQ(partners(farm).size(), 1);
    EXPECT_EQ(text(form, "AgencyNameEd"), QStringLiteral("cp FEED"));
    enter(form, "AgencyNameEd", QStringLiteral("Betagro"));
    enter(form, "TelephoneEd", QStringLiteral("02-555"));
    press(form, "Save");
    EXPECT_EQ(partners(farm).size(), 2);

    // Browse: a typed key with a quote only moves to the nearest partner.
    openPage(form, "DelPage");
    EXPECT_TRUE(enabled(form, "Delete"));
    enter(form, "DelTelephone", QStringLiteral("0' or '1'='1"));
    enter(form, "DelAgencyName", QStringLiteral("cp"));
    auto *grid = child<QTableView>(form, "DelGrid");
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // Printed without a printer: the register's six columns.
    testsupport::TempFolder out;
    EXPECT_EQ(testsupport::PrintTableToPdf(out.file(QStringLiteral("clients.pdf")),
                                           [&] { press(form, "Print"); }),
              6);
    EXPECT_TRUE(QFile::exists(out.file(QStringLiteral("clients.pdf"))));

    // Delete moves the partner back to the entry page; saved again, it gets a new number.
    db::Query q(farm.farmFolder());
    const int oldRef = q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                       .arg(fld::RefNo, File::Clients, fld::AgencyName),
                                   {QStringLiteral("CP Feed")})
                           .value(0)
                           .value(0)
                           .toInt();
    farm.messages.clear();
    press(form, "Delete");
    EXPECT_EQ(farm.messages.shownTexts().size(), 1);
    EXPECT_EQ(partners(farm).size(), 1);
    openPage(form, "AddPage");
    EXPECT_EQ(text(form, "AgencyNameEd"), QStringLiteral("CP Feed"));
    EXPECT_TRUE(child<QRadioButton>(form, "ClientType3")->isChecked());
    press(form, "Save");
    const auto again = q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                       .arg(fld::RefNo, File::Clients, fld::AgencyName),
                                   {QStringLiteral("CP Feed")});
    ASSERT_EQ(again.size(), 1);
    EXPECT_GT(again[0][0].toInt(), oldRef);
}

TEST(Clients, EveryPageFitsTheSmallestScreenInThai)
{
    stocktest::StockFarm farm;
    trading::TClients form(farm.ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const char *name : {"AddPage", "DelPage"}) {
        openPage(form, name);
        const QString shot = QStringLiteral("TClients_") + QString::fromLatin1(name);
        EXPECT_EQ(testsupport::CheckScreen(form, shot), QStringList());
        EXPECT_TRUE(testsupport::SaveScreenshot(form, shot));
    }
    EXPECT_EQ(farm.messages.shownTexts(), QStringList());
}
