/*
 * Builds a test user record: sets name and password (setPassword hashes it) and grants each listed
 * right.
 */
#include "userfixture.h"

namespace testfixture {

core::UserRecord makeUser(const QString &name, const QString &password,
                          std::initializer_list<core::UserRight> rights)
{
    core::UserRecord r;
    r.setUserName(name);
    r.setPassword(password);
    for (core::UserRight right : rights)
        r.setRight(right, true);
    return r;
}

} // namespace testfixture
