/*
 * Runs the partner register as two pages. The entry page builds m_rec from eleven text edits and
 * three kind radios. The delete page browses the partner table, and four search edits move its
 * cursor. Text edits are found by object name in the record's text order, so tag f, TextEdits[f]
 * and ClientText(m_rec, f) all mean the same field. Saving and deleting go through clients.cpp. A
 * deleted partner comes back to the entry page with RefNo 0, so it can be corrected and saved as a
 * new partner.
 */
#include "trading/forms/clientsform.h"

#include "core/messages.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/clients.h"
#include "trading/forms/pigstockform.h"
#include "ui_clientsform.h"

#include <array>

namespace trading {

namespace fld = farmtables::fld;
namespace ind = farmtables::ind;

namespace {

// The entry edits in the record's text order.
const char *const TextEdits[ClientTextFields] = {
    "AgencyNameEd", "ContactNameEd", "ContactLastNameEd", "StreetEd",    "CountyEd", "DistrictEd",
    "ProvinceEd",   "ZipCodeEd",     "CountryEd",         "TelephoneEd", "TeleFaxEd"};

// The search fields with the field and index each searches on.
struct Search {
    const char *edit;
    const QString &field;
    const QString &index;
};
const Search Searches[] = {
    {"DelAgencyName", fld::AgencyName, ind::AgencyNameInd},
    {"DelContactname", fld::ContactName, ind::ContactNameInd},
    {"DelContactLastName", fld::ContactLastName, ind::ContactLastNameInd},
    {"DelTelephone", fld::Telephone, ind::TelephoneInd},
};
constexpr int SearchCount = int(std::size(Searches));

} // namespace

TClients::TClients(core::GlobalContext &ctx, QWidget *parent)
    : core::TEntryBrowseForm(ctx, parent), ui(std::make_unique<Ui::TClients>()),
      m_data(std::make_unique<trading::TTradeData>(ctx))
{
    ui->setupUi(this);
    // The partner files stay open for the dialog's lifetime and are closed in the destructor.
    m_data->OpenClientsFiles();
    setUpBrowse(ui->DelGrid, ui->DelSteer, ui->Highlight, ui->Delete);
    for (int f = 0; f < ClientTextFields; ++f)
        tagField(textEdit(f), f);
    // All three radios share TypeTag, and fieldExit reads whichever one is checked.
    for (QWidget *radio : {ui->ClientType1, ui->ClientType2, ui->ClientType3})
        tagField(radio, TypeTag);
    // Search tags start at 20, above the text tags 0 to 10 and TypeTag 11, so fieldExit tells them
    // apart with one comparison.
    for (int s = 0; s < SearchCount; ++s)
        tagField(searchEdit(s), SearchFirst + s);
    setQuietTargets({ui->Done, ui->Cancel, ui->CloseForm});

    connect(ui->Save, &QPushButton::clicked, this, &TClients::saveClick);
    setUpEntry(ui->AddPage, ui->Save, ui->Cancel, [this] { cancelClick(); });
    connect(ui->Done, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CloseForm, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Delete, &QPushButton::clicked, this, &TClients::deleteClick);
    connect(ui->Print, &QPushButton::clicked, this, [this] {
        db::Table &clients = m_data->ClientsTB();
        if (clients.isOpen())
            printTable(clients,
                       {{fld::RefNo, 10},
                        {fld::AgencyName, 15},
                        {fld::ContactName, 15},
                        {fld::ContactLastName, 15},
                        {fld::Telephone, 10},
                        {fld::TeleFax, 10}},
                       ind::AgencyNameInd, farmtables::File::Clients);
    });
    connect(ui->ResetTable, &QPushButton::clicked, this, &TClients::resetTableClick);
    connect(ui->PageControl, &QTabWidget::currentChanged, this, &TClients::pageChanged);

    initRecord();
    showData();
    ui->Save->setEnabled(false);
    ui->PageControl->setCurrentWidget(ui->AddPage);
    ui->AgencyNameEd->setFocus();
}

TClients::~TClients()
{
    bindGrid(nullptr);
    m_data->CloseClientsFiles();
}

QLineEdit *TClients::textEdit(int field) const
{
    return findChild<QLineEdit *>(QString::fromLatin1(TextEdits[field]));
}

QLineEdit *TClients::searchEdit(int search) const
{
    return findChild<QLineEdit *>(QString::fromLatin1(Searches[search].edit));
}

void TClients::initRecord()
{
    m_rec = {};
    m_rec.ClientType = 1;
}

void TClients::showData()
{
    for (int f = 0; f < ClientTextFields; ++f)
        textEdit(f)->setText(ClientText(m_rec, f));
    QRadioButton *const radios[] = {ui->ClientType1, ui->ClientType2, ui->ClientType3};
    // qBound keeps an unexpected stored kind on a button: 0 checks the first radio and 4 checks
    // the third.
    radios[qBound(1, int(m_rec.ClientType), 3) - 1]->setChecked(true);
}

int TClients::chosenType() const
{
    if (ui->ClientType2->isChecked())
        return 2;
    if (ui->ClientType3->isChecked())
        return 3;
    // When no radio is checked, the kind is 1.
    return 1;
}

void TClients::fieldExit(int tag, bool towardsQuiet)
{
    if (tag >= SearchFirst) {
        if (!towardsQuiet)
            searchExit(tag - SearchFirst);
        return;
    }
    if (tag == TypeTag)
        m_rec.ClientType = qint16(chosenType());
    else if (tag >= 0 && tag < ClientTextFields) {
        SetClientText(m_rec, tag, textEdit(tag)->text());
        // The cut text is written back, so the edit shows what will be saved: a 9-character zip
        // code is shown as 7.
        textEdit(tag)->setText(ClientText(m_rec, tag));
    }
    ui->Save->setEnabled(ClientCanSave(m_rec));
}

void TClients::saveClick()
{
    checkFocusedField();
    // The kind is read from the radios again at save, so the record holds the checked one even
    // when no radio exit was handled.
    m_rec.ClientType = qint16(chosenType());
    if (!ClientCanSave(m_rec)) {
        ui->Save->setEnabled(false);
        return;
    }
    // On refusal SaveClient has already told the user. The entries stay, and focus goes to the
    // name for correction.
    if (SaveClient(*m_data, m_rec) < 0) {
        ui->AgencyNameEd->setFocus();
        return;
    }
    cancelClick();
}

void TClients::cancelClick()
{
    initRecord();
    showData();
    ui->Save->setEnabled(false);
    ui->AgencyNameEd->setFocus();
    entryCleared();
}

void TClients::deleteClick()
{
    db::Table &clients = m_data->ClientsTB();
    // The key comes from the browse cursor's current row. With the table closed or empty it is 0,
    // nothing is deleted, and the grid is only reloaded.
    const int key =
        clients.isOpen() && !clients.isEmpty() ? clients.fieldByName(fld::RefNo).asInteger() : 0;
    farmtables::TClientRec removed;
    if (key > 0 && DeleteClient(*m_data, key, removed)) {
        m_rec = removed;
        m_rec.RefNo = 0; // saved again under a new number
        showData();
        ui->Save->setEnabled(ClientCanSave(m_rec));
        core::messages().beep(core::Beep::Warning);
        core::InfoBox(DeletedToEntryMessage());
    }
    // The grid is reloaded whether or not the delete went through, so a partner deleted meanwhile
    // by another workstation drops out of view.
    reloadGrid();
    updateDeleteButton();
}

void TClients::pageChanged(int page)
{
    if (ui->PageControl->widget(page) == ui->AddPage) {
        bindGrid(nullptr);
        // Coming back to the entry page detaches the grid and resets the table's order and the
        // search edits.
        resetTableClick();
        ui->AgencyNameEd->setFocus();
    } else {
        // Only the first column gets an explicit width, 60.
        bindGrid(&m_data->ClientsTB(),
                 {fld::RefNo, fld::AgencyName, fld::ContactName, fld::ContactLastName,
                  fld::Telephone, fld::TeleFax, fld::Province},
                 {60});
        updateDeleteButton();
        ui->DelGrid->setFocus();
    }
}

void TClients::resetTableClick()
{
    // The cursor goes back to organisation-name order before the search edits are cleared.
    resetRows(m_data->ClientsTB(), ind::AgencyNameInd);
    for (int s = 0; s < SearchCount; ++s)
        searchEdit(s)->clear();
    if (gridBound())
        reloadGrid();
    updateDeleteButton();
}

void TClients::searchExit(int search)
{
    // The typed text is only a key to move to: no filter is built from it.
    const QString typed = searchEdit(search)->text().trimmed();
    db::Table &clients = m_data->ClientsTB();
    if (typed.isEmpty() || !clients.isOpen())
        return;
    // The table switches to the search's own index, so findNearest looks up the typed text in that
    // field. The index stays in place until the next search or reset.
    clients.setIndexName(Searches[search].index);
    clients.findNearest({typed});
    reloadGrid();
}

void TClients::currentRowShown()
{
    db::Table &clients = m_data->ClientsTB();
    if (!clients.isOpen() || clients.isEmpty())
        return;
    // Every search edit shows the current row's value, not just the one used to search.
    for (int s = 0; s < SearchCount; ++s)
        searchEdit(s)->setText(clients.fieldByName(Searches[s].field).asString());
}

std::unique_ptr<QDialog> CreateClientsForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TClients>(ctx, owner);
}

} // namespace trading
