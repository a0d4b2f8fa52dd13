#pragma once

#include "db/table.h"
#include "groups/growbuffers.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace core {
struct GlobalContext;
class ProgressWindow;
} // namespace core
namespace db {
class Query;
}

// The data module of the nursery and finisher groups: the farm's nursery and finisher units,
// its groups ("GrowView.DB"), the private performance copy of that table, and twelve
// read-only views of the transaction tables narrowed to one group's unit and dates. On top
// of it a group's performance and period picture are computed. No widgets: messages go
// through the message service, progress through the progress window given to it.
namespace groups {

// One of the twelve history views.
struct HistoryView {
    QString title;      // "ซื้อ", "ขาย", ...
    QString file;       // the farm table
    QString index;      // its (unit, date) index
    QString unitField;  // the field naming the unit
    QStringList fields; // the component's field order
    QList<int> hidden;  // positions in `fields` that are not shown
};
constexpr int HistoryViewCount = 12;
// Views 1 to 12.
const HistoryView &HistoryViewInfo(int view);
QString HistoryViewName(int view);
// True unless the position is one of the view's hidden fields.
bool IsFieldShown(int view, int position);
// The shown fields of a view, in order.
QStringList ShownHistoryFields(int view);

// The group being computed.
struct SelectedGroupState {
    qint32 UnitNumber = 0;
    double BeginDate = 0;
    double GivenEndDate = 0; // 0 for an open group
    double EndDate = 0;      // the end date the views use
    QString UnitName;
    qint16 UnitType = 0;
    qint16 GroupNo = 0;
    bool Open = false;
};

// What a product is for the groups.
struct ProductKind {
    int prodClass = 0;
    int subClass = 0;
    bool weightScale = false; // its standard amounts are stored in grams
};

class TGrowData : public QObject {
    Q_OBJECT
public:
    explicit TGrowData(core::GlobalContext &ctx, QObject *parent = nullptr);
    ~TGrowData() override;

    // Product classes (farmtables::ProductClass): weaners to dead pigs, dead pigs,
    // premarket pigs, the two feed classes.
    static bool IsPig(int prodClass);
    static bool IsDeadPig(int prodClass);
    static bool IsPremarketPig(int prodClass);
    static bool IsFeed(int prodClass);

    db::Table UnitTB;
    db::Table UnitNameTB;
    db::Table GrowViewTB;
    db::Table PerformTB;
    db::Table ProductTB;
    db::Table &View(int view) { return m_views[size_t(view - 1)]; }

    // The group editor's set: the farm's nursery and finisher units and their groups.
    // False (the user told) when a table cannot be opened.
    bool OpenGrowView();
    void CloseGrowView();
    // The report set: also the products, the performance copy (private work folder) and
    // the twelve views.
    bool OpenGrowData();
    void CloseGrowData();
    bool IsGrowDataOpen() const { return m_dataOpen; }

    // The fields of the performance copy in the grid's column order, the ones offered by
    // the column chooser and those shown at start.
    static QStringList PerformFieldOrder();
    static QStringList PerformChooserFields();
    static QStringList PerformStartFields();

    // Product class look-ups, 0 when the product is missing.
    int GetProdClass(int prodCode);
    void jxGetProdClass(int prodCode, int &prodClass, int &subClass);
    ProductKind Product(int prodCode);
    // A row's standard amount in kg: weight scales store grams.
    double Kgs(const ProductKind &kind, double perAmount) const;

    // History view navigation.
    int HistoryIndex = 1;
    void FirstTable() { HistoryIndex = 1; }
    void LastTable() { HistoryIndex = HistoryViewCount; }
    void MoveTableUp() { HistoryIndex = qMax(1, HistoryIndex - 1); }
    void MoveTableDown() { HistoryIndex = qMin(HistoryViewCount, HistoryIndex + 1); }

    // Selects a group and narrows the views to it; reads its growth parameters. `ageIn`
    // below 0 means none. False (told) when the unit is not one of the farm's or its
    // parameter file cannot be named or read.
    bool OpenGrowGroupData(qint32 unitNumber, qint16 groupNo, double beginDate, double endDate,
                           double ageIn = -1);
    void CloseGrowGroupData();
    const SelectedGroupState &SelectedGroup() const { return m_selected; }
    const GrowthModel &Growth() const { return m_growth; }
    GrowthModel &Growth() { return m_growth; }

    // The target weight of the selected group after `days`; sets TargetWeightSource.
    double TargetWeight(int days);
    int TargetWeightSource = 0;

    // The progress window the collectors drive (may be none).
    void SetProgress(core::ProgressWindow *progress) { m_progress = progress; }

    // Fills the buffer's sums for the selected group; false (told) when none is selected.
    bool GetGrowData(GrowBuffer &buffer, int mode);
    void SummarizePerformance(GrowBuffer &buffer);
    // Writes the results into the current row of the performance copy under its lock.
    bool PutPerformTB(const GrowBuffer &buffer);

    // The picture of the selected group in periods of `length` days.
    bool GetGrowPicture(PictureBuffer &picture, QString &message, int length);
    void SummarizePicture(PictureBuffer &picture);

    // Rows the collectors read since the counter was last cleared (for the benchmark).
    qint64 RowsRead = 0;

private:
    struct Row;
    bool openTable(db::Table &table);
    void setupUnitTables();
    void setupGroupTable(db::Table &table, const QString &folder);
    void setupViews();
    void loadProducts();
    db::Query &farmQuery();
    bool readGrowthParams(const QString &unitBase);
    template <typename Apply>
    void collect(db::Query &query, const QString &title, const QString &sql, double endDate,
                 Apply apply);

    core::GlobalContext &m_ctx;
    std::array<db::Table, HistoryViewCount> m_views;
    QHash<int, ProductKind> m_products;
    bool m_productsLoaded = false;
    bool m_viewOpen = false;
    bool m_dataOpen = false;
    SelectedGroupState m_selected;
    GrowthModel m_growth;
    core::ProgressWindow *m_progress = nullptr;
    std::unique_ptr<db::Query> m_query;
    QHash<int, std::pair<QString, int>> m_units; // number: name and type
    bool m_unitsLoaded = false;
};

// Replaces the performance copy in `targetFolder` by a consistent copy of the farm's
// "GrowView.DB" of `sourceFolder`. Refused (told) when the target has 1,000,000 bytes or
// less free; a failed copy is tried once more.
bool CopyGrowViewFiles(const QString &sourceFolder, const QString &targetFolder);

// The current instance, set by whoever creates one (never two at once).
TGrowData *CurrentGrowData();

} // namespace groups
