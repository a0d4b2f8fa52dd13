#pragma once

#include "core/global.h"
#include "stock/tests/stockfixture.h"

#include <QDir>
#include <QStringList>

// A second workstation in a child process: the fixture farm's folders handed over as
// arguments (program, site, farm and private folders, herd reference, then the test's own).
namespace tradingtest {

inline core::GlobalContext contextFrom(const QStringList &args)
{
    core::GlobalContext ctx;
    ctx.programpath = args.value(0);
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = args.value(1);
    ctx.zqFarmFilePath = args.value(2);
    ctx.zqPrivateDir = args.value(3);
    ctx.HerdRef = args.value(4).toInt();
    ctx.TimeOutRound = 3;
    ctx.zqTimeOut = 1000;
    return ctx;
}

// The waits of a workstation as the program sets them when its settings say nothing (the
// table layer's waits follow the program's selection: see testsupport::ScopedGlobalContext).
inline core::GlobalContext withProgramWaits(core::GlobalContext ctx)
{
    ctx.TimeOutRound = 10;
    ctx.zqTimeOut = 20'000'000;
    return ctx;
}

// The arguments of a child for the farm; its own private folder; `more` follow from index 5.
inline QStringList argsOf(const stocktest::StockFarm &farm, const QStringList &more = {})
{
    const QString privateDir = QDir(farm.ctx.zqPrivateDir).filePath(QStringLiteral("other"));
    QDir().mkpath(privateDir);
    return QStringList{farm.ctx.programpath, farm.ctx.zqMainFilePath, farm.ctx.zqFarmFilePath,
                       privateDir + QLatin1Char('/'), QString::number(farm.ctx.HerdRef)} +
           more;
}

} // namespace tradingtest
