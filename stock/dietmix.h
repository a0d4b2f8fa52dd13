#pragma once

#include "stock/drawcap.h"
#include "stock/stockrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace stock {

class TInvData;

// One ingredient of a recorded mixing being corrected.
struct IngredientRecord {
    QString ProdName;
    double Amount = 0;
    double UnitPrice = 0;
    double TotalValue = 0;
};

// The information boxes of the formula and mixing screens: the warning sound, then the box.
void MixInfoBox(const QString &text);

// The correction dialog's arithmetic: the unit price follows the amount and total value.
double IngredientUnitPrice(const IngredientRecord &record);

// One line of a mixing's trial: what the confirmation lists and the user may correct.
struct MixLine {
    qint32 ProdCode = 0;
    QString ProdName;
    double AmountUsed = 0; // kg
    double ValueUsed = 0;
    double AmountLeft = 0; // kg left after the mixing, as the trial saw the stock
    double TrialValue = 0; // the value the trial gave; a line left at it is valued at posting

    // Left at the trial's value: drawn at the average at the mixing's place when posted.
    bool atTrialValue() const { return ValueUsed == TrialValue; }
};

// What the mixing page has gathered.
struct MixOrder {
    qint32 Feed = 0; // the mixed feed's product code
    double Date = 0;
    qint32 DietNo = 0;
    double Kilograms = 0;
    qint32 FeedHouse = 0;
};

struct DietIngredientRow {
    qint32 BodyNo = 0;
    qint32 ProdCode = 0;
    QString ProdName;
    double PercInDiet = 0;
};

struct MixingRow {
    qint32 HeadRef = 0;
    double Date = 0;
    double Amount = 0;
    qint32 DietNo = 0;
    double TotalValue = 0;
    qint32 UnitNumber = 0;
    QString UnitName;
};

struct MixedIngredientRow {
    qint32 BodyRef = 0;
    qint32 ProdCode = 0;
    QString ProdName;
    double Amount = 0;
    double TotalValue = 0;
};

// Feed formulas and feed mixing without their screens. One workstation of the network at a
// time: Open() claims "DietName.DB" exclusively and holds it until Close(). Each user action
// that writes more than one row is one change; a mixing's postings to the running stock, its
// MixHead row and every MixBody row land together or not at all. Refusals are told through
// the message service.
class TDietMix {
public:
    explicit TDietMix(TInvData &data);
    ~TDietMix();

    // Claims the formula tables, rebuilds the formula names from the mixed-feed products and
    // opens the mixing set. False (the long warning told) when another workstation has them.
    bool Open();
    void Close();
    bool isOpen() const { return m_open; }

    // --- Lists ---------------------------------------------------------------------------
    QStringList FormulaNames();
    int FormulaFeed(const QString &name); // the feed's product code, 0 when absent
    QString ProductName(int prodCode);
    QStringList IngredientNames(); // in-use products of the ingredient classes
    QStringList FeedHouseNames();
    int FeedHouse(const QString &name); // the unit number, 0 when absent
    QList<TDietHeadRec> Versions(int feed);
    QList<DietIngredientRow> Ingredients(int dietNo);
    QList<MixingRow> Mixings(int feed);
    QList<MixedIngredientRow> MixedIngredients(int headRef);

    // --- Formulas ------------------------------------------------------------------------
    // The version of the feed dated `date`, made when there is none. Its DietNo, or 0.
    int OpenVersion(int feed, double date);
    // Adds an ingredient row to an open version. A percentage that is not a number and the
    // formula's own feed are refused.
    bool AddIngredient(int dietNo, int feed, const QString &ingredientName,
                       const QString &percentText);
    bool RemoveIngredient(int bodyNo);
    // Closes a version: its percentages rewritten to add up to 100 (0 when their sum is not
    // positive), or the version removed when it has no ingredient. One change.
    bool CloseVersion(int dietNo);
    // Removes a version with its ingredients as one change.
    bool DeleteVersion(int dietNo);

    // --- Mixing --------------------------------------------------------------------------
    // The feed's version in force at the date: the latest dated on or before it; 0 when none.
    int VersionInForce(int feed, double date);
    bool IsVersionOf(int feed, int dietNo);
    // The trial: each ingredient's kilograms, value at its average cost and kilograms left,
    // from the running stock as it stands. Posts and locks nothing; stops (told) at an
    // ingredient without a running stock row.
    QList<MixLine> Trial(const MixOrder &order);
    // What a value typed for an ingredient of `kilograms` is stored at (in kilograms; reads
    // without locks): no more than its quantity at the highest price the ingredient was
    // posted in at. A line of the trial left at its value is drawn at the average and stored
    // as drawn (not capped).
    DrawCap IngredientCap(int prodCode, double kilograms, double value);
    DrawCap LineCap(const MixLine &line);
    // Records the confirmed mixing as one change: the feed posted in, every ingredient posted
    // out, the MixHead row and its MixBody rows. The feed's kilograms are the sum of the
    // lines. False (told, nothing changed) when any part is refused, also a value typed for a
    // line that the stock would store at less (the screen asks first: LineCap). `headRef`
    // receives the new mixing's number.
    bool Confirm(MixOrder &order, const QList<MixLine> &lines, int *headRef = nullptr);
    // Reverses a mixing's postings and removes its rows as one change.
    bool DeleteMixing(int headRef);
    // Rewrites one ingredient of a recorded mixing and the mixing's sums as one change, with
    // the stock they moved: the ingredient draws the corrected amount at the value given (at
    // most at the highest price it was posted in at) and the feed made is the mixing's new
    // sums. `seen` is the row as the screen showed it: a row changed since (another program,
    // a restore) is refused and told, not written over; so is a value the stock would store
    // at less than `totalValue` (the screen asks first: IngredientCap).
    bool CorrectIngredient(const MixedIngredientRow &seen, double amount, double totalValue);

    // Runs just before a confirmed mixing lands, with every row of it written (the crash
    // tests stop a process there).
    void setBeforeCommit(std::function<void()> hook) { m_beforeCommit = std::move(hook); }

    // Ingredient classes of the formula page, and the product classes of the mixed feeds.
    static bool IsIngredientClass(int prodClass);
    static bool IsMixedFeedClass(int prodClass);

private:
    bool readProduct(int prodCode, TProductRec &product, TScaleRec &scale);
    bool runningRow(TCheckInvRec &row, bool convert);
    // `atAverage`: a movement out valued at the average at its place. The value its row
    // carries, or none when refused.
    std::optional<double> post(const TProductRec &product, const TScaleRec &scale, double date,
                               double kilograms, double value, qint16 sign, bool takeBack = false,
                               bool atAverage = false);
    void rebuildFormulaNames();
    QString folder() const;
    QList<QVariantList> select(const QString &sql, const QVariantList &values = {});

    TInvData &m_data;
    bool m_open = false;
    std::function<void()> m_beforeCommit;
};

} // namespace stock
