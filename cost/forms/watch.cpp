/*
 * The option dialog of report 201, built in two columns: site and farm fields through ScopeFields,
 * a unit grid and a product grid through NameGrid, then the set name, comparison kind, last day,
 * period length, period count and device. Each option row ties a control to an option position
 * that the report form loads from and reads back into. The watch-set files are kept open on the
 * current farm folder and reopened whenever the farm changes, and a set name brings its saved
 * products into the grid. PrepareParams checks farm, set and products, saves the set, and fills
 * the shared data and the run parameters that WriteReport and SetIniFile then use.
 */
#include "cost/forms/watch.h"

#include "core/forms/jxedit.h"
#include "core/messages.h"
#include "cost/forms/scopefields.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "farmtables/farmtables.h"
#include "reporting/forms/optionkit.h"
#include "reporting/forms/optiontable.h"
#include "reporting/repdata.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cost {

namespace {

namespace UnitNameFields = farmdata::UnitNameFields;

// Option positions of report 201 (numbered from 0).
constexpr int SiteOption = 0;
constexpr int FarmOption = 1;
// Units take positions 2 to 13 and products 15 to 26, one per grid row, so the gaps up to
// SetOption and KindOption must stay equal to the grids' row count.
constexpr int FirstUnitOption = 2;
constexpr int SetOption = 14;
constexpr int FirstProductOption = 15;
constexpr int KindOption = 27;
constexpr int LastDayOption = 28;
constexpr int PeriodLengthOption = 29;
constexpr int CountOption = 30;
constexpr int DeviceOption = 31;
// The count an empty option takes; it matches the starting value of m_periodCount.
constexpr int DefaultPeriodCount = 6;

const QString NoFarmAccessText = QStringLiteral("ระบบยังไม่สามารถเข้าหาข้อมูลของยูนิตได้???");
const QString NoFarmChosenText = QStringLiteral("กรุณาเลือกฟาร์มที่ต้องการออกรายงาน");
const QString NoSetText = QStringLiteral("กรุณาให้ชื่อชุดปัจจัยการผลิตที่ต้องการออกรายงาน");
const QString NoProductText = QStringLiteral("กรุณาให้ชื่อปัจจัยการผลิตที่ต้องการออกรายงาน");

// One column of MaxWatchItems rows, with row headers numbered from 1 and a fixed height of 240
// pixels.
QTableWidget *makeGrid(QWidget *parent, const QString &name, const QString &heading, int width)
{
    auto *grid = new QTableWidget(MaxWatchItems, 1, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({heading});
    QStringList numbers;
    for (int r = 1; r <= MaxWatchItems; ++r)
        numbers << QString::number(r);
    grid->setVerticalHeaderLabels(numbers);
    grid->verticalHeader()->setToolTip(QStringLiteral("ลำดับที่"));
    grid->setColumnWidth(0, width);
    grid->setFixedHeight(240);
    return grid;
}

} // namespace

TWatch::TWatch(TWatchData &data, QWidget *parent, core::GlobalContext &ctx)
    : TReportForm(
          OptionsFromZero(FormInfo{WatchReportId, WatchTitle, reporting::ReportView::Column}),
          parent, ctx),
      m_data(data)
{
    setObjectName(QStringLiteral("Watch"));
    const auto [left, right] = TwoColumns(OptionsArea());
    const auto onExit = [this](int tag) { OnExitControl(tag); };
    auto *kit = new reporting::OptionKit(this, left, onExit);
    auto *rightKit = new reporting::OptionKit(this, right, onExit);
    namespace opt = reporting::options;
    std::vector<reporting::OptionRow> rows;

    SiteNameEd =
        kit->Edit(QStringLiteral("SiteNameEd"), QStringLiteral("ชื่อสถานที่"), 1,
                  QStringLiteral("สถานที่ของฟาร์ม (F5 เลือกจากรายชื่อ)"), farmdata::SiteNameLength);
    FarmNameEd = kit->Edit(QStringLiteral("FarmNameEd"), QStringLiteral("ชื่อฟาร์ม"), 2,
                           QStringLiteral("ชื่อฟาร์มที่ต้องการรายงาน (F5 เลือกจากรายชื่อ)"), 8);
    // The site row goes straight to ScopeFields; the farm row goes through loadFarm and readFarm
    // so that a farm change also reopens the watch sets.
    m_scope = std::make_unique<ScopeFields>(ctx, SiteNameEd, FarmNameEd, true);
    rows.push_back(opt::Custom(
        1, SiteNameEd, SiteOption, [this](QString &item) { m_scope->LoadSite(item); },
        [this](QString &item) { return m_scope->ReadSite(item); }));
    rows.push_back(opt::Custom(
        2, FarmNameEd, FarmOption, [this](QString &item) { loadFarm(item); },
        [this](QString &item) { return readFarm(item); }));

    auto *unitCaption = new QLabel(QStringLiteral("ชื่อยูนิตที่ต้องการเปรียบเทียบ") + NameGridHint, this);
    left->addWidget(unitCaption);
    UnitGrid = makeGrid(this, QStringLiteral("UnitGrid"), QStringLiteral("ชื่อยูนิต"), 100);
    UnitGrid->setToolTip(QStringLiteral("ชื่อยูนิตที่ต้องการเปรียบเทียบ (F5 เลือกจากรายชื่อ)"));
    unitCaption->setBuddy(UnitGrid);
    left->addWidget(UnitGrid);
    kit->Watch(UnitGrid, 3);
    // With enterRows one less than the row count, Enter moves down from every row but the last.
    // The lookup table is null when the report module has no data, and every row taken is written
    // to its option at once.
    m_units = new NameGrid(
        UnitGrid, 8, MaxWatchItems - 1,
        [] {
            reporting::TRepData *rep = reporting::RepData();
            return rep ? &rep->UnitTB() : nullptr;
        },
        UnitNameFields::UnitName, 255,
        [this](int row, const QString &name) { Option(FirstUnitOption + row) = name; });
    // Load trims and upper-cases each of the grid's option slots before filling the grid; read
    // writes every row back, so an emptied row clears its slot, and it never refuses.
    auto gridRow = [this](int tag, QTableWidget *grid, NameGrid *names, int first) {
        reporting::OptionRow row;
        row.tag = tag;
        row.control = grid;
        row.option = first;
        row.load = [names, first](const reporting::SlotOf &slot) {
            QStringList list;
            for (int r = 0; r < MaxWatchItems; ++r)
                list << slot(first + r).trimmed().toUpper();
            names->SetNames(list);
        };
        row.read = [names, first](const reporting::SlotOf &slot) {
            for (int r = 0; r < MaxWatchItems; ++r)
                slot(first + r) = names->Name(r);
            return true;
        };
        return row;
    };
    rows.push_back(gridRow(3, UnitGrid, m_units, FirstUnitOption));

    SetNameEd =
        rightKit->Edit(QStringLiteral("SetNameEd"), QStringLiteral("ชุดปัจจัยการผลิตที่ต้องการติดตาม"), 4,
                       QStringLiteral("ชื่อชุดปัจจัยการผลิต (F5 เลือกจากชุดที่เคยบันทึก)"), SetNameLength);
    rows.push_back(opt::Custom(
        4, SetNameEd, SetOption, [this](QString &item) { loadSet(item); },
        [this](QString &item) { return readSet(item); }));
    auto *productCaption =
        new QLabel(QStringLiteral("ชื่อปัจจัยการผลิตที่ต้องการติดตาม") + NameGridHint, this);
    right->addWidget(productCaption);
    IngredGrid = makeGrid(this, QStringLiteral("IngredGrid"), QStringLiteral("ชื่อปัจจัยการผลิต"), 180);
    IngredGrid->setToolTip(QStringLiteral("ชื่อปัจจัยการผลิตที่ต้องการติดตาม (F5 เลือกจากรายชื่อ)"));
    productCaption->setBuddy(IngredGrid);
    right->addWidget(IngredGrid);
    rightKit->Watch(IngredGrid, 5);
    // Products are looked up only while the product table is open; otherwise the table function
    // gives null.
    m_products = new NameGrid(
        IngredGrid, WatchProdNameLength, MaxWatchItems - 1,
        [this] { return m_data.ProductTB().isOpen() ? &m_data.ProductTB() : nullptr; },
        farmtables::fld::ProdName, 255,
        [this](int row, const QString &name) { Option(FirstProductOption + row) = name; });
    rows.push_back(gridRow(5, IngredGrid, m_products, FirstProductOption));

    RespTypeGr = rightKit->Radio(QStringLiteral("RespTypeGr"), QStringLiteral("หน่วยเปรียบเทียบ"),
                                 {QStringLiteral("ปริมาณ"), QStringLiteral("ปริมาณ/หน่วยผลิต"),
                                  QStringLiteral("มูลค่า"), QStringLiteral("มูลค่า/หน่วยผลิต")},
                                 6);
    // The kind is stored from 0; PrepareParams adds 1 when it builds the parameters.
    rows.push_back(opt::Radio(6, RespTypeGr, KindOption, 0));
    LastdayEd = kit->Edit(QStringLiteral("LastdayEd"), QStringLiteral("วันสุดท้าย"), 7,
                          QStringLiteral("วันสุดท้ายของช่วงเวลาที่ต้องการรายงาน"), 12);
    rows.push_back(opt::Custom(
        7, LastdayEd, LastDayOption,
        [this](QString &item) { LoadLastDay(LastdayEd, item, this->ctx().today); },
        [this](QString &item) {
            ReadLastDay(LastdayEd, item, this->ctx().today);
            return true;
        }));
    PeriodlenEd = kit->Edit(QStringLiteral("PeriodlenEd"), QStringLiteral("ความยาวช่วงเวลา"), 8,
                            QStringLiteral("ความยาวช่วงเวลาอาจเป็น วัน เดือน ปี หรือ สัปดาห์ก็ได้"), 20);
    rows.push_back(opt::Period(8, PeriodlenEd, PeriodLengthOption, QStringLiteral("1 เดือน")));
    nperiodsEd = kit->Edit(QStringLiteral("nperiodsEd"), QStringLiteral("จำนวนช่วงเวลา"), 9,
                           QStringLiteral("จำนวนช่วงเวลา 1 ถึง 12"), 2);
    // The count in force is kept in m_periodCount, and PrepareParams copies it into the parameters
    // without reading the option again.
    rows.push_back(opt::Custom(
        9, nperiodsEd, CountOption,
        [this](QString &item) {
            m_periodCount = LoadPeriodCount(nperiodsEd, item, DefaultPeriodCount);
        },
        [this](QString &item) {
            m_periodCount = ReadPeriodCount(nperiodsEd, item, m_periodCount);
            return true;
        }));
    DeviceNameEd = kit->Edit(QStringLiteral("DeviceNameEd"), QStringLiteral("ส่งรายงานไปที่"), 10,
                             QStringLiteral("ส่งรายงานไปที่จอภาพหรือเครื่องพิมพ์"), 20);
    rows.push_back(opt::Device(10, DeviceNameEd, DeviceOption));
    left->addStretch();
    right->addStretch();
    ListOptions(std::move(rows));
    // The site and farm fields are filtered for F5, which ScopeFields handles; the set field for
    // F5 and focus; the product grid for focus only. The unit grid is not filtered here.
    for (QLineEdit *edit : {SiteNameEd, FarmNameEd, SetNameEd})
        edit->installEventFilter(this);
    IngredGrid->installEventFilter(this);
}

TWatch::~TWatch() = default;

// True only while the context's farm path names a folder, so an empty or vanished path counts as
// no farm.
bool TWatch::farmChosen()
{
    return IsFolder(ctx().zqFarmFilePath);
}

// names.value(r) gives an empty name past the end of the list, so a list of 3 sets options 15 to
// 17 and clears 18 to 26.
void TWatch::showList(const IngredList &list)
{
    QStringList names;
    for (int i = 0; i < list.count; ++i)
        names << list.items[size_t(i)].ProdName;
    m_products->SetNames(names);
    for (int r = 0; r < MaxWatchItems; ++r)
        Option(FirstProductOption + r) = names.value(r);
}

// Nothing is done when the files are already open on this folder. Otherwise they are closed first,
// so they never stay open on the previous farm, and reopened only if the folder exists. When it
// does not, the path is still recorded, but a later call retries because the files are not open.
void TWatch::openWatchSets()
{
    if (m_watchFolder == ctx().zqFarmFilePath && m_data.WatchFilesOpen())
        return;
    m_data.CloseWatchFiles();
    m_watchFolder = ctx().zqFarmFilePath;
    if (farmChosen())
        m_data.OpenWatchFiles();
}

void TWatch::loadFarm(QString &item)
{
    m_scope->LoadFarm(item);
    // Clearing the shared lists here means a run never carries units or products over from before
    // the farm was loaded.
    m_data.Units.clear();
    m_data.Ingreds.clear();
    openWatchSets();
}

// A name whose set is missing shows an empty list, which clears the grid and the product options.
// With no name, or with the files closed, the grid is left as its own option row loaded it.
void TWatch::loadSet(QString &item)
{
    item = item.trimmed().toUpper();
    if (!item.isEmpty() && m_data.WatchFilesOpen()) {
        IngredList list;
        if (!m_data.GetWatchSet(item, list))
            list.clear();
        showList(list);
    }
    SetNameEd->setText(item);
}

bool TWatch::readSet(QString &item)
{
    // With no farm the field is accepted as it stands and the stored option is left untouched.
    if (!farmChosen())
        return true;
    const QString name = SetNameEd->text().trimmed().toUpper().left(SetNameLength);
    IngredList list;
    // A name with no saved set keeps the grid as typed, so a new set can be named here and saved
    // by PrepareParams on the run.
    if (!name.isEmpty() && m_data.GetWatchSet(name, list))
        showList(list);
    item = name;
    SetNameEd->setText(name);
    return true;
}

bool TWatch::readFarm(QString &item)
{
    const QString before = ctx().zqFarmFilePath;
    const bool ok = m_scope->ReadFarm(item);
    // The set is checked again only when the farm path really changed to an existing folder; the
    // result of ScopeFields is returned in every case.
    if (ctx().zqFarmFilePath == before || !farmChosen())
        return ok;
    openWatchSets();
    const QString set = Option(SetOption).trimmed();
    IngredList list;
    if (set.isEmpty()) {
        SetNameEd->clear();
        showList(IngredList{});
    } else if (m_data.GetWatchSet(set, list)) {
        showList(list);
    } else if (!core::Confirmed(
                   QStringLiteral("ไม่พบชื่อชุดปัจจัยการผลิต ") + set +
                   QStringLiteral(" สำหรับฟาร์มนี้\r\n\r\nกด Yes ถ้าต้องการใช้ชื่อชุดปัจจัยการผลิตเดิม\r\n"
                                  "กด No ถ้าต้องการสร้างชุดปัจจัยการผลิตสำหรับฟาร์มนี้"))) {
        Option(SetOption).clear();
        SetNameEd->clear();
        showList(IngredList{});
    }
    return ok;
}

void TWatch::keyPressEvent(QKeyEvent *event)
{
    // Diagnostics for support: the folders the lists were opened on, which the user chose.
    if (event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        reporting::TRepData *rep = reporting::RepData();
        auto folder = [](db::Table *table) {
            return table && table->isOpen() ? table->databaseName() : QStringLiteral("nil");
        };
        switch (event->key()) {
        case Qt::Key_F:
            core::InfoBox(QStringLiteral("RepData.UnitTB.DatabaseName: ") +
                          folder(rep ? &rep->UnitTB() : nullptr));
            return;
        case Qt::Key_I:
            core::InfoBox(QStringLiteral("RepData.UnitTB.IndexName: ") +
                          (rep ? rep->UnitTB().indexName() : QString()));
            return;
        case Qt::Key_W:
            core::InfoBox(QStringLiteral("WatchData.ProductTB.DatabaseName: ") +
                          folder(&m_data.ProductTB()));
            return;
        default:
            break;
        }
    }
    TReportForm::keyPressEvent(event);
}

bool TWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false still lets the focus event through; the error is shown and the focus is then
    // sent to the farm field.
    if (event->type() == QEvent::FocusIn && (watched == SetNameEd || watched == IngredGrid) &&
        !farmChosen()) {
        core::ErrorBox(NoFarmChosenText);
        FarmNameEd->setFocus();
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && m_scope->Pick(edit))
            return true;
        // F5 in the set field picks among the saved set names (top 200), and Esc leaves the text
        // as it was. With the files closed, F5 falls through to the base filter.
        if (edit == SetNameEd && m_data.WatchFilesOpen()) {
            const QString chosen = PickName(m_data.WatchHeadTB(), WatchFields::SetName, 200);
            if (!chosen.isEmpty())
                SetNameEd->setText(chosen);
            return true;
        }
    }
    return TReportForm::eventFilter(watched, event);
}

bool TWatch::PrepareParams()
{
    core::GlobalContext &c = ctx();
    if (!farmChosen()) {
        core::ErrorBox(NoFarmAccessText);
        FarmNameEd->setFocus();
        return false;
    }
    openWatchSets();
    const QString set = Option(SetOption).trimmed();
    if (set.isEmpty()) {
        core::ErrorBox(NoSetText);
        Option(SetOption).clear();
        SetNameEd->clear();
        SetNameEd->setFocus();
        return false;
    }
    IngredList products;
    // Only names found in the product table are kept, and the code is read from the table's
    // current record right after the lookup. The grid is then rewritten to show just the kept
    // names.
    for (const QString &name : m_products->Names()) {
        if (!FindName(m_data.ProductTB(), farmtables::fld::ProdName, name).isEmpty())
            products.append({name,
                             m_data.ProductTB().fieldByName(farmtables::fld::ProdCode).asInteger(),
                             QString()});
    }
    showList(products);
    if (products.count == 0) {
        core::ErrorBox(NoProductText);
        IngredGrid->setFocus();
        return false;
    }
    // A failed save stops the run without a message here.
    if (!m_data.PutWatchSet(set, products))
        return false;
    FillMeasureNames(m_data, products);
    m_data.Ingreds = products;

    UnitList units;
    reporting::TRepData *rep = reporting::RepData();
    for (const QString &name : m_units->Names()) {
        // Without report data no unit is looked up. An empty unit list is not refused, and each
        // unit keeps its name as the table holds it.
        if (!rep)
            break;
        db::Table &table = rep->UnitTB();
        const QString found = FindName(table, UnitNameFields::UnitName, name);
        if (!found.isEmpty())
            units.append({found, table.fieldByName(UnitNameFields::UnitNumber).asInteger(),
                          qint16(table.fieldByName(UnitNameFields::UnitType).asInteger())});
    }
    m_data.Units = units;

    m_params = WatchParams{};
    // The context's site name wins; the stored option is used only when the context has none.
    m_params.SiteName = c.SiteName.isEmpty() ? Option(SiteOption) : c.SiteName;
    m_params.FarmName = c.FarmName;
    m_params.Units = units;
    m_params.Products = products;
    // When no kind is checked, checkedId() is -1, which gives 1, the same as the first choice.
    m_params.Kind = std::max(RespTypeGr->checkedId(), 0) + 1;
    m_params.LastDay = DateOption(LastDayOption);
    PeriodOption(PeriodLengthOption, m_params.PeriodLength, m_params.PeriodUnit);
    m_params.PeriodCount = m_periodCount;
    return true;
}

TWatch::Written TWatch::WriteReport(const QString &textFile)
{
    // A cancelled collection writes no text file; the result is kept either way for SetIniFile.
    m_result = CollectWatch(m_params, m_data, ctx(), &Working());
    if (m_result.cancelled)
        return Written::Cancelled;
    WriteWatchReport(m_params, m_result, textFile);
    return Written::Done;
}

void TWatch::SetIniFile()
{
    // Uses the parameters and result of the last run, so it must follow PrepareParams and
    // WriteReport.
    SetWatchLayout(RepIniFile(), m_params, m_result, ctx());
}

void RunWatchReport(core::GlobalContext &ctx)
{
    // The watch data lives on this stack frame for the whole run, and every dialog the factory
    // makes refers to it, so no dialog may outlive this call.
    TWatchData data(ctx);
    reporting::RunReportForm(
        0, [&] { return std::make_unique<TWatch>(data, nullptr, ctx); }, ctx);
}

} // namespace cost
