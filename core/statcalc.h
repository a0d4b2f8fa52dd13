#pragma once

#include "db/schema.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace db {
class Table;
}

namespace core {

// The statistics calculator's tables: named, dated data sets ("cvHead.db") and their
// values ("cvBody.DB"), both kept in the program folder so every workstation shares them.
namespace StatCalc {
inline const QString HeadFileName = QStringLiteral("cvHead.db");
inline const QString BodyFileName = QStringLiteral("cvBody.DB");
inline const QString BodyIndexName = QStringLiteral("HeadRef");

db::TableDef HeadTableDef();
db::TableDef BodyTableDef();
// The field names of the data sets; TDate is the calculated short Thai date.
namespace HeadFields {
inline const QString RefNo = QStringLiteral("RefNo");
inline const QString Date = QStringLiteral("Date");
inline const QString Name = QStringLiteral("Name");
inline const QString NCount = QStringLiteral("NCount");
inline const QString Mean = QStringLiteral("Mean");
inline const QString SD = QStringLiteral("SD");
inline const QString CV = QStringLiteral("CV");
inline const QString SumX = QStringLiteral("SumX");
inline const QString SumSqrDif = QStringLiteral("SumSqrDif");
inline const QString EstVariance = QStringLiteral("EstVariance");
inline const QString N1 = QStringLiteral("N1");
inline const QString N2 = QStringLiteral("N2");
inline const QString N3 = QStringLiteral("N3");
inline const QString TDate = QStringLiteral("TDate");
} // namespace HeadFields
// The field names of the values.
namespace BodyFields {
inline const QString HeadRef = QStringLiteral("HeadRef");
inline const QString Ref = QStringLiteral("Ref");
inline const QString Data = QStringLiteral("Data");
} // namespace BodyFields

// The grid's number format for 0 to 6 decimals ("0", "0.0", ... "0.000000"); other
// counts are kept inside that range.
QString DecimalsFormat(int decimals);
// A result as the labels show it: fixed notation with `decimals` digits; "-" for a value
// that cannot be computed.
QString ResultText(const std::optional<double> &value, int decimals);

// The error texts of the calculation, shown as information after the results are stored.
inline const QString SingleValueText =
    QStringLiteral("มีข้อมูลเพียงค่าเดียว จึงคำนวณค่า Est.Variance, S.D. และ C.V. ไม่ได้ครับ");
inline const QString ZeroMeanText = QStringLiteral("ค่าเฉลี่ยเท่ากับศูนย์ จึงคำนวณค่า C.V. ไม่ได้ครับ");
} // namespace StatCalc

// The results of one calculation. A figure the values cannot give (the variance of a
// single value, the coefficient of variation of a zero mean) is absent, never a made-up
// number; the tables store it as an empty field.
struct StatResults {
    int NCount = 0;
    double SumX = 0;
    double Mean = 0;
    double SumSqrDif = 0;
    std::optional<double> EstVariance = 0.0;
    std::optional<double> SD = 0.0;
    std::optional<double> CV = 0.0;

    // The Thai note on what could not be computed; empty when everything was.
    QString Problem() const;
};

// Count, sum (added one value at a time), mean, sum of squared differences from the
// mean, estimated variance Q / (n - 1), its square root and SD / mean x 100. No values
// give all zeros.
StatResults ComputeStatistics(const std::vector<double> &values);

// The data module of the calculator: the two tables, the values linked to the current
// data set, and the changes the form asks for. Engine failures are raised as db::DbError
// to the form, which started the operation; writes take the table write lock first
// through ZqUtil.LockTableForEdit (which tells the user when it cannot) and report a lock
// that could not be had by returning false.
class TStatData {
public:
    TStatData();
    ~TStatData();
    TStatData(const TStatData &) = delete;
    TStatData &operator=(const TStatData &) = delete;

    // Opens both tables of `folder`; on failure both are closed and `message` receives the
    // engine's text.
    bool Open(const QString &folder, QString &message);
    void Close();
    bool IsOpen() const;

    db::Table &Head() { return *m_head; }
    db::Table &Body() { return *m_body; }

    bool HasDataSets() const;
    bool HasValues() const; // of the current data set

    // Appends a data set, or changes the current one, with a name and date. On an engine
    // error the change is cancelled and the error raised.
    bool AddDataSet(const QString &name, double date);
    bool EditDataSet(const QString &name, double date);
    // Deletes the current data set's values, then the data set.
    bool DeleteDataSet();
    // Deletes the current data set's values and sets its results to 0.
    bool ClearValues();
    bool ResetResults();

    // Drops the current data set's empty value rows, computes from the rest in table order
    // and stores the results. False (nothing computed) when the lock could not be had.
    bool Calculate(StatResults &results);
    // The results stored with the current data set.
    StatResults StoredResults() const;
    // The current data set's values, in table order, empty ones left out.
    std::vector<double> Values() const;

private:
    bool storeResults(const StatResults &results);
    bool deleteValues(bool emptyOnly);

    std::unique_ptr<db::Table> m_head;
    std::unique_ptr<db::Table> m_body;
};

} // namespace core
