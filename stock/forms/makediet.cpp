/*
 * Runs the feed-mixing screen over a TDietMix opened on a TInvData. Its first page keeps the
 * versions of a feed formula and their ingredient percentages; its second records mixings of a
 * formula and lets the user correct or delete them. The formula page works on m_dietFeed,
 * m_dietDate and m_openDiet, while the mixing page gathers m_order field by field through
 * fieldExit, which dispatches on the tag given to each entry widget. While a version is open
 * (m_openDiet > 0) the browse controls and Done are disabled and the page cannot be changed, so
 * the version must be closed by CloseHead, by deletion or by done. Every grid is rebuilt by
 * setRows with each record's key in its first cell, and currentKey reads that key back.
 */
#include "stock/forms/makediet.h"

#include "ui_makediet.h"

#include "core/forms/gridcolumns.h"
#include "core/forms/maincommands.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "stock/forms/changemixbody.h"
#include "stock/forms/showmix.h"
#include "stock/forms/nameboxes.h"
#include "stock/forms/stockwidgets.h"
#include "stock/invdata.h"

#include <QKeyEvent>

namespace stock {

namespace {

// Least mix weight in kilograms: kgExit hands it to ValidateFloatText both as the lower bound and
// as a later argument, with 1000000 as the upper figure.
constexpr double LeastKilograms = 5;

// Fills a read-only grid: one row a record, its key kept in the first cell.
void setRows(QTableWidget *grid, const QStringList &headers, const QList<QStringList> &rows,
             const QList<int> &keys)
{
    // The old current row is kept by index so a reload leaves the user near where they were.
    const int current = grid->currentRow();
    grid->clear();
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    // keys must hold at least one entry per row, since keys[r] is read for every row.
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            // Only the first cell carries the key; currentKey reads it from column 0.
            if (c == 0)
                item->setData(Qt::UserRole, keys[r]);
            grid->setItem(r, c, item);
        }
    core::FitGridColumns(grid);
    // The old row is clamped to the new row count. For example, current row 5 with 3 rows selects
    // row 2, and no selection (-1) selects row 0. An empty grid gets no current cell.
    if (!rows.isEmpty())
        grid->setCurrentCell(qBound(0, current, int(rows.size()) - 1), 0);
}

} // namespace

// m_mix is built over *m_data, so the TInvData must exist before the TDietMix uses it.
TMakeDiet::TMakeDiet(core::GlobalContext &ctx, QWidget *parent)
    : core::TEntryBrowseForm(ctx, parent), m_ui(std::make_unique<Ui::TMakeDiet>()),
      m_data(std::make_unique<TInvData>(ctx)), m_mix(std::make_unique<TDietMix>(*m_data))
{
    m_ui->setupUi(this);
    m_ui->DietPages->setCurrentWidget(m_ui->AddDietPage);
    connect(m_ui->Done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->DoneMix, &QPushButton::clicked, this, &QDialog::accept);
    // When Open fails, the early return leaves every grid unloaded and every other signal
    // unconnected; hasTables then reports false.
    if (!m_mix->Open()) {
        // Another workstation mixes: the screen stays without its tables until closed.
        for (QWidget *page : {m_ui->AddDietPage, m_ui->AddMixDietPage})
            for (QWidget *child : page->findChildren<QWidget *>())
                if (child != m_ui->Done && child != m_ui->DoneMix)
                    child->setEnabled(false);
        m_ui->Done->setFocus();
        return;
    }
    // One formula list feeds both the formula-page and the mixing-page name boxes.
    const QStringList formulas = m_mix->FormulaNames();
    FillNames(m_ui->DietNameDBCB, formulas);
    FillNames(m_ui->MixNameDBCB, formulas);
    FillNames(m_ui->IngredNameDBCB, m_mix->IngredientNames());
    FillNames(m_ui->UnitNameDBCB, m_mix->FeedHouseNames());
    const std::pair<QWidget *, Field> fields[] = {
        {m_ui->DietNameDBCB, Field::DietName}, {m_ui->DateEd, Field::Date},
        {m_ui->MixNameDBCB, Field::MixName},   {m_ui->DateMixed, Field::DateMixed},
        {m_ui->MDietNoEd, Field::DietNo},      {m_ui->KgMixed, Field::Kg},
        {m_ui->UnitNameDBCB, Field::FeedHouse}};
    // Each tag is the Field value that fieldExit switches on when focus leaves that widget.
    for (const auto &[field, tag] : fields)
        tagField(field, int(tag));
    // Moving focus to either Done button counts as quiet, so fieldExit checks nothing on the way
    // out.
    setQuietTargets({m_ui->Done, m_ui->DoneMix});
    setUpEntry(m_ui->AddDietPage, nullptr, nullptr, {});
    setUpEntry(m_ui->AddMixDietPage, nullptr, nullptr, {});
    // Lets eventFilter catch Ctrl+Enter on the mixed-ingredient grid.
    m_ui->MixBodyGrid->installEventFilter(this);
    m_ui->DietNameDBCB->lineEdit()->setMaxLength(30);

    connect(m_ui->OpenHead, &QPushButton::clicked, this, &TMakeDiet::openHeadClick);
    connect(m_ui->CloseHead, &QPushButton::clicked, this, &TMakeDiet::closeHeadClick);
    connect(m_ui->DelHead, &QPushButton::clicked, this, &TMakeDiet::delHeadClick);
    connect(m_ui->DelBody, &QPushButton::clicked, this, &TMakeDiet::delBodyClick);
    connect(m_ui->AddIngred, &QPushButton::clicked, this, &TMakeDiet::addIngredClick);
    connect(m_ui->SaveMix, &QPushButton::clicked, this, &TMakeDiet::saveMixClick);
    connect(m_ui->DelMix, &QPushButton::clicked, this, &TMakeDiet::delMixClick);
    connect(m_ui->DietHeadGrid, &QTableWidget::currentCellChanged, this,
            &TMakeDiet::loadIngredients);
    // Row n of the versions grid is element n of Versions(m_dietFeed), as loadVersions builds it
    // in that order. A double-click therefore copies that version's start date into the date box,
    // ready for OpenHead.
    connect(m_ui->DietHeadGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        const QList<TDietHeadRec> versions = m_mix->Versions(m_dietFeed);
        if (row >= 0 && row < versions.size()) {
            m_dietDate = versions[row].Date;
            m_ui->DateEd->setText(ZqDate::ThaiDateText(1, m_dietDate));
        }
    });
    connect(m_ui->MixHeadGrid, &QTableWidget::currentCellChanged, this,
            &TMakeDiet::loadMixedIngredients);
    connect(m_ui->DietPages, &QTabWidget::currentChanged, this, &TMakeDiet::pageChanged);
    // The mixing date starts at today; dateMixedExit may replace it.
    m_order.Date = m_ctx.today;
    m_ui->DateMixed->setText(ZqDate::ThaiDateText(1, m_order.Date));
    loadVersions();
    loadMixings();
    // Starts the formula page in browse state with m_openDiet at 0.
    disableEditPanel();
}

TMakeDiet::~TMakeDiet() = default;

bool TMakeDiet::hasTables() const
{
    return m_mix->isOpen();
}

void TMakeDiet::done(int result)
{
    // The base decides whether the screen really closes; closing() reports that decision.
    core::TEntryBrowseForm::done(result);
    if (!closing())
        return; // the user keeps what was typed
    // A version open for editing is closed.
    if (m_openDiet > 0)
        closeHeadClick();
    m_mix->Close();
}

bool TMakeDiet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->MixBodyGrid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl with Return or Enter opens the correction of the chosen ingredient; the event is
        // consumed so the grid does not act on it too.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            correctIngredient();
            return true;
        }
    }
    return core::TEntryBrowseForm::eventFilter(watched, event);
}

void TMakeDiet::fieldExit(int tag, bool towardsQuiet)
{
    if (towardsQuiet)
        return; // towards Done nothing is checked
    switch (Field(tag)) {
    case Field::DietName:
        return dietNameExit();
    case Field::Date:
        return dateExit();
    case Field::MixName:
        return mixNameExit();
    case Field::DateMixed:
        return dateMixedExit();
    case Field::DietNo:
        return dietNoExit();
    case Field::Kg:
        return kgExit();
    case Field::FeedHouse:
        return feedHouseExit();
    }
}

// --- Formula page ------------------------------------------------------------------------------

void TMakeDiet::dietNameExit()
{
    // An unknown name leaves m_dietFeed at 0. The error sounds only when something was typed, and
    // the versions grid is refreshed for whatever feed results.
    const QString name = CompleteName(m_ui->DietNameDBCB);
    ShowName(m_ui->DietNameDBCB, name);
    m_dietFeed = m_mix->FormulaFeed(name);
    if (!name.isEmpty() && m_dietFeed == 0)
        core::ErrorSoundBox(QStringLiteral("ไม่พบชื่อสูตรอาหารนี้ครับ !!!"));
    loadVersions();
}

void TMakeDiet::dateExit()
{
    QString text = m_ui->DateEd->text();
    // ValidateDateText writes the date into m_dietDate and puts its corrected text back in the
    // box.
    ZqDate::ValidateDateText(text, m_dietDate, false, 0, m_ctx.today, m_ctx.today);
    m_ui->DateEd->setText(text);
}

void TMakeDiet::openHeadClick()
{
    int dietNo = 0;
    if (m_dietFeed <= 0) {
        MixInfoBox(QStringLiteral("ไม่มีชื่อสูตรอาหารให้เปิดรายการครับ !!!"));
        return;
    }
    // A typed start date opens the version of that feed and date through OpenVersion. With no
    // date, the version chosen in the grid is opened; when neither exists, the user is asked for a
    // date.
    if (m_dietDate > 0) {
        dietNo = m_mix->OpenVersion(m_dietFeed, m_dietDate);
    } else {
        dietNo = currentKey(m_ui->DietHeadGrid);
        if (dietNo <= 0) {
            MixInfoBox(QStringLiteral("กรุณาป้อนวันที่เริ่มใช้สูตรด้วยครับ !!!"));
            return;
        }
    }
    if (dietNo > 0) {
        enableEditPanel(dietNo);
        // A newly opened version has nothing typed that could be lost.
        entryCleared(m_ui->AddDietPage); // the version is on file
    }
}

void TMakeDiet::enableEditPanel(int dietNo)
{
    // m_openDiet is set before loadVersions so that loadIngredients lists this version and no
    // other.
    m_openDiet = dietNo;
    loadVersions();
    // The loop does not stop at a match; with repeated keys the last matching row stays current.
    for (int row = 0; row < m_ui->DietHeadGrid->rowCount(); ++row)
        if (m_ui->DietHeadGrid->item(row, 0)->data(Qt::UserRole).toInt() == dietNo)
            m_ui->DietHeadGrid->setCurrentCell(row, 0);
    loadIngredients();
    // Done is disabled with the browse controls, so the version has to be closed before leaving.
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_ui->DietHeadGrid, m_ui->OpenHead, m_ui->Done, m_ui->DietNameDBCB, m_ui->DateEd})
        w->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_ui->DietBodyGrid, m_ui->CloseHead, m_ui->DelHead, m_ui->DelBody,
             m_ui->IngredNameDBCB, m_ui->PercInDietEd, m_ui->AddIngred})
        w->setEnabled(true);
    m_ui->IngredNameDBCB->setFocus();
}

void TMakeDiet::disableEditPanel()
{
    m_openDiet = 0;
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_ui->DietHeadGrid, m_ui->OpenHead, m_ui->Done, m_ui->DietNameDBCB, m_ui->DateEd})
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_ui->DietBodyGrid, m_ui->CloseHead, m_ui->DelHead, m_ui->DelBody,
             m_ui->IngredNameDBCB, m_ui->PercInDietEd, m_ui->AddIngred})
        w->setEnabled(false);
    m_ui->DietNameDBCB->setFocus();
}

void TMakeDiet::addIngredClick()
{
    const QString name = CompleteName(m_ui->IngredNameDBCB);
    ShowName(m_ui->IngredNameDBCB, name);
    // On failure the percent stays in its box for the user to correct; the ingredient grid is
    // reloaded either way.
    if (m_mix->AddIngredient(m_openDiet, m_dietFeed, name, m_ui->PercInDietEd->text())) {
        m_ui->PercInDietEd->clear();
        entryCleared(m_ui->AddDietPage);
    }
    loadIngredients();
    m_ui->IngredNameDBCB->setFocus();
}

void TMakeDiet::delBodyClick()
{
    const int bodyNo = currentKey(m_ui->DietBodyGrid);
    if (bodyNo <= 0)
        return;
    const int row = m_ui->DietBodyGrid->currentRow();
    // The removed row's name and percent are copied into the entry boxes first, so deleting works
    // as taking a line out to correct and add again.
    ShowName(m_ui->IngredNameDBCB, m_ui->DietBodyGrid->item(row, 0)->text());
    m_ui->PercInDietEd->setText(m_ui->DietBodyGrid->item(row, 1)->text());
    if (m_mix->RemoveIngredient(bodyNo))
        entryTyped(m_ui->PercInDietEd); // to be added again, corrected
    loadIngredients();
    m_ui->IngredNameDBCB->setFocus();
}

void TMakeDiet::closeHeadClick()
{
    if (m_openDiet > 0)
        m_mix->CloseVersion(m_openDiet);
    disableEditPanel();
    loadVersions();
    entryCleared(m_ui->AddDietPage);
}

void TMakeDiet::delHeadClick()
{
    if (m_openDiet <= 0)
        return;
    // The confirmation shows the version number, which is m_openDiet.
    if (core::ConfirmBox(
            QStringLiteral("ท่านต้องการที่จะลบสูตรอาหารรหัส %1 ใช่หรือไม่ ?").arg(m_openDiet)) !=
        core::Answer::Yes)
        return;
    if (!m_mix->DeleteVersion(m_openDiet))
        return;
    // The date is cleared so a later OpenHead does not reopen the deleted version by its date.
    m_dietDate = 0;
    m_ui->DateEd->clear();
    disableEditPanel();
    loadVersions();
    entryCleared(m_ui->AddDietPage);
}

void TMakeDiet::pageChanged(int)
{
    // While a version is open, the tab is put back to the formula page. The signal blocker stops
    // that switch from re-entering pageChanged.
    if (m_openDiet > 0 && m_ui->DietPages->currentWidget() != m_ui->AddDietPage) {
        const QSignalBlocker block(m_ui->DietPages);
        m_ui->DietPages->setCurrentWidget(m_ui->AddDietPage);
        core::WarningBox(QStringLiteral("ท่านต้องปิดรายการสูตรอาหารก่อนจึงจะเปลี่ยนหน้าได้ครับ !!!"));
        return;
    }
    if (m_ui->DietPages->currentWidget() == m_ui->AddMixDietPage) {
        // The feed chosen on the formula page is the one to mix.
        if (m_dietFeed > 0 && m_order.Feed == 0) {
            m_order.Feed = m_dietFeed;
            ShowName(m_ui->MixNameDBCB, m_ui->DietNameDBCB->currentText());
            findVersionInForce();
        }
        loadMixings();
        m_ui->MixNameDBCB->setFocus();
    } else {
        loadVersions();
        m_ui->DietNameDBCB->setFocus();
    }
}

// --- Mixing page -------------------------------------------------------------------------------

void TMakeDiet::mixNameExit()
{
    const QString name = CompleteName(m_ui->MixNameDBCB);
    ShowName(m_ui->MixNameDBCB, name);
    // An unknown name leaves m_order.Feed at 0; DietNo is not reset here.
    m_order.Feed = m_mix->FormulaFeed(name);
    if (!name.isEmpty() && m_order.Feed == 0)
        core::ErrorSoundBox(QStringLiteral("ไม่พบชื่อสูตรอาหารนี้ครับ !!!"));
    loadMixings();
}

void TMakeDiet::dateMixedExit()
{
    QString text = m_ui->DateMixed->text();
    ZqDate::ValidateDateText(text, m_order.Date, false, 0, m_ctx.today, m_ctx.today);
    m_ui->DateMixed->setText(text);
    const int typed = ZqUtil::StrToIntDef0(m_ui->MDietNoEd->text());
    // Three cases. A feed and a date with no number typed looks up the version in force, for
    // example feed 3 with an empty number box. No number with the feed or date missing gives the
    // message. A typed number goes to dietNoExit for checking.
    if (m_order.Feed > 0 && m_order.Date > 0 && typed == 0)
        findVersionInForce();
    else if (typed <= 0)
        MixInfoBox(QStringLiteral("กรุณาป้อนชื่อสูตรอาหารและวันที่ผสมให้ครบถ้วนด้วยครับ !!!"));
    else
        dietNoExit();
}

void TMakeDiet::findVersionInForce()
{
    // A DietNo of 0 means no version of the feed was in force on the mixing date.
    m_order.DietNo = m_mix->VersionInForce(m_order.Feed, m_order.Date);
    if (m_order.DietNo == 0)
        MixInfoBox(QStringLiteral("ไม่มีสูตรอาหารบันทึกไว้ในวันที่ท่านขอผสมอาหาร !!!"));
}

void TMakeDiet::dietNoExit()
{
    const int typed = ZqUtil::StrToIntDef0(m_ui->MDietNoEd->text());
    // With no number typed, the version in force is used, once the feed and date are known.
    if (typed <= 0) {
        if (m_order.Feed > 0 && m_order.Date > 0)
            findVersionInForce();
        return;
    }
    // A typed number is kept only if it is a version of the chosen feed; otherwise DietNo drops to
    // 0.
    if (m_mix->IsVersionOf(m_order.Feed, typed)) {
        m_order.DietNo = typed;
    } else {
        m_order.DietNo = 0;
        core::ErrorSoundBox(QStringLiteral("ไม่พบหมายเลขสูตรอาหารที่ท่านอ้างอิงครับ !!!"));
    }
}

void TMakeDiet::kgExit()
{
    QString text = m_ui->KgMixed->text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("x"); // empty is not allowed: refused as a bad number
    // The checked figure goes into m_order.Kilograms and the corrected text back into the box.
    ZqUtil::ValidateFloatText(text, 2, m_order.Kilograms, LeastKilograms, 1000000, LeastKilograms,
                              false);
    m_ui->KgMixed->setText(text);
}

void TMakeDiet::feedHouseExit()
{
    const QString name = CompleteName(m_ui->UnitNameDBCB);
    m_order.FeedHouse = m_mix->FeedHouse(name);
    // An unknown name blanks the box and leaves FeedHouse at 0; a known one is shown completed.
    if (!name.isEmpty() && m_order.FeedHouse == 0) {
        core::ErrorSoundBox(QStringLiteral("ไม่พบยูนิตผสมอาหารชื่อนี้ครับ !!!"));
        ShowName(m_ui->UnitNameDBCB, QString());
        return;
    }
    ShowName(m_ui->UnitNameDBCB, name);
}

void TMakeDiet::saveMixClick()
{
    // Trial works out the mix lines from m_order; an empty list stops the save.
    const QList<MixLine> lines = m_mix->Trial(m_order);
    if (lines.isEmpty())
        return;
    // Nothing is locked while the user reads the list: the change takes its locks after.
    TShowMix confirm(lines, this, [this](const MixLine &line) { return m_mix->LineCap(line); });
    // Only an accepted confirmation saves, and then with the lines as the dialog returns them.
    if (core::MainCommands::ExecModal(confirm) != QDialog::Accepted)
        return;
    if (m_mix->Confirm(m_order, confirm.lines())) {
        // Shows the kilograms held in m_order once Confirm has succeeded.
        m_ui->KgMixed->setText(Number2(m_order.Kilograms));
        entryCleared(m_ui->AddMixDietPage);
    }
    loadMixings();
}

void TMakeDiet::delMixClick()
{
    const int headRef = currentKey(m_ui->MixHeadGrid);
    if (headRef <= 0)
        return;
    // A warning beep precedes the confirmation, since deleting a mixing moves stock both ways.
    core::messages().beep(core::Beep::Warning);
    if (core::ConfirmBox(QStringLiteral(
            "ท่านกำลังจะลบข้อมูลการผสมอาหารซึ่งจะส่งผลทำให้โปรแกรมถอนอาหารออกจากสต๊อค และ "
            "นำวัตถุดิบแต่ละตัวคืนกลับสู่สต๊อคท่านควรจะต้องแน่ใจอย่างยิ่งว่าการถอนอาหารออกจากสต๊อค"
            "ไม่ได้ทำให้สต๊อคอาหารมีค่าติดลบ ท่านต้องการลบข้อมูลการผสมอาหารเดี๋ยวนี้ ใช่ หรือ ไม่ใช่?")) !=
        core::Answer::Yes)
        return;
    // The result of DeleteMixing is not checked; the grids are reloaded either way.
    m_mix->DeleteMixing(headRef);
    loadMixings();
}

void TMakeDiet::correctIngredient()
{
    const int bodyRef = currentKey(m_ui->MixBodyGrid);
    if (bodyRef <= 0)
        return;
    // The row positions are kept so that they can be restored after loadMixings rebuilds both
    // grids.
    const int head = m_ui->MixHeadGrid->currentRow();
    const int row = m_ui->MixBodyGrid->currentRow();
    // Looks up the ingredient whose BodyRef matches the chosen row's key within the current
    // mixing, and stops at the first match.
    for (const MixedIngredientRow &used : m_mix->MixedIngredients(currentKey(m_ui->MixHeadGrid))) {
        if (used.BodyRef != bodyRef)
            continue;
        IngredientRecord record;
        record.ProdName = used.ProdName;
        record.Amount = used.Amount;
        record.TotalValue = used.TotalValue;
        // The cap bounds the corrected amount and value by IngredientCap for this ingredient's
        // product.
        const auto cap = [this, &used](const IngredientRecord &corrected) {
            return m_mix->IngredientCap(used.ProdCode, corrected.Amount, corrected.TotalValue);
        };
        if (EditMixIngredient(record, this, cap) &&
            m_mix->CorrectIngredient(used, record.Amount, record.TotalValue)) {
            loadMixings();
            m_ui->MixHeadGrid->setCurrentCell(head, 0);
            m_ui->MixBodyGrid->setCurrentCell(row, 0);
        }
        break;
    }
}

// --- Grids -------------------------------------------------------------------------------------

int TMakeDiet::currentKey(QTableWidget *grid) const
{
    // A key of 0 stands for no record; every caller treats 0 or less as nothing chosen.
    const int row = grid->currentRow();
    if (row < 0 || !grid->item(row, 0))
        return 0;
    return grid->item(row, 0)->data(Qt::UserRole).toInt();
}

void TMakeDiet::loadVersions()
{
    QList<QStringList> rows;
    QList<int> keys;
    for (const TDietHeadRec &version : m_mix->Versions(m_dietFeed)) {
        rows << QStringList{QString::number(version.DietNo), ZqDate::ThaiDateText(1, version.Date)};
        keys << version.DietNo;
    }
    setRows(m_ui->DietHeadGrid, {QStringLiteral("รหัสสูตรอาหาร"), QStringLiteral("วันที่ใช้สูตร")}, rows,
            keys);
    // setRows sets no current cell on an empty grid, so this explicit call keeps stale ingredients
    // from staying shown.
    loadIngredients();
}

void TMakeDiet::loadIngredients()
{
    QList<QStringList> rows;
    QList<int> keys;
    // An open version takes precedence over the grid's selection.
    const int dietNo = m_openDiet > 0 ? m_openDiet : currentKey(m_ui->DietHeadGrid);
    for (const DietIngredientRow &ingredient : m_mix->Ingredients(dietNo)) {
        rows << QStringList{ingredient.ProdName, Number2(ingredient.PercInDiet),
                            QString::number(dietNo)};
        keys << ingredient.BodyNo;
    }
    setRows(m_ui->DietBodyGrid,
            {QStringLiteral("วัตถุดิบ"), QStringLiteral("%ในสูตร"), QStringLiteral("รหัสสูตรอาหาร")},
            rows, keys);
}

void TMakeDiet::loadMixings()
{
    QList<QStringList> rows;
    QList<int> keys;
    for (const MixingRow &mixing : m_mix->Mixings(m_order.Feed)) {
        rows << QStringList{ZqDate::ThaiDateText(1, mixing.Date), Number2(mixing.Amount),
                            QString::number(mixing.DietNo), Number2(mixing.TotalValue),
                            mixing.UnitName};
        keys << mixing.HeadRef;
    }
    setRows(m_ui->MixHeadGrid,
            {QStringLiteral("วันที่ผสม"), QStringLiteral("จำนวนผสม(กก)"), QStringLiteral("อ้างอิงสูตร"),
             QStringLiteral("มูลค่ารวม (บาท)"), QStringLiteral("ยูนิตที่ผสม")},
            rows, keys);
    // The ingredient grid follows the mixing that setRows left current, or empties when there is
    // none.
    loadMixedIngredients();
}

void TMakeDiet::loadMixedIngredients()
{
    QList<QStringList> rows;
    QList<int> keys;
    // With no mixing chosen, the key passed is 0.
    for (const MixedIngredientRow &used : m_mix->MixedIngredients(currentKey(m_ui->MixHeadGrid))) {
        rows << QStringList{used.ProdName, Number2(used.Amount), Number2(used.TotalValue)};
        keys << used.BodyRef;
    }
    setRows(
        m_ui->MixBodyGrid,
        {QStringLiteral("วัตถุดิบ"), QStringLiteral("จำนวนวัตถุดิบ(กก)"), QStringLiteral("มูลค่าวัตถุดิบ")},
        rows, keys);
}

std::unique_ptr<QDialog> CreateMakeDietForm(QWidget *owner, core::GlobalContext &ctx)
{
    // The owner becomes the dialog's Qt parent.
    return std::make_unique<TMakeDiet>(ctx, owner);
}

} // namespace stock
