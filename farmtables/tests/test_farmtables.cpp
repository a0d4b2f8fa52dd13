// The farm tables as the modules below stock keeping find them: registered as soon as this
// library is loaded (this test links nothing above it), and carrying the fields and indexes
// that farmdata and the sow reports read by name.
#include "db/schema.h"
#include "farmtables/farmtables.h"

#include <gtest/gtest.h>

namespace File = farmtables::File;
namespace fld = farmtables::fld;
namespace ind = farmtables::ind;

namespace {

TEST(FarmTables, EveryTableIsRegisteredUnderItsOwnName)
{
    // clang-format off
    const QStringList names = {
        File::Product,    File::Scale,       File::Inventor,    File::CheckInv,
        File::TempInv,    File::TranSac,     File::Return,      File::Lost,
        File::DietName,   File::DietHead,    File::DietBody,    File::MixHead,
        File::MixBody,    File::ShowMix,     File::Purchase,    File::Sold,
        File::Payable,    File::Recvable,    File::PayData,     File::RecvData,
        File::PBill,      File::SBill,       File::PInvoice,    File::SInvoice,
        File::Clients,    File::PigPrice,    File::ShowPrice,   File::SendProd,
        File::RunPigInv,  File::CheckPigInv, File::ShowPigInv,  File::MovePig,
        File::TestWt,     File::TestP2,      File::GrowView,    File::TrackTB,
        File::CreditHead, File::CreditBody,  File::DebitHead,   File::DebitBody,
        File::StockCardHead, File::StockCardBody, File::FeedMix,
        File::NullTemplate(File::StockCardHead), File::NullTemplate(File::StockCardBody),
        File::NullTemplate(File::FeedMix)};
    // clang-format on
    for (const QString &name : names) {
        const db::TableDef *def = db::SchemaRegistry::find(name);
        ASSERT_NE(def, nullptr) << name.toStdString();
        // An exact name, not a unit table whose suffix happens to end it ("Purchase.DB"
        // ends in the sow event table's "SE.DB").
        EXPECT_EQ(def->fileName, name) << name.toStdString();
        EXPECT_FALSE(def->fields.isEmpty()) << name.toStdString();
    }
}

// What the readers outside stock keeping open: the fields they read and the index their
// range or master link needs. A definition that drops one breaks them only when a farm
// opens the table.
TEST(FarmTables, FieldsAndIndexesTheReadersNeed)
{
    struct Case {
        QString table;
        QStringList fields;
        QStringList indexFields; // an index on exactly these, in this order
        QString indexName;       // when the reader opens it by name
    };
    const Case cases[] = {
        // The target-weight dialog.
        {File::GrowView,
         {fld::UnitNumber, fld::GroupNo, fld::BeginDate, fld::EndDate},
         {fld::UnitNumber, fld::BeginDate},
         ind::StandardInd},
        {File::TestWt,
         {fld::UnitNumber, fld::Date, fld::Number, fld::AveAge, fld::AveWt},
         {fld::UnitNumber, fld::Date},
         ind::UnitNumberDateInd},
        // The input usage of the herd performance reports.
        {File::Product, {fld::ProdCode, fld::ProdClass, fld::SubClass, fld::ProdName}, {}, {}},
        {File::Purchase,
         {fld::ProdCode, fld::Date, fld::PerAmount, fld::TotalValue, fld::EndInUnit},
         {fld::EndInUnit, fld::Date},
         {}},
        {File::TranSac,
         {fld::ProdCode, fld::Date, fld::PerAmount, fld::TotalValue, fld::TargetUnit},
         {fld::TargetUnit, fld::Date},
         {}},
        {File::Return,
         {fld::ProdCode, fld::Date, fld::PerAmount, fld::TotalValue, fld::TargetUnit},
         {fld::TargetUnit, fld::Date},
         {}},
        {File::Lost,
         {fld::ProdCode, fld::Date, fld::PerAmount, fld::TotalValue, fld::TargetUnit},
         {fld::TargetUnit, fld::Date},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const db::TableDef *def = db::SchemaRegistry::find(c.table);
        ASSERT_NE(def, nullptr);
        for (const QString &field : c.fields)
            EXPECT_NE(def->field(field), nullptr) << field.toStdString();
        if (c.indexFields.isEmpty())
            continue;
        if (!c.indexName.isEmpty()) {
            const db::IndexDef *index = def->index(c.indexName);
            ASSERT_NE(index, nullptr) << c.indexName.toStdString();
            EXPECT_EQ(index->fields, c.indexFields);
            continue;
        }
        bool found = false;
        for (const db::IndexDef &index : def->indexes)
            found = found || index.fields == c.indexFields;
        EXPECT_TRUE(found) << c.indexFields.join(QLatin1Char(';')).toStdString();
    }
}

} // namespace
