#pragma once

#include "db/schema.h"
#include "db/table.h"

#include <QString>
#include <QStringList>

namespace core {
struct GlobalContext;
}

namespace farmdata {

inline const QString SiteTableName = QStringLiteral("Site.DB");
inline const QString CentralSiteName = QStringLiteral("ส่วนกลาง");
constexpr int SiteNameLength = 8;

// Site names compare ignoring letter case.
bool SameSiteName(const QString &a, const QString &b);

// "Site.DB": one row per site, read through "SiteNameInd".
db::TableDef siteTableDef();
// The table's field names.
namespace SiteFields {
inline const QString SiteName = QStringLiteral("SiteName");
} // namespace SiteFields

// The 18 template names of a new site folder, in copy order (each copied from "Null" + name).
QStringList SiteTemplateFiles();

// Fills a new site folder with the empty farm, unit, installation and backup-slot tables:
// each from SourceFolder + "Null" + name when that template is there, otherwise made from the
// table's definition. Existing files are replaced; a failed copy is tried once more. Refuses
// with the low-space box when the target has 1,000,000 bytes or less free. True when every
// table is now in the target folder.
bool CreateSiteTables(const QString &SourceFolder, const QString &TargetFolder);

// Makes the program folder's site list with the central site's row when it is missing; an
// existing list is left as it is. Table-layer errors are raised (db::DbError).
void EnsureSiteList(const QString &programFolder);

// The site list of the program folder. Open creates a missing list with the central site's
// row, so a fresh installation always has one. Table-layer errors are raised (db::DbError).
class SiteList {
public:
    explicit SiteList(core::GlobalContext &ctx);
    bool Open(); // through the safe open; false when the table stays closed
    void Close();
    bool isOpen() const;
    db::Table &table() { return m_table; }
    QStringList Names();                // in "SiteNameInd" order
    bool Contains(const QString &name); // letter case ignored
    bool Append(const QString &name);   // under the table lock; false when it could not be had
    bool Remove(const QString &name);   // under the table lock

private:
    core::GlobalContext &m_ctx;
    db::Table m_table;
};

// The three site operations of the site form, free of widgets. Each tells the user through
// the message service and changes the program state as the form would.
// Choosing the site named `text` (the text of the choose combo).
void ChooseSite(SiteList &sites, const QString &text, core::GlobalContext &ctx);
// Going back to the central site.
void UseCentralSite(core::GlobalContext &ctx);

enum class AddSiteResult { Added, Exists, Empty, Refused, Failed };
// Adds a site (upper-cased) and gives a new folder in the program folder its tables; an
// existing folder is reused. The program state does not change.
AddSiteResult AddSite(SiteList &sites, const QString &name, const QString &programFolder);
// Removes a site's row (never its folder); true when a row was removed.
bool DeleteSite(SiteList &sites, const QString &name, core::GlobalContext &ctx);

} // namespace farmdata
