#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

namespace db {
class Table;
}
namespace trading {
class TTradeData;
}

// The weight tests and the carcass tests of growing pigs: one pattern over two tables. A
// test is held as one entry whose values are, in screen order, the age and the weight, or
// the weight, the carcass percentage and the back fat.
namespace trading {

enum class TestKind { Weight, Carcass };

struct TestEntry {
    int TestRef = 0;
    int UnitNumber = 0;
    double Date = 0;
    int Number = 0;
    std::array<double, 3> Values{};
};

// What tells the two kinds apart.
struct TestKindInfo {
    QString file;
    QString keyField;
    std::vector<double> valueMax;  // the value fields' upper limits, in screen order
    QStringList gridFields;        // the browse grid's columns
    std::vector<std::pair<QString, int>> printColumns; // field and width in tenths of an inch
    QStringList valueFields;       // the table fields of the values
};
const TestKindInfo &InfoOf(TestKind kind);

bool OpenTestFiles(trading::TTradeData &data, TestKind kind);
void CloseTestFiles(trading::TTradeData &data, TestKind kind);
db::Table &TestTable(trading::TTradeData &data, TestKind kind);
// Weight: age and weight above 0; carcass: weight and a percentage or a back fat above 0;
// both need a unit of the list and a date.
bool TestCanSave(TestKind kind, const TestEntry &entry);
int SaveTest(trading::TTradeData &data, TestKind kind, TestEntry &entry);
bool DeleteTest(trading::TTradeData &data, TestKind kind, int testRef, TestEntry &entry);

} // namespace trading
