#include "sowentry/hervold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::basic_string<unsigned char> shortString(const std::string &text)
{
    std::basic_string<unsigned char> s;
    s.push_back(static_cast<unsigned char>(text.size()));
    for (char c : text)
        s.push_back(static_cast<unsigned char>(c));
    return s;
}

TEST(HervoldExports, ConnectionPathIsCutAtSixtyCharacters)
{
    const std::string longPath = "/home/farm/program/" + std::string(80, 'x') + ".INI";
    EXPECT_EQ(hervold::connectionIniPath(shortString(longPath).c_str()).size(), 60);
    EXPECT_EQ(hervold::connectionIniPath(shortString("/p/USER1.INI").c_str()),
              QStringLiteral("/p/USER1.INI"));
    EXPECT_TRUE(hervold::connectionIniPath(nullptr).isEmpty());
}

} // namespace
