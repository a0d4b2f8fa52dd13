#pragma once

#include "stock/tests/stockfixture.h"

#include <QString>

// A farm for the group tests: the stock fixture's farm with a second nursery and finisher
// unit, pig, feed and other products, and one routine per table to add its rows.
namespace growtest {

inline const QString Nursery2 = QStringLiteral("NUR2");
inline const QString Finisher2 = QStringLiteral("FIN2");

class GrowFarm : public stocktest::StockFarm {
public:
    GrowFarm();

    // Product codes.
    int pig = 0, premarket = 0, dead = 0, medicine = 0;
    int feed[7] = {}; // feed kinds 1 to 6

    int addUnit(const QString &name, int unitType);
    // Units of the stock farm and those added here.
    int unit(const QString &name) const
    {
        return m_added.contains(name) ? m_added.value(name) : StockFarm::unit(name);
    }
    int addGroup(int unit, double begin, double end = 0, double ageIn = 0, int groupNo = 0);

    // Feed amounts are given in kg and stored in grams, as the record layer stores them.
    void purchase(int unit, double date, int product, double amount, double kgs, double value);
    void sale(int unit, double date, int product, double amount, double kgs, double value);
    void withdraw(int unit, double date, int product, double kgs, double value);
    void giveBack(int unit, double date, int product, double kgs, double value);
    void send(int from, int to, double date, int product, double amount, double kgs, double value);
    void move(int from, int to, double date, int nursery, int finisher, double weight);
    void death(int unit, double date, int nurseryOut, int finisherOut, double weight);
    void weigh(int unit, double date, int number, double aveAge, double aveWt);

private:
    QMap<QString, int> m_added;
    int product(const QString &name, int prodClass, int subClass, int scale);
    void movement(const QString &file, const QString &unitField, int unit, double date, int code,
                  double amount, double kgs, double value);
    double stored(int product, double kgs) const;
};

} // namespace growtest
