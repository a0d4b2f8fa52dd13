// Every entry window of the system, walked as a clerk fills it in: one field of each kind the
// window has (text, a pick from a list, a check box or radio button, a date, a grid cell)
// filled in, then Esc asks before anything typed is thrown away and "ไม่ใช่" keeps what was
// typed; "เสร็จแล้ว" asks the same; a field changed and put back as it was asks nothing. Each
// kind of field set with the mouse, "บันทึก" clicked at once saves what the window shows, and
// its list grids show every column whole. Then what a kept entry is: after "ยกเลิก" answered
// "ไม่ใช่" the screen saves what it shows, on the withdrawal and purchase screens; and the
// bank balances, the receipt and delivery note dialogs, and the quantity labels of the
// withdrawal screen.
#include "core/codebooktable.h"
#include "core/forms/formservices.h"
#include "core/forms/maincommands.h"
#include "core/zqdate.h"
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "stock/catalogue.h"
#include "stock/forms/checkform.h"
#include "stock/forms/makediet.h"
#include "stock/forms/makename.h"
#include "stock/forms/movementform.h"
#include "stock/forms/showmix.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "testsupport/mousework.h"
#include "testsupport/screenwalk.h"
#include "trading/clients.h"
#include "trading/forms/checkpigform.h"
#include "trading/forms/clientsform.h"
#include "trading/forms/creditdebitform.h"
#include "trading/forms/getbillform.h"
#include "trading/forms/getinvoiceform.h"
#include "trading/forms/movepigform.h"
#include "trading/forms/payform.h"
#include "trading/forms/pigpriceform.h"
#include "trading/forms/runpigform.h"
#include "trading/forms/sendprodform.h"
#include "trading/forms/testp2form.h"
#include "trading/forms/testwtform.h"
#include "trading/forms/tradeform.h"
#include "trading/tests/pigscreenkit.h"
#include "trading/tradedata.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace pigtest;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

using stocktest::Today;

const QString KeepQuestion = QStringLiteral("ข้อมูลที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกหรือไม่ ?");

using WindowFactory = std::unique_ptr<QDialog> (*)(QWidget *, core::GlobalContext &);

enum class Fill { Text, Pick, Tick, Date, Cell };

// One field filled in: how, which, and what is typed (Text, Date, Cell) or picked (Pick; empty:
// the first name of the list).
struct Filled {
    Fill how;
    const char *field;
    QString typed;
};

// How a saved row holds what a field showed: a figure, a text, a date, a unit, a product, a
// tick, a code-book name, a unit of measure, or the choice (a number) a radio button stands for.
enum class Reads { Number, Text, Date, Unit, Product, Ticked, Code, Scale, Choice };

// A field set with the mouse: how, which, what is typed or picked (Pick; empty: the first name
// of the list; a radio button: the choice it stands for), and the column of the saved row
// (in `file`, else the window's) that holds what it showed.
struct Set {
    Fill how;
    const char *field;
    QString value;
    const char *column;
    Reads reads;
    QString file = {};
};

// An entry window: how it opens, the page turned to (nullptr: the one it opens on), what is
// filled in first for its fields to open (nullptr: nothing), the fields, its "ยกเลิก" and
// "เสร็จแล้ว" (nullptr: none); its "บันทึก", the file its row goes to (empty: a dialog that
// hands its record back) and the fields set with the mouse, in turn, before "บันทึก" is
// clicked at once; and why a row is not walked.
struct EntryWindow {
    const char *name;
    WindowFactory make;
    const char *page;
    void (*prepare)(QDialog &);
    std::vector<Filled> fields;
    const char *cancel;
    const char *done;
    const char *save = nullptr;
    QString file = {};
    std::vector<Set> mouse = {};
    const char *notWalked = nullptr;
};

QString day(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

farmtables::TPurchaseRec documentLine()
{
    farmtables::TPurchaseRec line;
    line.ProdCode = 1;
    line.PerAmount = 10;
    line.TotalValue = 1000;
    return line;
}

std::unique_ptr<QDialog> makeReceipt(QWidget *owner, core::GlobalContext &ctx)
{
    auto dialog = std::make_unique<trading::TGetBill>(ctx, owner);
    dialog->SetBillData(documentLine(), {}, 1);
    return dialog;
}

std::unique_ptr<QDialog> makeDeliveryNote(QWidget *owner, core::GlobalContext &ctx)
{
    auto dialog = std::make_unique<trading::TGetInvoice>(ctx, owner);
    stock::TProductRec product;
    product.ProdClass = 601;
    stock::TScaleRec scale;
    scale.ScaleName = QStringLiteral("กก.");
    dialog->SetInvoiceData(documentLine(), scale, product, {}, 1);
    return dialog;
}

void chooseProduct(QDialog &form)
{
    enter(form, "AddctProdNameDBCB", QStringLiteral("อาหารหมู"));
}

// An account on file chosen by its name: its balances open, nothing typed yet.
void chooseAccount(QDialog &form)
{
    enter(form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    enter(form, "KindCB", QStringLiteral("เงินฝากออม"));
    press(form, "SaveHead");
    enter(form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    ASSERT_TRUE(enabled(form, "AmountEd"));
}

// A way of paying with a cheque, whose crossing opens.
void payByCheque(QDialog &form)
{
    auto *types = child<QComboBox>(form, "PaypytPayTypeCB");
    for (int i = 1; i < types->count() && !enabled(form, "PaypdtCrossCk"); ++i)
        enter(form, "PaypytPayTypeCB", types->itemText(i));
    ASSERT_TRUE(enabled(form, "PaypdtCrossCk"));
}

void feedClass(QDialog &form)
{
    auto *classes = child<QComboBox>(form, "ProdClassCB");
    for (int i = 1; i < classes->count() && !enabled(form, "rbFeed3"); ++i)
        enter(form, "ProdClassCB", classes->itemText(i));
    ASSERT_TRUE(enabled(form, "rbFeed3"));
}

void fillCountList(QDialog &form)
{
    auto &count = static_cast<stock::TCheck &>(form);
    count.fillButton()->click();
    ASSERT_GT(count.listGrid()->model()->rowCount(), 0);
}

// The mixed feed's formula of yesterday open for its ingredients.
void openFormulaVersion(QDialog &form)
{
    enter(form, "DietNameDBCB", QStringLiteral("อาหารผสม"));
    enter(form, "DateEd", day(Today - 1));
    press(form, "OpenHead");
    ASSERT_GT(static_cast<stock::TMakeDiet &>(form).openVersion(), 0);
}

// The mixed feed's formula made of maize alone, closed, and the mixing page turned to.
void readyFormula(QDialog &form)
{
    openFormulaVersion(form);
    enter(form, "IngredNameDBCB", QStringLiteral("ข้าวโพด"));
    enter(form, "PercInDietEd", QStringLiteral("100"));
    press(form, "AddIngred");
    press(form, "CloseHead");
    child<QTabWidget>(form, "DietPages")->setCurrentWidget(child(form, "AddMixDietPage"));
}

// The widest date the lists show (25 November, the month with the longest name).
constexpr double LongDay = Today - 110;

const std::vector<EntryWindow> &entryWindows()
{
    // A row a window.
    // clang-format off
    static const std::vector<EntryWindow> windows = {
        {"purchase", trading::CreatePurchaseForm, nullptr, nullptr,
         {{Fill::Text, "AddctProdNameDBCB", QStringLiteral("อาหาร")},
          {Fill::Pick, "AddctProdNameDBCB", {}}},
         "AddCancelButton", "AddDoneButton",
         "AddOkButton", File::Purchase,
         {{Fill::Pick, "AddctProdNameDBCB", QStringLiteral("อาหารหมู"), "ProdCode", Reads::Product},
          {Fill::Text, "AddctPerAmountEd", QStringLiteral("12"), "PerAmount", Reads::Number},
          {Fill::Date, "AddctDateEd", day(LongDay), "Date", Reads::Date},
          {Fill::Tick, "AddctGetGoodyCk", {}, "GetGoody", Reads::Ticked},
          {Fill::Pick, "AddctRemarkEd", QStringLiteral("ร้านค้า"), "Remark", Reads::Text}}},
        {"purchase, product chosen", trading::CreatePurchaseForm, nullptr, chooseProduct,
         {{Fill::Tick, "AddctGetGoodyCk", {}},
          {Fill::Date, "AddctDateEd", day(Today - 1)},
          {Fill::Text, "AddctPerAmountEd", QStringLiteral("10")}},
         "AddCancelButton", "AddDoneButton",
         "AddOkButton", File::Purchase,
         {{Fill::Text, "AddctPerAmountEd", QStringLiteral("10"), "PerAmount", Reads::Number},
          {Fill::Tick, "AddctGoInvtCk", {}, "GoInvt", Reads::Ticked},
          {Fill::Pick, "AddctEndInUnitDBCB", stocktest::Finisher, "EndInUnit", Reads::Unit}}},
        {"sale", trading::CreateSoldForm, nullptr, nullptr,
         {{Fill::Text, "AddctProdNameDBCB", QStringLiteral("อาหาร")},
          {Fill::Pick, "AddctProdNameDBCB", {}}},
         "AddCancelButton", "AddDoneButton",
         "AddOkButton", File::Sold,
         {{Fill::Pick, "AddctProdNameDBCB", QStringLiteral("อาหารหมู"), "ProdCode", Reads::Product},
          {Fill::Text, "AddctPerAmountEd", QStringLiteral("12"), "PerAmount", Reads::Number},
          {Fill::Date, "AddctDateEd", day(LongDay), "Date", Reads::Date},
          {Fill::Tick, "AddctGetGoodyCk", {}, "GetGoody", Reads::Ticked},
          {Fill::Pick, "AddctRemarkEd", QStringLiteral("ร้านค้า"), "Remark", Reads::Text}}},
        {"receipt", makeReceipt, nullptr, nullptr,
         {{Fill::Text, "BillNoEd", QStringLiteral("B-1")}, {Fill::Date, "DateEd", day(Today - 1)}},
         "CancelButton", nullptr,
         "OkButton", {},
         {{Fill::Text, "BillNoEd", QStringLiteral("B-1"), "BillNo", Reads::Text},
          {Fill::Date, "DateEd", day(LongDay), "Date", Reads::Date}}},
        {"delivery note", makeDeliveryNote, nullptr, nullptr,
         {{Fill::Text, "InvoiceNoEd", QStringLiteral("I-1")},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "CancelButton", nullptr,
         "OkButton", {},
         {{Fill::Text, "InvoiceNoEd", QStringLiteral("I-1"), "InvoiceNo", Reads::Text},
          {Fill::Date, "DateEd", day(LongDay), "Date", Reads::Date}}},
        {"payment", trading::CreatePayForm, nullptr, nullptr,
         {{Fill::Text, "PaypytPayToEd", QStringLiteral("การประปา")},
          {Fill::Pick, "PaypytPayClassCB", {}},
          {Fill::Date, "PaypytDateEd", day(Today - 1)}},
         "CancelButton", "DoneButton",
         "SaveButton", File::Payable,
         {{Fill::Pick, "PaypytPayClassCB", {}, "PayClass", Reads::Code},
          {Fill::Text, "PaypytPayToEd", QStringLiteral("การประปา"), "PayTo", Reads::Text},
          {Fill::Text, "PaypytAmountEd", QStringLiteral("150"), "Amount", Reads::Number},
          {Fill::Date, "PaypytDateEd", day(LongDay), "Date", Reads::Date},
          {Fill::Pick, "PaypytPayTypeCB", QStringLiteral("เงินสด"), "PayType", Reads::Code}}},
        {"payment by cheque", trading::CreatePayForm, nullptr, payByCheque,
         {{Fill::Tick, "PaypdtCrossCk", {}}}, "CancelButton", "DoneButton",
         "SaveButton", File::Payable,
         {{Fill::Pick, "PaypytPayClassCB", {}, "PayClass", Reads::Code},
          {Fill::Text, "PaypytAmountEd", QStringLiteral("150"), "Amount", Reads::Number},
          {Fill::Text, "PaypdtBankingEd", QStringLiteral("กรุงไทย"), "Banking", Reads::Text,
           File::PayData},
          {Fill::Text, "PaypdtCheckNoEd", QStringLiteral("123456"), "CheckNo", Reads::Text,
           File::PayData},
          {Fill::Date, "PaypdtCheckDateEd", day(Today + 10), "CheckDate", Reads::Date,
           File::PayData},
          {Fill::Tick, "PaypdtCrossCk", {}, "Cross", Reads::Ticked, File::PayData}}},
        {"partner", trading::CreateClientsForm, nullptr, nullptr,
         {{Fill::Text, "AgencyNameEd", QStringLiteral("ร้านค้า")}, {Fill::Tick, "ClientType2", {}}},
         "Cancel", "Done",
         "Save", File::Clients,
         {{Fill::Text, "AgencyNameEd", QStringLiteral("ร้านใหม่"), "AgencyName", Reads::Text},
          {Fill::Tick, "ClientType2", QStringLiteral("2"), "ClientType", Reads::Choice}}},
        {"bank balances", trading::CreateCreditDebitForm, nullptr, nullptr,
         {{Fill::Text, "AccountNoEd", QStringLiteral("123-4")}, {Fill::Pick, "KindCB", {}}},
         "CancelHead", "Done",
         "SaveHead", File::CreditHead,
         {{Fill::Text, "NameDBCB", QStringLiteral("กรุงเทพ"), "Name", Reads::Text},
          {Fill::Text, "AccountNoEd", QStringLiteral("123-4"), "AccountNo", Reads::Text},
          {Fill::Pick, "KindCB", QStringLiteral("เงินฝากออมทรัพย์"), "Kind", Reads::Code}}},
        {"bank balances, account chosen", trading::CreateCreditDebitForm, nullptr, chooseAccount,
         {{Fill::Text, "AmountEd", QStringLiteral("1500")}, {Fill::Date, "DateEd", day(Today - 1)}},
         "CancelHead", "Done",
         "SaveBody", File::CreditBody,
         {{Fill::Text, "AmountEd", QStringLiteral("1500"), "Amount", Reads::Number},
          {Fill::Date, "DateEd", day(LongDay), "Date", Reads::Date}}},
        {"pig in/out", trading::CreateRunPigForm, nullptr, nullptr,
         {{Fill::Text, "UnitNameDBCB", QStringLiteral("FI")},
          {Fill::Pick, "UnitNameDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "AddCancel", "AddDone",
         "AddSave", File::RunPigInv,
         {{Fill::Pick, "UnitNameDBCB", stocktest::Finisher, "UnitNumber", Reads::Unit},
          {Fill::Date, "DateEd", day(LongDay), "Date", Reads::Date},
          {Fill::Text, "FinisherOutEd", QStringLiteral("5"), "FinisherOut", Reads::Number}}},
        {"pig move", trading::CreateMovePigForm, nullptr, nullptr,
         {{Fill::Text, "FromUnitDBCB", QStringLiteral("NU")},
          {Fill::Pick, "ToUnitDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "Cancel", "Done",
         "Save", File::MovePig,
         {{Fill::Pick, "FromUnitDBCB", stocktest::Sow, "FromUnit", Reads::Unit},
          {Fill::Text, "SowEd", QStringLiteral("2"), "Sow", Reads::Number},
          {Fill::Date, "DateEd", day(LongDay), "Date", Reads::Date},
          {Fill::Pick, "ToUnitDBCB", stocktest::Boar, "ToUnit", Reads::Unit}}},
        {"pig count", trading::CreateCheckPigForm, "AddPage", nullptr,
         {{Fill::Text, "UnitNumberDBCB", QStringLiteral("FI")},
          {Fill::Pick, "UnitNumberDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "AddCancel", "AddDone",
         "AddSave", File::CheckPigInv,
         {{Fill::Pick, "UnitNumberDBCB", stocktest::Finisher, "UnitNumber", Reads::Unit},
          {Fill::Date, "DateEd", day(LongDay), "Date", Reads::Date},
          {Fill::Text, "FinisherEd", QStringLiteral("250"), "Finisher", Reads::Number}}},
        {"pig price", trading::CreatePigPriceForm, "AddPage", nullptr,
         {{Fill::Text, "AddProdNameDBCB", QStringLiteral("สุกร")},
          {Fill::Pick, "AddProdNameDBCB", {}},
          {Fill::Date, "AddDateEd", day(Today - 1)}},
         "AddCancel", "AddDone",
         "AddSave", File::PigPrice,
         {{Fill::Pick, "AddProdNameDBCB", QStringLiteral("สุกรขุน"), "ProdCode", Reads::Product},
          {Fill::Text, "AddPerAmountPriceEd", QStringLiteral("62"), "PerAmountPrice",
           Reads::Number},
          {Fill::Date, "AddDateEd", day(LongDay), "Date", Reads::Date}}},
        {"transfer", trading::CreateSendProdForm, nullptr, nullptr,
         {{Fill::Text, "AddPerAmountEd", QStringLiteral("5")},
          {Fill::Pick, "AddSendUnitDBCB", {}},
          {Fill::Date, "AddDateEd", day(Today - 1)}},
         "AddCancel", "AddDone",
         "AddSave", File::SendProd,
         {{Fill::Pick, "AddSendUnitDBCB", stocktest::Nursery, "SendUnit", Reads::Unit},
          {Fill::Pick, "AddProdNameDBCB", QStringLiteral("สุกรอนุบาล"), "ProdCode", Reads::Product},
          {Fill::Text, "AddAmountEd", QStringLiteral("10"), "Amount", Reads::Number},
          {Fill::Text, "AddPerAmountEd", QStringLiteral("950"), "PerAmount", Reads::Number},
          {Fill::Date, "AddDateEd", day(LongDay), "Date", Reads::Date},
          {Fill::Pick, "AddGetUnitDBCB", stocktest::Finisher, "GetUnit", Reads::Unit}}},
        {"weight test", trading::CreateTestWtForm, nullptr, nullptr,
         {{Fill::Text, "NumberEd", QStringLiteral("10")},
          {Fill::Pick, "UnitNameDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "Cancel", "Done",
         "Save", File::TestWt,
         {{Fill::Date, "DateEd", day(LongDay), "Date", Reads::Date},
          {Fill::Text, "NumberEd", QStringLiteral("20"), "Number", Reads::Number},
          {Fill::Text, "AveAgeEd", QStringLiteral("120"), "AveAge", Reads::Number},
          {Fill::Text, "AveWtEd", QStringLiteral("85.5"), "AveWt", Reads::Number},
          {Fill::Pick, "UnitNameDBCB", stocktest::Finisher, "UnitNumber", Reads::Unit}}},
        {"carcass test", trading::CreateTestP2Form, nullptr, nullptr,
         {{Fill::Text, "CarcusEd", QStringLiteral("70")},
          {Fill::Pick, "UnitNameDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         "Cancel", "Done",
         "Save", File::TestP2,
         {{Fill::Date, "DateEd", day(LongDay), "Date", Reads::Date},
          {Fill::Text, "AveWtEd", QStringLiteral("105"), "AveWt", Reads::Number},
          {Fill::Text, "CarcusEd", QStringLiteral("70"), "Carcus", Reads::Number},
          {Fill::Pick, "UnitNameDBCB", stocktest::SaleHouse, "UnitNumber", Reads::Unit}}},
        {"withdrawal", stock::CreateTranForm, nullptr, nullptr,
         {{Fill::Text, "AddTsPerAmountEd", QStringLiteral("500")},
          {Fill::Pick, "AddTsProdNameDBCB", {}},
          {Fill::Date, "AddTsDateEd", day(Today - 1)}},
         "AddTsCancelButton", "AddTsDoneButton",
         "AddTsSaveButton", File::TranSac,
         {{Fill::Pick, "AddTsProdNameDBCB", QStringLiteral("อาหารหมู"), "ProdCode", Reads::Product},
          {Fill::Text, "AddTsPerAmountEd", QStringLiteral("50"), "PerAmount", Reads::Number},
          {Fill::Date, "AddTsDateEd", day(Today - 1), "Date", Reads::Date},
          {Fill::Pick, "AddTsTargetUnitDBCB", stocktest::Sow, "TargetUnit", Reads::Unit}}},
        {"return", stock::CreateReturnForm, nullptr, nullptr,
         {{Fill::Text, "AddTsTotalValueEd", QStringLiteral("100")},
          {Fill::Pick, "AddTsTargetUnitDBCB", {}},
          {Fill::Date, "AddTsDateEd", day(Today - 1)}},
         "AddTsCancelButton", "AddTsDoneButton",
         "AddTsSaveButton", File::Return,
         {{Fill::Pick, "AddTsProdNameDBCB", QStringLiteral("อาหารหมู"), "ProdCode", Reads::Product},
          {Fill::Text, "AddTsPerAmountEd", QStringLiteral("5"), "PerAmount", Reads::Number},
          {Fill::Text, "AddTsTotalValueEd", QStringLiteral("100"), "TotalValue", Reads::Number},
          {Fill::Date, "AddTsDateEd", day(Today - 1), "Date", Reads::Date},
          {Fill::Pick, "AddTsTargetUnitDBCB", stocktest::Sow, "TargetUnit", Reads::Unit}}},
        {"loss", stock::CreateLostForm, nullptr, nullptr,
         {{Fill::Text, "AddTsPerAmountEd", QStringLiteral("5")},
          {Fill::Pick, "AddTsProdNameDBCB", {}},
          {Fill::Date, "AddTsDateEd", day(Today - 1)}},
         "AddTsCancelButton", "AddTsDoneButton",
         "AddTsSaveButton", File::Lost, // kept at the office unit
         {{Fill::Pick, "AddTsProdNameDBCB", QStringLiteral("อาหารหมู"), "ProdCode", Reads::Product},
          {Fill::Text, "AddTsPerAmountEd", QStringLiteral("5"), "PerAmount", Reads::Number},
          {Fill::Date, "AddTsDateEd", day(Today - 1), "Date", Reads::Date}}},
        {"product catalogue", stock::CreateMakeNameForm, nullptr, nullptr,
         {{Fill::Text, "RedLevelEd", QStringLiteral("50")},
          {Fill::Pick, "StdUnitDBCB", QStringLiteral("กิโลกรัม")},
          {Fill::Tick, "CanBeSoldCk", {}}},
         "AddEditCancelButton", "MnDoneButton",
         "AddEditOkButton", File::Product,
         {{Fill::Text, "ProdNameDBCB", QStringLiteral("อาหารใหม่"), "ProdName", Reads::Text},
          {Fill::Text, "RedLevelEd", QStringLiteral("50"), "RedLevel", Reads::Number},
          {Fill::Tick, "CanBeSoldCk", {}, "CanBeSold", Reads::Ticked},
          {Fill::Pick, "StdUnitDBCB", QStringLiteral("กิโลกรัม"), "StdUnit", Reads::Scale},
          {Fill::Pick, "ProdClassCB", stock::CatalogueRule::FeedMadeName, "ProdClass",
           Reads::Code},
          {Fill::Tick, "rbFeed3", QStringLiteral("3"), "SubClass", Reads::Choice}}},
        {"product catalogue, a feed", stock::CreateMakeNameForm, nullptr, feedClass,
         {{Fill::Tick, "rbFeed3", {}}}, "AddEditCancelButton", "MnDoneButton"},
        {"feed formula", stock::CreateMakeDietForm, nullptr, nullptr,
         {{Fill::Text, "DietNameDBCB", QStringLiteral("อาหาร")},
          {Fill::Pick, "DietNameDBCB", {}},
          {Fill::Date, "DateEd", day(Today - 1)}},
         nullptr, "Done"},
        {"feed formula, a version open", stock::CreateMakeDietForm, nullptr, openFormulaVersion,
         {{Fill::Pick, "IngredNameDBCB", QStringLiteral("ข้าวโพด")},
          {Fill::Text, "PercInDietEd", QStringLiteral("100")}},
         nullptr, nullptr, // a version open is closed by its own button, not left by "เสร็จแล้ว"
         "AddIngred", File::DietBody,
         {{Fill::Pick, "IngredNameDBCB", QStringLiteral("ข้าวโพด"), "ProdCode", Reads::Product},
          {Fill::Text, "PercInDietEd", QStringLiteral("100"), "PercInDiet", Reads::Number}}},
        {"mixing", stock::CreateMakeDietForm, "AddMixDietPage", nullptr,
         {{Fill::Text, "KgMixed", QStringLiteral("200")},
          {Fill::Pick, "UnitNameDBCB", {}},
          {Fill::Date, "DateMixed", day(Today - 1)}},
         nullptr, "DoneMix"},
        {"mixing, its formula ready", stock::CreateMakeDietForm, nullptr, readyFormula,
         {{Fill::Text, "KgMixed", QStringLiteral("200")},
          {Fill::Date, "DateMixed", day(Today - 1)}},
         nullptr, "DoneMix",
         "SaveMix", File::MixHead,
         {{Fill::Text, "KgMixed", QStringLiteral("200"), "Amount", Reads::Number},
          {Fill::Date, "DateMixed", day(Today - 1), "Date", Reads::Date},
          {Fill::Pick, "UnitNameDBCB", stocktest::FeedHouse, "UnitNumber", Reads::Unit}}},
        // The count's date only chooses the list to prepare: what is at stake is typed counts.
        {"stock count, list filled", stock::CreateCheckForm, nullptr, fillCountList,
         {{Fill::Cell, "AddCkDBGrid", QStringLiteral("7")}}, "AddCkCancel", "AddCkDone",
         "AddCkSaveSome", File::CheckInv,
         {{Fill::Cell, "AddCkDBGrid", QStringLiteral("7"), "TotalStdUnit", Reads::Number}}},
        {"sow entry", nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr, {}, {},
         "Esc steps back a row there, by that screen's own keyboard design (sowentry tests)"},
    };
    // clang-format on
    return windows;
}

// A product of the farm with 1,000 kg in stock, returned a month ago (before the end of the
// month a count is at).
int stockedProduct(stocktest::StockFarm &farm, const QString &name, int prodClass)
{
    stock::TInvData data(farm.ctx);
    EXPECT_TRUE(data.OpenProductFile());
    const int code = stocktest::addProduct(data, name, prodClass, 2);
    data.CloseProductFile();
    EXPECT_TRUE(stocktest::saveMovement(farm, stock::MovementKind::Return, code, Today - 30, 1000,
                                        10000, farm.unit(stocktest::Sow)));
    return code;
}

// A farm with its units, a feed and maize in stock, a mixed feed and a partner, so that every
// list has a name to pick.
struct WalkFarm {
    stocktest::StockFarm farm;
    WalkFarm()
    {
        farm.ctx.today = Today;
        stockedProduct(farm, QStringLiteral("อาหารหมู"), 601);
        stockedProduct(farm, QStringLiteral("ข้าวโพด"), 611);
        stock::TInvData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        stocktest::addProduct(data, QStringLiteral("อาหารผสม"), 615, 2);
        data.CloseProductFile();
        trading::TTradeData trade(farm.ctx);
        EXPECT_TRUE(trade.OpenClientsFiles());
        farmtables::TClientRec partner;
        partner.AgencyName = QStringLiteral("ร้านค้า");
        partner.ClientType = 3; // buys and sells: listed on both screens
        EXPECT_GT(trading::SaveClient(trade, partner), 0);
        farm.messages.clear();
    }
};

// Shown in front, as the main window opens it.
std::unique_ptr<QDialog> openScreen(WindowFactory make, core::GlobalContext &ctx)
{
    auto form = make(nullptr, ctx);
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
}

std::unique_ptr<QDialog> openWindow(const EntryWindow &w, core::GlobalContext &ctx)
{
    auto form = openScreen(w.make, ctx);
    if (w.page) {
        QWidget *shown = child(*form, w.page);
        for (QWidget *p = shown; p; p = p->parentWidget())
            if (auto *pages = qobject_cast<QTabWidget *>(p)) {
                pages->setCurrentWidget(shown);
                break;
            }
    }
    if (w.prepare)
        w.prepare(*form);
    return form;
}

// Fills the field in as a clerk does, the focus staying in it; what it shows then.
QString fillIn(QDialog &form, const Filled &f)
{
    QWidget *field = child(form, f.field);
    switch (f.how) {
    case Fill::Text:
    case Fill::Date:
        type(form, f.field, f.typed);
        return text(form, f.field);
    case Fill::Pick: {
        auto *box = qobject_cast<QComboBox *>(field);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        for (int i = 0; i < box->count() && !f.typed.isEmpty() && box->currentText() != f.typed;
             ++i)
            QTest::keyClick(box, Qt::Key_Down);
        EXPECT_FALSE(box->currentText().isEmpty()) << "nothing to pick in " << f.field;
        return box->currentText();
    }
    case Fill::Tick: {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Space);
        return qobject_cast<QAbstractButton *>(field)->isChecked() ? QStringLiteral("ticked")
                                                                   : QStringLiteral("clear");
    }
    case Fill::Cell: {
        auto *grid = qobject_cast<QAbstractItemView *>(field);
        const QAbstractItemModel *model = grid->model();
        QModelIndex cell;
        for (int column = 0; column < model->columnCount() && !cell.isValid(); ++column)
            if (model->flags(model->index(0, column)) & Qt::ItemIsEditable)
                cell = model->index(0, column);
        EXPECT_TRUE(cell.isValid()) << "no cell to type in";
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        EXPECT_NE(editor, nullptr) << "no editor";
        if (!editor)
            return {};
        editor->selectAll();
        for (const QChar c : f.typed)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(); // Enter commits the cell a moment later
        return cell.data().toString();
    }
    }
    return {};
}

QString shownIn(QDialog &form, const Filled &f)
{
    QWidget *field = child(form, f.field);
    if (f.how == Fill::Tick)
        return qobject_cast<QAbstractButton *>(field)->isChecked() ? QStringLiteral("ticked")
                                                                   : QStringLiteral("clear");
    if (f.how == Fill::Cell) {
        auto *grid = qobject_cast<QAbstractItemView *>(field);
        return grid->currentIndex().data().toString();
    }
    return text(form, f.field);
}

std::string said(const stocktest::StockFarm &farm)
{
    return farm.messages.shownTexts().join(QLatin1Char('\n')).toStdString();
}

void escape(QDialog &form)
{
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
}

} // namespace

TEST(EntryWindows, EscAsksBeforeAnythingFilledInIsThrownAwayAndNoKeepsIt)
{
    WalkFarm f;
    stocktest::StockFarm &farm = f.farm;
    for (const EntryWindow &w : entryWindows()) {
        if (w.notWalked) {
            std::printf("  not walked: %s (%s)\n", w.name, w.notWalked);
            continue;
        }
        for (const Filled &filled : w.fields) {
            SCOPED_TRACE(std::string(w.name) + " / " + filled.field);
            auto form = openWindow(w, farm.ctx);
            const QString shown = fillIn(*form, filled);
            farm.messages.clear();

            farm.messages.queueAnswer(core::Answer::No);
            escape(*form);
            const auto asked = farm.messages.shown();
            ASSERT_EQ(asked.size(), 1u) << said(farm);
            EXPECT_EQ(asked[0].text, KeepQuestion) << said(farm);
            EXPECT_TRUE(asked[0].defaultNegative);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(shownIn(*form, filled), shown);

            // The window's close button asks the same.
            farm.messages.clear();
            farm.messages.queueAnswer(core::Answer::No);
            form->close();
            EXPECT_EQ(farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(farm);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(shownIn(*form, filled), shown);

            // So do "ยกเลิก" and "เสร็จแล้ว", and "ไม่ใช่" keeps the screen. Kept, the field
            // left for them is checked as if left for another: a list it drops is closed.
            for (const char *button : {w.cancel, w.done}) {
                if (!button)
                    continue;
                SCOPED_TRACE(button);
                farm.messages.clear();
                farm.messages.queueAnswer(core::Answer::No);
                press(*form, button);
                // Leaving a field for them may tell of it first, as on the purchase screen.
                EXPECT_TRUE(farm.messages.shownTexts().contains(KeepQuestion)) << said(farm);
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(farm.messages.pendingAnswers(), 0);
                if (QWidget *list = QApplication::activePopupWidget())
                    list->close();
            }
        }
    }
}

namespace {

QString ticked(const QWidget *field)
{
    return qobject_cast<const QAbstractButton *>(field)->isChecked() ? QStringLiteral("ticked")
                                                                     : QStringLiteral("clear");
}

// The first cell of the grid's first row that takes a figure.
QModelIndex firstEditableCell(const QAbstractItemView &grid)
{
    const QAbstractItemModel *model = grid.model();
    for (int column = 0; model && column < model->columnCount(); ++column)
        if (model->flags(model->index(0, column)) & Qt::ItemIsEditable)
            return model->index(0, column);
    return {};
}

// Sets the field as a mouse user does, with no Tab: a click into it and typing over what it
// shows, an item chosen from its drop-down list, a click on its box, or a double click on the
// first cell that takes a figure and typing. What it shows then.
QString setByMouse(QDialog &form, const Set &s)
{
    QWidget *field = child(form, s.field);
    switch (s.how) {
    case Fill::Text:
    case Fill::Date: {
        auto *box = qobject_cast<QComboBox *>(field);
        QWidget *typing = box && box->lineEdit() ? box->lineEdit() : field;
        testsupport::Click(typing);
        EXPECT_TRUE(typing->hasFocus()) << s.field << " takes no click";
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        keys(s.value);
        return text(form, s.field);
    }
    case Fill::Pick: {
        auto *box = qobject_cast<QComboBox *>(field);
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        EXPECT_TRUE(testsupport::PickFromList(box, s.value))
            << s.field << " has no " << s.value.toStdString() << " to pick among "
            << names.join(QLatin1Char('|')).toStdString() << " (shows "
            << box->currentText().toStdString() << ")";
        return text(form, s.field);
    }
    case Fill::Tick:
        testsupport::Click(field);
        return ticked(field);
    case Fill::Cell: {
        auto *grid = qobject_cast<QAbstractItemView *>(field);
        const QModelIndex cell = firstEditableCell(*grid);
        const QPoint at = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QWidget *editor = QApplication::focusWidget();
        EXPECT_NE(editor, grid) << "the cell opens no editor";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        keys(s.value);
        return s.value;
    }
    }
    return {};
}

// What a dialog that hands its record back holds in a field.
QVariant handedBack(QDialog &form, const QString &column)
{
    if (const auto *receipt = dynamic_cast<trading::TGetBill *>(&form))
        return column == QLatin1String("BillNo") ? QVariant(receipt->bill().BillNo)
                                                 : QVariant(receipt->bill().Date);
    if (const auto *note = dynamic_cast<trading::TGetInvoice *>(&form))
        return column == QLatin1String("InvoiceNo") ? QVariant(note->invoice().InvoiceNo)
                                                    : QVariant(note->invoice().Date);
    return {};
}

// The one value of a table of a folder that the statement selects.
QVariant valueIn(const QString &folder, const QString &sql, const QVariant &key)
{
    db::Query q(folder);
    return q.selectAll(sql, {key}).value(0).value(0);
}

// Whether a stored value reads as the field showed.
bool holdsShown(const WalkFarm &f, const Set &s, const QVariant &stored, const QString &shown)
{
    switch (s.reads) {
    case Reads::Number:
        return qRound64(stored.toDouble() * 100) ==
               qRound64(QString(shown).remove(QLatin1Char(',')).toDouble() * 100);
    case Reads::Text:
        return stored.toString().trimmed() == shown.trimmed();
    case Reads::Date:
        return day(stored.toDouble()) == shown;
    case Reads::Unit:
        return stored.toInt() == f.farm.unit(shown);
    case Reads::Product:
        return stored == valueIn(f.farm.farmFolder(),
                                 QStringLiteral("select %1 from {%2} where %3 = ?")
                                     .arg(fld::ProdCode, File::Product, fld::ProdName),
                                 shown);
    case Reads::Ticked:
        return stored.toBool() == (shown == QLatin1String("ticked"));
    case Reads::Code: {
        db::Query q(f.farm.ctx.programpath);
        const auto names = q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                           .arg(core::CodeBookFields::Name, core::CodeBookFileName,
                                                core::CodeBookFields::Code),
                                       {stored});
        return std::any_of(names.begin(), names.end(),
                           [&](const QVariantList &row) { return row[0].toString() == shown; });
    }
    case Reads::Scale:
        return shown == valueIn(f.farm.farmFolder(),
                                QStringLiteral("select %1 from {%2} where %3 = ?")
                                    .arg(fld::ScaleName, File::Scale, fld::ScaleCode),
                                stored)
                            .toString();
    case Reads::Choice:
        return shown == QLatin1String("ticked") && stored.toInt() == s.value.toInt();
    }
    return false;
}

// The columns of the window's list grids, on each of its pages, that are narrower than their
// heading or their widest cell; a picture of each page with a grid that holds rows.
QStringList cutListColumns(QDialog &form, const QString &shot)
{
    QStringList cut;
    for (QTabWidget *pages : form.findChildren<QTabWidget *>()) {
        for (int page = 0; page < pages->count(); ++page) {
            if (!pages->isTabEnabled(page))
                continue;
            pages->setCurrentIndex(page);
            QCoreApplication::processEvents();
            for (QTableView *grid : form.findChildren<QTableView *>()) {
                if (!grid->isVisible() || !grid->model())
                    continue;
                for (const QString &column : testsupport::CutColumns(*grid))
                    cut << grid->objectName() + QStringLiteral(" / ") + column;
                if (grid->model()->rowCount() > 0 && !shot.isEmpty())
                    testsupport::SaveScreenshot(form, shot + QLatin1Char('_') + grid->objectName());
            }
        }
    }
    return cut;
}

} // namespace

// For each kind of field a window has, set with the mouse as a clerk does (a click into a
// field and typing, a name chosen from a drop-down list, a click on a box, a cell typed in),
// with no Tab and no wait, "บันทึก" clicked at once saves what the screen shows: the saved row
// holds each field as it was shown. The window's list grids then show the rows (dated in
// November, the longest month name) with every column as wide as its heading and cells.
TEST(EntryWindows, FieldsSetWithTheMouseAreSavedAsShownByAClickOnSave)
{
    WalkFarm f;
    core::MainCommands::ScopedModalRunner confirm([](QDialog &dialog) {
        if (auto *mixing = dynamic_cast<stock::TShowMix *>(&dialog))
            mixing->findChild<QPushButton *>(QStringLiteral("Right"))->click();
        return dialog.result();
    });
    for (const EntryWindow &w : entryWindows()) {
        if (w.mouse.empty())
            continue;
        SCOPED_TRACE(w.name);
        auto form = openWindow(w, f.farm.ctx);
        f.farm.messages.clear();
        std::vector<QString> shown;
        for (const Set &s : w.mouse)
            shown.push_back(setByMouse(*form, s));
        testsupport::Click(child(*form, w.save));
        std::vector<QVariant> stored;
        if (w.file.isEmpty()) {
            EXPECT_EQ(form->result(), QDialog::Accepted) << said(f.farm);
            for (const Set &s : w.mouse)
                stored.push_back(handedBack(*form, QString::fromLatin1(s.column)));
        } else {
            // Pictures named by the window as the program calls it (TPurchase, TSold...).
            const QString window = form->objectName().isEmpty()
                                       ? QString::fromLatin1(form->metaObject()->className())
                                             .section(QStringLiteral("::"), -1)
                                       : form->objectName();
            const QStringList cut = cutListColumns(*form, window + QStringLiteral("_lists"));
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        }
        // Read once the window has let go of its tables.
        form.reset();
        for (size_t i = 0; i < w.mouse.size() && !w.file.isEmpty(); ++i) {
            const Set &s = w.mouse[i];
            const auto saved =
                rows(f.farm, s.file.isEmpty() ? w.file : s.file, QString::fromLatin1(s.column));
            stored.push_back(saved.isEmpty() ? QVariant() : saved.last().value(0));
        }
        for (size_t i = 0; i < w.mouse.size(); ++i) {
            const Set &s = w.mouse[i];
            EXPECT_TRUE(holdsShown(f, s, stored[i], shown[i]))
                << s.field << " showed \"" << shown[i].toStdString() << "\", " << s.column
                << " holds \"" << stored[i].toString().toStdString() << "\"; " << said(f.farm);
        }
    }
}

// A field changed and put back as it was is no typing: Esc closes the window unasked. (A text:
// a digit typed and erased; a list: the next name and back; a tick: twice; a radio button: and
// the one chosen before again.) A window whose own opening steps leave typing is left out.
TEST(EntryWindows, AFieldPutBackAsItWasAsksNothing)
{
    WalkFarm f;
    for (const EntryWindow &w : entryWindows()) {
        if (w.notWalked)
            continue;
        {
            auto form = openWindow(w, f.farm.ctx);
            f.farm.messages.clear();
            f.farm.messages.queueAnswer(core::Answer::Yes);
            escape(*form);
            if (!f.farm.messages.shownTexts().isEmpty()) {
                std::printf("  not put back: %s (its opening steps are typing)\n", w.name);
                continue;
            }
        }
        for (const Filled &filled : w.fields) {
            // The count list compares its own figures (stock count tests).
            if (filled.how == Fill::Cell)
                continue;
            SCOPED_TRACE(std::string(w.name) + " / " + filled.field);
            auto form = openWindow(w, f.farm.ctx);
            QWidget *field = child(*form, filled.field);
            const QString before = shownIn(*form, filled);
            if (filled.how == Fill::Tick) {
                QAbstractButton *chosen = nullptr; // the radio button chosen before
                for (auto *other : field->parentWidget()->findChildren<QRadioButton *>(
                         QString(), Qt::FindDirectChildrenOnly))
                    if (other->isChecked())
                        chosen = other;
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Space);
                QAbstractButton *back = qobject_cast<QRadioButton *>(field)
                                            ? chosen
                                            : qobject_cast<QAbstractButton *>(field);
                ASSERT_NE(back, nullptr);
                back->setFocus();
                QTest::keyClick(back, Qt::Key_Space);
            } else if (auto *box = qobject_cast<QComboBox *>(field);
                       box && filled.how == Fill::Pick && box->currentIndex() >= 0 &&
                       box->itemText(box->currentIndex()) == before) {
                box->setFocus();
                const bool last = box->currentIndex() == box->count() - 1;
                QTest::keyClick(box, last ? Qt::Key_Up : Qt::Key_Down);
                ASSERT_NE(box->currentText(), before) << "no other name to step to";
                QTest::keyClick(box, last ? Qt::Key_Down : Qt::Key_Up);
            } else {
                auto *names = qobject_cast<QComboBox *>(field);
                QWidget *typing = names && names->lineEdit() ? names->lineEdit() : field;
                typing->setFocus();
                QTest::keyClick(typing, Qt::Key_End);
                keys(QStringLiteral("5"));
                QTest::keyClick(typing, Qt::Key_Backspace);
            }
            ASSERT_EQ(shownIn(*form, filled), before);
            f.farm.messages.clear();
            f.farm.messages.queueAnswer(core::Answer::No);
            escape(*form);
            EXPECT_EQ(f.farm.messages.shownTexts(), QStringList()) << said(f.farm);
            EXPECT_FALSE(form->isVisible());
        }
    }
}

// The quantity typed last is not taken until its field is left; "ยกเลิก" answered "ไม่ใช่"
// takes it as leaving would, so "บันทึก" saves the 500 the screen shows. On the withdrawal
// screen, and on the purchase screen through the same base.
TEST(KeptEntries, CancelAnsweredNoLeavesTheEntryAsShownToSave)
{
    struct Screen {
        const char *name;
        WindowFactory make;
        std::vector<std::pair<const char *, QString>> before; // entered (typed and left)
        const char *quantity, *save, *cancel;
        QString file;
    };
    const Screen screens[] = {
        {"withdrawal",
         stock::CreateTranForm,
         {{"AddTsProdNameDBCB", QStringLiteral("อาหารหมู")},
          {"AddTsTargetUnitDBCB", stocktest::Sow}},
         "AddTsPerAmountEd",
         "AddTsSaveButton",
         "AddTsCancelButton",
         File::TranSac},
        {"purchase",
         trading::CreatePurchaseForm,
         {{"AddctProdNameDBCB", QStringLiteral("อาหารหมู")},
          {"AddctRemarkEd", QStringLiteral("ร้านค้า")},
          {"AddctTotalValueEd", QStringLiteral("1000")}},
         "AddctPerAmountEd",
         "AddOkButton",
         "AddCancelButton",
         File::Purchase},
    };
    WalkFarm f;
    for (const Screen &s : screens) {
        SCOPED_TRACE(s.name);
        auto form = openScreen(s.make, f.farm.ctx);
        for (const auto &[field, typed] : s.before)
            enter(*form, field, typed);
        type(*form, s.quantity, QStringLiteral("500"));
        EXPECT_FALSE(enabled(*form, s.save));
        f.farm.messages.clear();
        f.farm.messages.queueAnswer(core::Answer::No);
        press(*form, s.cancel);
        EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
        EXPECT_EQ(text(*form, s.quantity).toDouble(), 500);
        ASSERT_TRUE(enabled(*form, s.save));
        EXPECT_EQ(QApplication::focusWidget(), child(*form, s.quantity)); // back where it was
        press(*form, s.save);
        const auto saved = rows(f.farm, s.file, fld::PerAmount);
        ASSERT_EQ(saved.size(), 1);
        EXPECT_DOUBLE_EQ(saved[0][0].toDouble(), 500);
    }
}

namespace {

// A farm of the November: bran kept in kilograms came in at 15 and then at 9 a
// kilogram, 100 kg each (the average 12, the highest price 15).
struct CappedBranFarm {
    stocktest::StockFarm farm;
    CappedBranFarm()
    {
        farm.ctx.today = ZqDate::EncodeDate(2023, 11, 30);
        stock::TInvData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        const int bran = stocktest::addProduct(data, QStringLiteral("รำข้าว"), 611,
                                               farmtables::ScaleCode::Kilogram);
        data.CloseProductFile();
        for (const auto &[date, value] : {std::pair{ZqDate::EncodeDate(2023, 11, 1), 1500.0},
                                          {ZqDate::EncodeDate(2023, 11, 2), 900.0}})
            EXPECT_TRUE(stocktest::saveMovement(farm, stock::MovementKind::Return, bran, date, 100,
                                                value, farm.unit(stocktest::Sow)));
        farm.messages.clear();
    }
};

// Clicks into a field of the form and types over what it shows, as a mouse user does.
void typeOver(QDialog &form, const char *field, const QString &typed)
{
    testsupport::Click(child(form, field));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    keys(typed);
}

} // namespace

// The withdrawal and loss screens worked with the mouse, the case: 100 kg of bran
// dated 10 November proposed at 1,200.00, 2000 typed over it, "บันทึก" clicked. The screen
// asks before anything is stored, naming the value typed, the highest price posted in and
// the value that can be stored, "ไม่ใช่" its default. "ไม่ใช่" stores nothing and leaves the
// 2000 typed in the field to correct; "ใช่" stores 1,500.00, as the field shows it then.
TEST(KeptEntries, AValueTypedAboveTheCapIsAskedBeforeAnythingIsStored)
{
    struct Screen {
        const char *name;
        WindowFactory make;
        QString file;
        bool pickUnit; // the loss is kept at the office
    };
    const Screen screens[] = {
        {"TTran", stock::CreateTranForm, File::TranSac, true},
        {"TLost", stock::CreateLostForm, File::Lost, false},
    };
    for (const Screen &s : screens) {
        SCOPED_TRACE(s.name);
        CappedBranFarm f;
        auto form = openScreen(s.make, f.farm.ctx);
        auto *value = child<QLineEdit>(*form, "AddTsTotalValueEd");
        typeOver(*form, "AddTsDateEd", day(ZqDate::EncodeDate(2023, 11, 10)));
        ASSERT_TRUE(testsupport::PickFromList(child<QComboBox>(*form, "AddTsProdNameDBCB"),
                                              QStringLiteral("รำข้าว")));
        typeOver(*form, "AddTsPerAmountEd", QStringLiteral("100"));
        testsupport::Click(value);
        EXPECT_EQ(value->text().toDouble(), 1200) << value->text().toStdString();
        QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
        keys(QStringLiteral("2000"));
        if (s.pickUnit)
            ASSERT_TRUE(testsupport::PickFromList(child<QComboBox>(*form, "AddTsTargetUnitDBCB"),
                                                  stocktest::Sow));
        // Every text the field shows from here on, the last before the screen clears for the
        // next entry being what was stored.
        QStringList shown;
        QObject::connect(value, &QLineEdit::textChanged,
                         [&shown](const QString &text) { shown << text; });

        f.farm.messages.clear();
        f.farm.messages.queueAnswer(core::Answer::No);
        testsupport::Click(child(*form, "AddTsSaveButton"));
        const auto asked = f.farm.messages.shown();
        ASSERT_EQ(asked.size(), 1u) << said(f.farm);
        EXPECT_EQ(asked[0].kind, core::MessageKind::Question);
        EXPECT_TRUE(asked[0].defaultNegative) << "Enter alone never stores another value";
        for (const QString &named :
             {QStringLiteral("รำข้าว"), QStringLiteral("2,000.00 บาท"),
              QStringLiteral("15.00 บาทต่อกิโลกรัม"), QStringLiteral("ไม่เกิน 1,500.00 บาท")})
            EXPECT_TRUE(asked[0].text.contains(named)) << said(f.farm);
        const auto box = core::CreateMessageBox(asked[0], form.get());
        box->show();
        EXPECT_TRUE(testsupport::SaveScreenshot(*box, QString::fromLatin1(s.name) +
                                                          QStringLiteral("_capped_value")));
        box->hide();
        EXPECT_TRUE(rows(f.farm, s.file, fld::TotalValue).isEmpty());
        EXPECT_EQ(value->text().toDouble(), 2000) << value->text().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), value); // there to correct
        EXPECT_TRUE(enabled(*form, "AddTsSaveButton"));

        f.farm.messages.clear();
        f.farm.messages.queueAnswer(core::Answer::Yes);
        testsupport::Click(child(*form, "AddTsSaveButton"));
        EXPECT_EQ(f.farm.messages.shownTexts().size(), 1) << said(f.farm);
        const auto saved = rows(f.farm, s.file, fld::TotalValue);
        ASSERT_EQ(saved.size(), 1) << said(f.farm);
        EXPECT_DOUBLE_EQ(saved[0][0].toDouble(), 1500);
        // The field showed the value stored when it was stored, then cleared.
        ASSERT_GE(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown.last().isEmpty());
        EXPECT_EQ(shown[shown.size() - 2].toDouble(), saved[0][0].toDouble())
            << shown.join(QLatin1Char('|')).toStdString();
    }
}

// A quantity label names its unit in brackets, and a product without a unit name (most
// but pigs), or no product, leaves no empty brackets.
TEST(KeptEntries, TheWithdrawalLabelsShowNoEmptyBrackets)
{
    WalkFarm f;
    {
        stock::TInvData data(f.farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        stock::TProductRec bran;
        bran.ProdClass = 601;
        bran.ProdName = QStringLiteral("รำละเอียด");
        bran.StdUnit = 2;
        bran.CanBeBought = true;
        bran.Deleted = 1;
        ASSERT_GT(data.AddProdRecord(bran), 0);
        data.CloseProductFile();
    }
    const QRegularExpression empty(QStringLiteral("\\(\\s*\\)"));
    auto form = openScreen(stock::CreateTranForm, f.farm.ctx);
    auto labels = [&] {
        return child<QLabel>(*form, "AmountLb")->text() + QLatin1Char('|') +
               child<QLabel>(*form, "PerAmountLb")->text();
    };
    EXPECT_FALSE(labels().contains(empty)) << labels().toStdString();
    enter(*form, "AddTsProdNameDBCB", QStringLiteral("รำละเอียด"));
    EXPECT_FALSE(labels().contains(empty)) << labels().toStdString();
    EXPECT_TRUE(child<QLabel>(*form, "PerAmountLb")->text().endsWith(QLatin1Char(')')));
    enter(*form, "AddTsProdNameDBCB", QStringLiteral("อาหารหมู"));
    EXPECT_EQ(child<QLabel>(*form, "AmountLb")->text(), QStringLiteral("จำนวนเพิ่มเติม (กระสอบ)"));
    enter(*form, "AddTsProdNameDBCB", QString());
    EXPECT_FALSE(labels().contains(QLatin1Char('('))) << labels().toStdString();
    f.farm.messages.queueAnswer(core::Answer::Yes);
    press(*form, "AddTsCancelButton");
    EXPECT_FALSE(labels().contains(empty)) << labels().toStdString();
}

// The bank balances: an account saved, or one on file chosen by its name, and a date typed
// to total on are no typing; a balance typed is, until it is saved, and so is one deleted
// back into the entry.
TEST(KeptEntries, ABalanceTypedIsAtStakeUntilSaved)
{
    WalkFarm f;
    auto form = openScreen(trading::CreateCreditDebitForm, f.farm.ctx);
    enter(*form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    enter(*form, "KindCB", QStringLiteral("เงินฝากออม"));
    press(*form, "SaveHead");
    ASSERT_EQ(rows(f.farm, File::CreditHead, fld::Name).size(), 1);
    f.farm.messages.clear();
    form->close();
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList()) << said(f.farm);
    EXPECT_FALSE(form->isVisible());

    form = openScreen(trading::CreateCreditDebitForm, f.farm.ctx);
    enter(*form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    enter(*form, "DateSearchEd", day(Today - 1));
    form->close();
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList()) << said(f.farm);
    EXPECT_FALSE(form->isVisible());

    form = openScreen(trading::CreateCreditDebitForm, f.farm.ctx);
    enter(*form, "NameDBCB", QStringLiteral("กสิกรไทย"));
    enter(*form, "DateEd", day(Today - 1));
    type(*form, "AmountEd", QStringLiteral("1500"));
    f.farm.messages.queueAnswer(core::Answer::No);
    press(*form, "CancelHead");
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
    EXPECT_EQ(text(*form, "AmountEd"), QStringLiteral("1500.00"));
    press(*form, "SaveBody");
    EXPECT_EQ(rows(f.farm, File::CreditBody, fld::Amount).size(), 1);
    // Deleted, the balance is back in the entry to be saved again.
    child(*form, "BodyGrid")->setFocus();
    press(*form, "DelBody");
    ASSERT_EQ(rows(f.farm, File::CreditBody, fld::Amount).size(), 0);
    f.farm.messages.clear();
    escape(*form);
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
    press(*form, "SaveBody");
    EXPECT_EQ(rows(f.farm, File::CreditBody, fld::Amount).size(), 1);
    f.farm.messages.clear();
    escape(*form);
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList()) << said(f.farm);
    EXPECT_FALSE(form->isVisible());
}

namespace {

// The formula screen with the mixed feed's version of the day open.
std::unique_ptr<QDialog> openFormula(WalkFarm &f)
{
    auto form = openScreen(stock::CreateMakeDietForm, f.farm.ctx);
    enter(*form, "DietNameDBCB", QStringLiteral("อาหารผสม"));
    enter(*form, "DateEd", day(Today - 1));
    press(*form, "OpenHead");
    EXPECT_GT(static_cast<stock::TMakeDiet &>(*form).openVersion(), 0);
    return form;
}

// Esc: what was asked; the screen closes when nothing is at stake.
QStringList escapeAsked(QDialog &form, stocktest::StockFarm &farm)
{
    farm.messages.clear();
    escape(form);
    return farm.messages.shownTexts();
}

} // namespace

// The feed formula: a version opened, an ingredient added, the version closed leave nothing
// at stake; an ingredient typed and not added is, and one deleted back into the entry.
TEST(KeptEntries, AFormulaIngredientNotAddedIsAtStake)
{
    WalkFarm f;
    auto form = openFormula(f);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(static_cast<stock::TMakeDiet &>(*form).openVersion(), 0); // closed with the screen

    form = openFormula(f);
    enter(*form, "IngredNameDBCB", QStringLiteral("ข้าวโพด"));
    type(*form, "PercInDietEd", QStringLiteral("100"));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList{KeepQuestion});
    EXPECT_TRUE(form->isVisible());
    press(*form, "AddIngred");
    ASSERT_EQ(child<QTableWidget>(*form, "DietBodyGrid")->rowCount(), 1) << said(f.farm);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());

    form = openFormula(f);
    child<QTableWidget>(*form, "DietBodyGrid")->setCurrentCell(0, 0);
    press(*form, "DelBody");
    ASSERT_EQ(child<QTableWidget>(*form, "DietBodyGrid")->rowCount(), 0);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList{KeepQuestion});
    press(*form, "CloseHead");
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
}

// A mixing typed: "เสร็จแล้ว" answered "ไม่ใช่" keeps the screen with its tables; once the
// mixing is saved nothing is at stake.
TEST(KeptEntries, AMixingSavedIsNoLongerAtStake)
{
    WalkFarm f;
    auto form = openFormula(f);
    enter(*form, "IngredNameDBCB", QStringLiteral("ข้าวโพด"));
    enter(*form, "PercInDietEd", QStringLiteral("100"));
    press(*form, "AddIngred");
    press(*form, "CloseHead");
    auto &diet = static_cast<stock::TMakeDiet &>(*form);
    child<QTabWidget>(*form, "DietPages")->setCurrentWidget(child(*form, "AddMixDietPage"));
    enter(*form, "UnitNameDBCB", stocktest::FeedHouse);
    enter(*form, "KgMixed", QStringLiteral("200"));
    ASSERT_GT(diet.order().DietNo, 0) << said(f.farm);
    f.farm.messages.clear();
    f.farm.messages.queueAnswer(core::Answer::No);
    press(*form, "DoneMix");
    EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(diet.hasTables());

    core::MainCommands::ScopedModalRunner confirm([](QDialog &dialog) {
        auto *show = qobject_cast<stock::TShowMix *>(&dialog);
        if (!show)
            return int(QDialog::Rejected);
        show->findChild<QPushButton *>(QStringLiteral("Right"))->click();
        return dialog.result();
    });
    press(*form, "SaveMix");
    ASSERT_EQ(rows(f.farm, File::MixHead, fld::HeadRef).size(), 1) << said(f.farm);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
}

// Leaving a field for "ยกเลิก" or "เสร็จแล้ว" checks nothing: agreed to, the question is all
// the clerk sees, not the refusal of what was typed.
TEST(KeptEntries, LeavingForCancelOrDoneChecksNothing)
{
    struct Case {
        const char *name;
        WindowFactory make;
        const char *page, *field;
        QString typed;
        const char *button;
    };
    const Case cases[] = {
        {"product catalogue", stock::CreateMakeNameForm, nullptr, "ProdClassCB",
         QStringLiteral("ไม่มีกลุ่มนี้"), "AddEditCancelButton"},
        {"product catalogue", stock::CreateMakeNameForm, nullptr, "ProdClassCB",
         QStringLiteral("ไม่มีกลุ่มนี้"), "MnDoneButton"},
        {"mixing", stock::CreateMakeDietForm, "AddMixDietPage", "KgMixed", QStringLiteral("3"),
         "DoneMix"},
        {"withdrawal", stock::CreateTranForm, nullptr, "AddTsPerAmountEd", QStringLiteral("abc"),
         "AddTsCancelButton"},
    };
    WalkFarm f;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.button);
        auto form = openScreen(c.make, f.farm.ctx);
        if (c.page)
            child<QTabWidget>(*form, "DietPages")->setCurrentWidget(child(*form, c.page));
        type(*form, c.field, c.typed);
        f.farm.messages.clear();
        f.farm.messages.queueAnswer(core::Answer::Yes);
        press(*form, c.button);
        EXPECT_EQ(f.farm.messages.shownTexts(), QStringList{KeepQuestion}) << said(f.farm);
    }
}

// The product catalogue: a product saved, or a product renamed, is no longer at stake; a new
// name typed for a product is.
TEST(KeptEntries, ACatalogueEntryIsAtStakeUntilSaved)
{
    WalkFarm f;
    auto form = openScreen(stock::CreateMakeNameForm, f.farm.ctx);
    enter(*form, "ProdNameDBCB", QStringLiteral("ปลายข้าว"));
    enter(*form, "ProdClassCB", QStringLiteral("วัตถุดิบ"));
    enter(*form, "StdUnitDBCB", QStringLiteral("กิโล"));
    ASSERT_TRUE(enabled(*form, "AddEditOkButton")) << said(f.farm);
    press(*form, "AddEditOkButton");
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());

    form = openScreen(stock::CreateMakeNameForm, f.farm.ctx);
    child<QTabWidget>(*form, "MakeNamePage")->setCurrentWidget(child(*form, "EditNamePage"));
    enter(*form, "EdProdNameDBCB", QStringLiteral("อาหารหมู"));
    enter(*form, "EdNewProdName", QStringLiteral("อาหารหมูสาว"));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList{KeepQuestion});
    ASSERT_TRUE(enabled(*form, "SaveChange"));
    press(*form, "SaveChange");
    const auto names = rows(f.farm, File::Product, fld::ProdName);
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QVariantList &row) {
        return row[0].toString() == QStringLiteral("อาหารหมูสาว");
    }));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
}

// The pig price correction: the product that finds its rows is no typing; a row taken to be
// corrected and changed is, until it is saved.
TEST(KeptEntries, APriceCorrectionIsAtStakeUntilSaved)
{
    WalkFarm f;
    auto form = openScreen(trading::CreatePigPriceForm, f.farm.ctx);
    page(*form, "AddPage");
    enter(*form, "AddDateEd", QString());
    enter(*form, "AddProdNameDBCB", QStringLiteral("สุกรขุน"));
    enter(*form, "AddPerAmountPriceEd", QStringLiteral("62"));
    press(*form, "AddSave");
    ASSERT_EQ(rows(f.farm, File::PigPrice, fld::PriceNo).size(), 1);
    page(*form, "EditPage");
    enter(*form, "EditProdNameDBCB", QStringLiteral("สุกรขุน"));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());

    form = openScreen(trading::CreatePigPriceForm, f.farm.ctx);
    page(*form, "EditPage");
    enter(*form, "EditProdNameDBCB", QStringLiteral("สุกรขุน"));
    press(*form, "EditEdit");
    enter(*form, "EditPerAmountPriceEd", QStringLiteral("64"));
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList{KeepQuestion});
    press(*form, "EditSave");
    EXPECT_DOUBLE_EQ(rows(f.farm, File::PigPrice, fld::PerAmountPrice).value(0).value(0).toDouble(),
                     64);
    EXPECT_EQ(escapeAsked(*form, f.farm), QStringList());
    EXPECT_FALSE(form->isVisible());
}

// The receipt and the delivery note hand their entry back by their OK, unasked.
TEST(KeptEntries, TheDialogsOkHandsTheEntryBackUnasked)
{
    struct Dialog {
        WindowFactory make;
        const char *number;
    };
    WalkFarm f;
    for (const Dialog &d :
         {Dialog{makeReceipt, "BillNoEd"}, Dialog{makeDeliveryNote, "InvoiceNoEd"}}) {
        SCOPED_TRACE(d.number);
        auto form = openScreen(d.make, f.farm.ctx);
        enter(*form, d.number, QStringLiteral("N-1"));
        ASSERT_TRUE(enabled(*form, "OkButton"));
        f.farm.messages.clear();
        press(*form, "OkButton");
        EXPECT_EQ(f.farm.messages.shownTexts(), QStringList());
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->isVisible());
    }
}
