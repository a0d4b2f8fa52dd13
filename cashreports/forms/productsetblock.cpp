/*
 * Keeps a named set of products for a farm. A ProductSetBlock couples an editable set-name box and
 * a product grid with the farm's watch tables in m_watch. A ProductChoiceBox puts radio buttons
 * over the block and enables it only while the set button is chosen. Both write through callbacks
 * into option slots: the choice index goes to the choice slot, the set name to the set slot, and
 * grid row r to the set slot plus r. The farm step reopens the tables, leaving the name box loads
 * a set, and a run's TakeSet calls SetCheck, which rebuilds the list from the grid, saves it and
 * yields its codes.
 */
#include "cashreports/forms/productsetblock.h"

#include "cashreports/forms/hogsoldunitgrid.h"
#include "cashreports/cashreportkit.h"
#include "cashreports/ingredpriceset.h"
#include "core/global.h"
#include "core/messages.h"
#include "reporting/forms/optiontable.h"
#include "farmtables/farmtables.h"
#include "reporting/forms/reportscope.h"
#include "reporting/reportoptions.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace cashreports {

namespace {

// One grid row per watch item; the slot loops below number these rows 1 to SetRows.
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
    auto *label = m_label = new QLabel(QStringLiteral("ชื่อชุดปัจจัยการผลิต"), this);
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
    // With the product table closed, a typed name is kept as typed and a pick gives an empty
    // result. Otherwise the name is located in, or picked from, the product table by ProdName.
    IngredGrid->SetLookup([this](const QString &typed, bool pick) -> QString {
        if (!m_watch.ProductTB().isOpen())
            return pick ? QString() : typed;
        return reporting::ReportScope::LocateOrPickName(
            m_watch.ProductTB(), farmtables::fld::ProdName, pick ? QString() : typed, false);
    });
    // Each cell the grid takes is copied into its option slot at once, cut to the option length,
    // so the slots follow edits without waiting for the set check.
    connect(IngredGrid, &UnitGrid::CellTaken, this, [this](int row, const QString &text) {
        m_nameSlot(row) = text.left(reporting::ScanRep::OptionMaxLength);
    });
    layout->addWidget(label);
    layout->addWidget(edSetName);
    layout->addWidget(IngredGrid);
}

ProductSetBlock::~ProductSetBlock()
{
    // The watch tables opened by OpenFarm or SetCheck are closed together with the block.
    m_watch.CloseWatchFiles();
}

void ProductSetBlock::OpenFarm()
{
    // The previous farm's tables are closed first. The typed name is kept so that clearing and
    // refilling the list does not lose it.
    m_watch.CloseWatchFiles();
    const QString text = edSetName->currentText();
    edSetName->clear();
    m_folder.clear();
    // Without a chosen farm, m_folder stays empty and the box lists nothing. FarmChanged compares
    // m_folder with the farm path to tell whether the farm really changed.
    if (FarmChosen(m_ctx)) {
        m_folder = m_ctx.zqFarmFilePath;
        m_watch.OpenWatchFiles();
        edSetName->addItems(m_watch.SetNames());
    }
    // Index -1 selects no listed name, so the box shows the saved text instead.
    edSetName->setCurrentIndex(-1);
    edSetName->setEditText(text);
}

bool ProductSetBlock::LoadSet(const QString &name)
{
    // Blank names and closed tables fail before any lookup; on failure the list, the grid and the
    // box keep what they had.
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
    // Only the box text is upper-cased; the lookup above used the name as given.
    edSetName->setEditText(name.toUpper());
    return true;
}

QString ProductSetBlock::edSetNameExit()
{
    // The name is shown upper-cased whether or not a set of that name was loaded, and it is
    // returned for the caller to store.
    const QString name = edSetName->currentText().trimmed().toUpper();
    LoadSet(name);
    edSetName->setEditText(name);
    return name;
}

void ProductSetBlock::FarmChanged(QString &setSlot)
{
    // Repeating the farm step on the same farm does nothing, so the grid keeps edits that have not
    // been saved.
    if (!FarmChosen(m_ctx) || m_ctx.zqFarmFilePath == m_folder)
        return;
    OpenFarm();
    // An empty stored name empties the box, the list and the grid. A name with no open tables
    // leaves things as OpenFarm restored them.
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
    // A Yes answer leaves the name and the grid as they are, so the next set check saves the
    // grid's products under that name for this farm.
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
    // A blank name also empties the slot, so an old stored name does not survive a failed check.
    if (name.isEmpty()) {
        core::ErrorBox(NoSetNameText);
        edSetName->setEditText(QString());
        setSlot.clear();
        edSetName->setFocus();
        return false;
    }
    setSlot = name.left(reporting::ScanRep::OptionMaxLength);
    // The list is rebuilt from the grid names through BuildProductList on the farm folder. The
    // grid is then rewritten from that list, so names the list dropped leave the grid before the
    // count is tested.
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
    // Every row's slot, 1 to SetRows, is rewritten from the grid after the rebuild.
    for (int r = 1; r <= SetRows; ++r)
        m_nameSlot(r) = IngredGrid->Cell(r).left(reporting::ScanRep::OptionMaxLength);
    if (!m_watch.WatchFilesOpen())
        m_watch.OpenWatchFiles();
    // A failed save returns false with no message from here, and m_watch.Ingreds keeps its old
    // list.
    if (!m_watch.PutWatchSet(name, list))
        return false;
    m_watch.Ingreds = list;
    return true;
}

void ProductSetBlock::SetCaptions(const QString &setLabel, const QString &gridHeader)
{
    m_label->setText(setLabel);
    // Column 1 holds the product names; a grid without that header item keeps its header.
    if (QTableWidgetItem *header = IngredGrid->horizontalHeaderItem(1))
        header->setText(gridHeader);
}

void ProductSetBlock::SetEnabled(bool enabled)
{
    edSetName->setEnabled(enabled);
    IngredGrid->setEnabled(enabled);
}

ProductChoiceBox::ProductChoiceBox(core::GlobalContext &ctx, std::function<QString &(int)> option,
                                   int choiceSlot, int setSlot, const Buttons &buttons,
                                   QWidget *farmEdit, QWidget *parent)
    : QGroupBox(QStringLiteral("เลือกปัจจัยการผลิตที่ต้องการออกรายงาน"), parent), m_ctx(ctx),
      m_option(std::move(option)), m_choiceSlot(choiceSlot), m_setSlot(setSlot), m_buttons(buttons),
      m_farmEdit(farmEdit)
{
    setObjectName(QStringLiteral("gbIngred"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    // Button i stands for index i. value() gives an empty object name when names is shorter than
    // captions, and the hint goes only on button 1.
    for (int i = 0; i < buttons.captions.size(); ++i) {
        auto *button = new QRadioButton(buttons.captions[i], this);
        button->setObjectName(buttons.names.value(i));
        if (i == 1 && !buttons.hint.isEmpty())
            button->setToolTip(buttons.hint);
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, i] { Clicked(i); });
        this->buttons << button;
    }
    // The block reads and writes grid row r in slot m_setSlot + r. It starts disabled until choose
    // picks the set button.
    m_set = new ProductSetBlock(
        ctx, [this](int row) -> QString & { return m_option(m_setSlot + row); }, this);
    m_set->SetEnabled(false);
    layout->addWidget(m_set);
}

void ProductChoiceBox::PlaceIn(QVBoxLayout *optionsArea)
{
    // The first nested horizontal layout is taken as the area's row of option columns, and the box
    // is added as its last column, aligned to the top.
    for (int i = 0; i < optionsArea->count(); ++i) {
        if (auto *columns = qobject_cast<QHBoxLayout *>(optionsArea->itemAt(i)->layout())) {
            columns->addWidget(this, 0, Qt::AlignTop);
            return;
        }
    }
    optionsArea->addWidget(this);
}

int ProductChoiceBox::Choice() const
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    // Returns -1 when no button is checked, as happens right after construction.
    return -1;
}

void ProductChoiceBox::choose(int index)
{
    // Every caller passes an index within the button count, because value() gives a null pointer
    // outside it.
    buttons.value(index)->setChecked(true);
    // The slot is written here, so a click and a load from options both store the chosen index.
    m_option(m_choiceSlot) = QString::number(index);
    m_set->SetEnabled(index == m_buttons.setButton);
    emit ChoiceChanged(index);
}

reporting::OptionRow ProductChoiceBox::Row(int tag)
{
    return reporting::options::Custom(
        tag, this, m_choiceSlot,
        [this](QString &slot) {
            // Example with setButton 2, whenEmpty 0 and otherwise 1: an empty slot gives 0, "x" or
            // "7" gives 1, and "2" gives 1 while HerdRef is not above 0.
            bool number = false;
            int index = slot.toInt(&number);
            if (slot.isEmpty())
                index = m_buttons.whenEmpty;
            else if (!number || index < 0 || index >= buttons.size() ||
                     (index == m_buttons.setButton && m_ctx.HerdRef <= 0))
                index = m_buttons.otherwise;
            // The grid is filled from row slots 1 to MaxWatchItems before the stored set is
            // loaded, so a set found on the farm replaces these names.
            if (m_buttons.gridFromSlots) {
                QStringList names;
                for (int r = 1; r <= cost::MaxWatchItems; ++r)
                    names << m_option(m_setSlot + r);
                m_set->IngredGrid->SetNames(names);
            }
            // The stored name stays in the box also when the farm has no such set yet: the
            // grid's products are saved under it at the next run.
            if (m_ctx.HerdRef > 0 && !m_set->LoadSet(m_option(m_setSlot)))
                m_set->edSetName->setEditText(m_option(m_setSlot).toUpper());
            choose(index);
        },
        [](QString &) { return true; });
}

void ProductChoiceBox::Clicked(int index)
{
    // Buttons other than the set, and the set once a farm is chosen (HerdRef above 0), are taken
    // at once.
    if (index != m_buttons.setButton || m_ctx.HerdRef > 0) {
        choose(index);
        return;
    }
    core::ErrorBox(QStringLiteral("กรุณาระบุฟาร์มที่ต้องการออกรายงาน"));
    bool number = false;
    // The previous choice is read from the slot. If it is not a valid index, or it was the set
    // itself, the otherwise button is used instead: for example, slot "2" with setButton 2 falls
    // back to button 1.
    int previous = m_option(m_choiceSlot).toInt(&number);
    if (!number || previous < 0 || previous >= buttons.size() || previous == m_buttons.setButton)
        previous = m_buttons.otherwise;
    choose(previous);
    if (m_farmEdit)
        m_farmEdit->setFocus();
}

void ProductChoiceBox::FarmChanged()
{
    // The block gets the set slot by reference, so a No answer there empties the stored name.
    m_set->FarmChanged(m_option(m_setSlot));
}

void ProductChoiceBox::FarmLoaded()
{
    m_set->OpenFarm();
}

void ProductChoiceBox::SetNameExit()
{
    // Without a farm the name is neither loaded nor stored, and the box keeps the typed text.
    if (m_ctx.HerdRef > 0)
        m_option(m_setSlot) = m_set->edSetNameExit().left(reporting::ScanRep::OptionMaxLength);
}

bool ProductChoiceBox::TakeSet(QList<int> &codes)
{
    // codes is emptied first, so any choice other than the set returns true with no codes.
    codes.clear();
    if (!SetChosen())
        return true;
    if (!m_set->SetCheck(m_option(m_setSlot)))
        return false;
    // The codes follow the order of the list SetCheck just saved into m_watch.Ingreds.
    const cost::IngredList &list = m_set->Watch().Ingreds;
    for (int i = 0; i < list.count; ++i)
        codes << list.items[size_t(i)].ProdCode;
    return true;
}

} // namespace cashreports
