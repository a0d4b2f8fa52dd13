#pragma once

#include "core/userfile.h"

#include <QString>

#include <initializer_list>

namespace testfixture {

// A user record as the user management would write it: name, password and rights.
core::UserRecord makeUser(const QString &name, const QString &password,
                          std::initializer_list<core::UserRight> rights = {});

} // namespace testfixture
