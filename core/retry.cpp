#include "core/retry.h"

#include "core/global.h"
#include "db/retry.h"

namespace core {

bool retryWithSettings(int timeOutRound, int zqTimeOut, RetryKind kind,
                       const std::function<bool(int)> &attempt)
{
    const int attempts =
        kind == RetryKind::TableLock ? timeOutRound : 1 + std::max(timeOutRound, 0);
    if (attempts < 1)
        return false;
    return db::retry(attempts, zqTimeOut / 1'000'000, attempt);
}

namespace {
// The table layer waits for a record lock or a busy file as for a shared file, with the
// settings as they stand at each wait.
const bool lockWaitsUseSettings = [] {
    db::setLockWaiter([](const std::function<bool(int)> &attempt) {
        return retryWithSettings(globalContext(), RetryKind::FileOpen, attempt);
    });
    return true;
}();
} // namespace

bool retryWithSettings(const GlobalContext &ctx, RetryKind kind,
                       const std::function<bool(int)> &attempt)
{
    return retryWithSettings(ctx.TimeOutRound, ctx.zqTimeOut, kind, attempt);
}

} // namespace core
