/*
 * Builds a fresh program folder for each test in a temporary directory. The template tables are
 * copied in, the report templates written and the site list made, and then farms and a second site
 * are added through the same farm data and farm editor code the program uses. Herd numbers are
 * kept by "site/farm", so writeLogIni can put the matching HerdRef into the workstation's log
 * file. Messages raised during setup are cleared at the end.
 */
#include "menufixture.h"

#include "farmdata/farmdata.h"
#include "farmdata/farmentrylogic.h"
#include "farmdata/makesite.h"
#include "reporting/repdata.h"
#include "stock/tests/stockfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace cashtest {

namespace {

// Copies a folder tree recursively, skipping every tables.lck file so that the copy carries no
// lock file from the template.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &info :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(info.fileName());
        if (info.isDir())
            copyFolder(info.absoluteFilePath(), target);
        else if (info.fileName() != QLatin1String("tables.lck"))
            QFile::copy(info.absoluteFilePath(), target);
    }
}

} // namespace

// Each test builds its own program folder: the site tables name farm folders by full path,
// so a copied folder would still share the first one's farms.
MenuFixture::MenuFixture()
{
    ctx.programpath = core::Global::WithSeparator(m_dir.subfolder(QStringLiteral("program")));
    ctx.zqPrivateDir = core::Global::WithSeparator(m_dir.subfolder(QStringLiteral("private")));
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = ctx.programpath;
    ctx.TimeOutRound = 2;
    ctx.zqTimeOut = 1000;
    ctx.today = 45000;
    ctx.ReportLevel = 1;
    // The template tables go in first, and the site list is ensured before any farm is added to
    // it.
    copyFolder(stocktest::templateFolder(), ctx.programpath);
    QString error;
    EXPECT_TRUE(reporting::writeReportTemplates(ctx.programpath, error)) << qPrintable(error);
    farmdata::EnsureSiteList(ctx.programpath);
    addFarm(QStringLiteral("FARM1"));
    addSite(QStringLiteral("SITE2"));
    addFarm(QStringLiteral("FARM9"), QStringLiteral("SITE2"));
    writeLogIni(QStringLiteral("FARM1"));
    // Clears the setup's messages, so a test that checks shown texts sees only the messages raised
    // by its own steps.
    messages.clear();
}

QString MenuFixture::siteFolder(const QString &site) const
{
    // An empty site means the central site, whose folder is the program folder itself.
    return site.isEmpty() ? ctx.programpath : ctx.programpath + site + QLatin1Char('/');
}

QString MenuFixture::farmFolder(const QString &farm, const QString &site) const
{
    return siteFolder(site) + farm + QLatin1Char('/');
}

QString MenuFixture::addSite(const QString &site)
{
    farmdata::SiteList sites(ctx);
    EXPECT_TRUE(sites.Open());
    EXPECT_TRUE(sites.Append(site));
    sites.Close();
    QDir().mkpath(siteFolder(site));
    EXPECT_TRUE(farmdata::CreateSiteTables(ctx.programpath, siteFolder(site)));
    return siteFolder(site);
}

int MenuFixture::addFarm(const QString &farm, const QString &site)
{
    farmdata::TFarmData data(ctx);
    EXPECT_TRUE(data.OpenFarmDataDB(siteFolder(site)));
    farmdata::FarmEntryState state;
    state.SelSiteFolder = siteFolder(site);
    farmdata::FarmEntryLogic logic(ctx, data, state);
    EXPECT_EQ(logic.CreateFarm(farm), farmdata::FarmEntryLogic::CreateResult::Created)
        << messages.shownTexts().join(QLatin1Char('|')).toStdString();
    data.CloseFarmDataDB();
    // Keeps the herd number the editor chose under "site/farm"; a farm of the central site is
    // keyed "/FARM1".
    m_herds.insert(site + QLatin1Char('/') + farm, state.SelHerdRef);
    return state.SelHerdRef;
}

void MenuFixture::writeLogIni(const QString &farm, const QString &site)
{
    // Works on a copy so the fixture's own ctx stays as it is; a farm key that was never added
    // gives HerdRef 0, and an empty farm name gives no farm path.
    core::GlobalContext c = ctx;
    c.SiteName = site;
    c.zqMainFilePath = siteFolder(site);
    c.FarmName = farm;
    c.zqFarmFilePath = farm.isEmpty() ? QString() : farmFolder(farm, site);
    c.HerdRef = m_herds.value(site + QLatin1Char('/') + farm);
    EXPECT_TRUE(core::Global::WriteLogIni(c));
}

} // namespace cashtest
