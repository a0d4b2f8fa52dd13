#pragma once

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "stock/stockrecords.h"
#include "testsupport/testsupport.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"

// Fixtures of the stock tests: a program folder of templates written from the table
// definitions, and a site with one farm made through the structure editor's logic.
namespace stocktest {

// Writes every registered template and the tables that ship with rows into `folder`, as
// the build does for the program folder. False with the reason in `error`.
bool writeProgramFolder(const QString &folder, QString &error);

// One program folder of templates per test program, written on first use and only read.
QString templateFolder();

// The tests' working day, 15 March 2023.
constexpr double Day = 45000;
constexpr double Today = Day; // the same day, where the tests call it the working date

// Unit names of the fixture farm by type; the office is the farm's own.
inline const QString Sow = QStringLiteral("SOW");
inline const QString Boar = QStringLiteral("BOAR");
inline const QString Parent = QStringLiteral("PS");
inline const QString Parent2 = QStringLiteral("PS2");
inline const QString Nursery = QStringLiteral("NUR");
inline const QString Finisher = QStringLiteral("FIN");
inline const QString Gilt = QStringLiteral("GILT");
inline const QString SaleHouse = QStringLiteral("SALE");
inline const QString FeedHouse = QStringLiteral("FEED");

// A site folder with one farm holding one unit of each type; the context names the farm as
// the current one. Messages go to the scripted service, which the fixture installs.
class StockFarm {
public:
    explicit StockFarm(const QString &farmName = QStringLiteral("FARM"), bool withUnits = true);
    ~StockFarm();

    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    QString siteFolder() const { return ctx.zqMainFilePath; }
    QString farmFolder() const { return ctx.zqFarmFilePath; }
    int unit(const QString &name) const { return m_units.value(name, -1); }
    // Adds a second farm with one nursery unit to the same site; its herd reference.
    int addFarm(const QString &name, const QString &nurseryName);

private:
    testsupport::TempFolder m_temp;
    QMap<QString, int> m_units;
};

// The arguments that give a child process the farm's context (program, site, farm and
// private folders, herd reference), and the context a child makes of them: the retries of a
// busy workstation, back-offs below 2 ms, `today` as the working date.
QStringList contextArgs(const StockFarm &farm);
core::GlobalContext childContext(const QStringList &args, double today, int timeOutRound);

// Appends one row to a table of the folder; the new row's first field (its number).
int appendRow(const QString &folder, const QString &file,
              const std::vector<std::pair<QString, QVariant>> &values);

// One posting to the running stock as the entry routines make it (amounts and value
// positive, in the order of the posting's fields): 1 when accepted, else 0. `stock` receives
// the running row as posted; `result`, when given, all of it.
int adjust(stock::TInvData &data, const stock::TProductRec &product, stock::TCheckInvRec &stock,
           double date, double amount, double stdAmount, double value, int sign, bool post,
           bool averagePrice, bool takeBack = false, stock::PostingResult *result = nullptr);

// A withdrawal, return or loss of `perAmount` (in the product's scale) worth `value` saved
// through its entry routine, as an earlier session of its screen would: true when saved.
bool saveMovement(StockFarm &farm, stock::MovementKind kind, int prodCode, double date,
                  double perAmount, double value, int unit);

// A quantity (standard units as stored) and a value.
struct Figure {
    double quantity = 0;
    double value = 0;
};
// What the rows on file moved into the product's stock (less what they moved out) after the
// day `after`, summed straight from the tables as the store sees it: purchases received and
// sales sent on the day they moved, returns and feed made; withdrawals, losses at the units
// whose losses leave stock, feed used. A sale counts at the value it drew.
Figure storedSince(const StockFarm &farm, int product, double after);

// The values the stock's rule set on the product's movements from `first` to `last`, as the
// stock reports read them (TCostData::ReadStockPeriod, the stock set opened for it).
std::vector<stock::RuleValue> ruleValues(stock::TCostData &cost, int product, double first,
                                         double last);

// A product of the farm, appended through the record layer of an open product set.
int addProduct(stock::TInvData &data, const QString &name, int prodClass, int scaleCode,
               bool strictUnit = false, bool priceStd = true);

} // namespace stocktest
