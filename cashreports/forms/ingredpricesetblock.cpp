/*
 * Keeps the product set of the price forms in step with the chosen farm's set tables, which
 * m_watch holds. OpenFarm reopens those tables and lists the set names again, and LoadSet copies a
 * stored set into the watch list, the grid and the box. FarmChanged does both, but only when the
 * farm folder differs from m_folder. SetCheck runs before a report: it rebuilds the product list
 * from the grid, writes each row into its option slot through m_nameSlot and saves the set under
 * its upper-cased name.
 */
#include "cashreports/forms/ingredpricesetblock.h"

#include "cashreports/forms/hogsoldunitgrid.h"
#include "cashreports/hogpricekit.h"
#include "cashreports/ingredpriceset.h"
#include "core/global.h"
#include "core/messages.h"
#include "farmtables/farmtables.h"
#include "reporting/forms/reportscope.h"
#include "reporting/reportoptions.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace cashreports {

namespace {

// One grid row per watch item; SetCheck writes the slots of rows 1 to SetRows.
constexpr int SetRows = cost::MaxWatchItems;
const QString NoSetNameText = QStringLiteral("กรุณาให้ชื่อชุดปัจจัยการผลิตที่ต้องการออกรายงาน");
const QString NoProductText = QStringLiteral("กรุณาให้ชื่อปัจจัยการผลิตที่ต้องการออกรายงาน");

} // namespace

ProductSetBlock::ProductSetBlock(core::GlobalContext &ctx, std::function<QString &(int)> nameSlot,
                                 QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_nameSlot(std::move(nameSlot)), m_watch(ctx)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *label = new QLabel(QStringLiteral("ชื่อชุดปัจจัยการผลิต"), this);
    edSetName = new QComboBox(this);
    edSetName->setObjectName(QStringLiteral("edSetName"));
    edSetName->setEditable(true);
    edSetName->setToolTip(QStringLiteral("ชื่อชุดปัจจัยการผลิตที่ต้องการออกรายงาน"));
    label->setBuddy(edSetName);
    IngredGrid = new UnitGrid(SetRows, QStringLiteral("IngredGrid"), QStringLiteral("ชื่อปัจจัยการผลิต"),
                              cost::WatchProdNameLength, this);
    IngredGrid->setToolTip(QStringLiteral("ชื่อปัจจัยการผลิตที่ต้องการออกรายงาน"));
    IngredGrid->setMinimumHeight(80);
    IngredGrid->setMaximumHeight(140); // the rows scroll; the form fits a small screen
    IngredGrid->setColumnWidth(1, 180);
    // With the product table closed, a typed name is kept as it is and a pick gives nothing;
    // otherwise the name is located in, or picked from, the table's ProdName field.
    IngredGrid->SetLookup([this](const QString &typed, bool pick) -> QString {
        if (!m_watch.ProductTB().isOpen())
            return pick ? QString() : typed;
        return reporting::ReportScope::LocateOrPickName(
            m_watch.ProductTB(), farmtables::fld::ProdName, pick ? QString() : typed, false);
    });
    // Each accepted cell goes straight to its row's option slot, cut to the option length.
    connect(IngredGrid, &UnitGrid::CellTaken, this, [this](int row, const QString &text) {
        m_nameSlot(row) = text.left(reporting::ScanRep::OptionMaxLength);
    });
    layout->addWidget(label);
    layout->addWidget(edSetName);
    layout->addWidget(IngredGrid);
}

ProductSetBlock::~ProductSetBlock()
{
    m_watch.CloseWatchFiles();
}

void ProductSetBlock::OpenFarm()
{
    // The old tables are closed before any reopen, and the typed text is kept across the clear, so
    // the box keeps what the user wrote even when no farm is chosen.
    m_watch.CloseWatchFiles();
    const QString text = edSetName->currentText();
    edSetName->clear();
    m_folder.clear();
    if (FarmChosen(m_ctx)) {
        m_folder = m_ctx.zqFarmFilePath;
        m_watch.OpenWatchFiles();
        edSetName->addItems(m_watch.SetNames());
    }
    edSetName->setCurrentIndex(-1);
    edSetName->setEditText(text);
}

bool ProductSetBlock::LoadSet(const QString &name)
{
    // A blank name or closed tables load nothing and leave the grid as it was.
    if (name.trimmed().isEmpty() || !m_watch.WatchFilesOpen())
        return false;
    cost::IngredList list;
    if (!m_watch.GetWatchSet(name, list))
        return false;
    m_watch.Ingreds = list;
    QStringList names;
    for (int i = 0; i < list.count; ++i)
        names << list.items[size_t(i)].ProdName;
    IngredGrid->SetNames(names);
    edSetName->setEditText(name.toUpper());
    return true;
}

QString ProductSetBlock::edSetNameExit()
{
    const QString name = edSetName->currentText().trimmed().toUpper();
    // The load result is ignored: an unknown name is still taken as the set's name, and SetCheck
    // saves a set under it on the next run.
    LoadSet(name);
    edSetName->setEditText(name);
    return name;
}

void ProductSetBlock::FarmChanged(QString &setSlot)
{
    if (!FarmChosen(m_ctx) || m_ctx.zqFarmFilePath == m_folder)
        return;
    OpenFarm();
    // Without a stored name the block is emptied; with a name but no open tables it is left as
    // OpenFarm left it.
    if (setSlot.isEmpty() || !m_watch.WatchFilesOpen()) {
        if (setSlot.isEmpty()) {
            edSetName->setEditText(QString());
            m_watch.Ingreds.clear();
            IngredGrid->SetNames({});
        }
        return;
    }
    if (LoadSet(setSlot))
        return;
    // Yes keeps the name in the slot, so the next SetCheck saves a set of that name for this farm;
    // No clears the slot, the box, the list and the grid.
    if (!core::Confirmed(QStringLiteral("ไม่พบชื่อชุดปัจจัยการผลิต ") + setSlot +
                         QStringLiteral(" สำหรับฟาร์มนี้\r\n\r\nกด Yes ถ้าต้องการใช้ชื่อชุดปัจจัยการผลิตเดิม"
                                        "\r\nกด No ถ้าต้องการสร้างชุดปัจจัยการผลิตสำหรับฟาร์มนี้"))) {
        setSlot.clear();
        edSetName->setEditText(QString());
        m_watch.Ingreds.clear();
        IngredGrid->SetNames({});
    }
}

bool ProductSetBlock::SetCheck(QString &setSlot)
{
    const QString name = edSetName->currentText().trimmed().toUpper();
    if (name.isEmpty()) {
        core::ErrorBox(NoSetNameText);
        edSetName->setEditText(QString());
        setSlot.clear();
        edSetName->setFocus();
        return false;
    }
    setSlot = name.left(reporting::ScanRep::OptionMaxLength);
    const cost::IngredList list = BuildProductList(m_ctx.zqFarmFilePath, IngredGrid->Names());
    QStringList names;
    for (int i = 0; i < list.count; ++i)
        names << list.items[size_t(i)].ProdName;
    IngredGrid->SetNames(names);
    if (list.count == 0) {
        core::ErrorBox(NoProductText);
        IngredGrid->setFocus();
        return false;
    }
    // Rows are 1-based, as the form's slot function expects: row 1 lands in slot SetNameSlot + 1 =
    // 4, and slot 3 holds the set name.
    for (int r = 1; r <= SetRows; ++r)
        m_nameSlot(r) = IngredGrid->Cell(r).left(reporting::ScanRep::OptionMaxLength);
    // The tables are opened if needed before saving; a failed save fails the check without a
    // message here.
    if (!m_watch.WatchFilesOpen())
        m_watch.OpenWatchFiles();
    if (!m_watch.PutWatchSet(name, list))
        return false;
    m_watch.Ingreds = list;
    return true;
}

void ProductSetBlock::SetEnabled(bool enabled)
{
    edSetName->setEnabled(enabled);
    IngredGrid->setEnabled(enabled);
}

} // namespace cashreports
