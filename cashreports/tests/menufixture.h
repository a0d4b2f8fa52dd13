#pragma once

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "testsupport/testsupport.h"

#include <QMap>
#include <QString>

// A program folder of its own for the menu and form tests: the templates with the report
// tables, the central site with FARM1, and the site SITE2 with FARM9; the workstation's
// "ZQLOGFILE.INI" names FARM1. Messages go to the scripted service.
namespace cashtest {

class MenuFixture {
public:
    MenuFixture();

    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    QString programFolder() const { return ctx.programpath; }
    QString siteFolder(const QString &site = QString()) const;
    QString farmFolder(const QString &farm, const QString &site = QString()) const;
    // A listed site with its tables; its folder.
    QString addSite(const QString &site);
    // A farm of a site, made as the farm editor makes it; its herd number.
    int addFarm(const QString &farm, const QString &site = QString());
    // The workstation's last selection as the main program leaves it.
    void writeLogIni(const QString &farm, const QString &site = QString());

private:
    testsupport::TempFolder m_dir;
    QMap<QString, int> m_herds; // "site/farm"
};

} // namespace cashtest
