// Tables registered by a library's registrar: defined on the first read of the registry,
// never while the library loads, and kept through clear().
#include "db/schema.h"

#include "tablefixtures.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using db::FieldType;
using tablefixtures::makeDef;

namespace {

// Set when any define function runs before a QCoreApplication exists, that is, during static
// initialisation. The first test expects it to stay false.
bool definedBeforeStart = false;

db::TableDef headDef()
{
    // Run while the library loads, a definition could meet constants not made yet.
    definedBeforeStart = definedBeforeStart || !QCoreApplication::instance();
    return makeDef(QStringLiteral("RgHead.DB"), {{"Id", FieldType::Long}}, 1);
}

db::TableDef unitDef()
{
    return makeDef(QStringLiteral("RgU.DB"), {{"Ref", FieldType::AutoInc}}, 1);
}

db::TableDef listDef()
{
    return makeDef(QStringLiteral("RgList.DB"), {{"Name", FieldType::Alpha, 8}}, 1);
}

// Built during static initialisation, but only function pointers are handed over, so the
// definitions are made later. perUnit lets the table be found under prefixed names.
// programTemplate = false keeps it out of templates() while find still returns it.
const db::SchemaRegistrar registrar{{.define = headDef},
                                    {.define = unitDef, .perUnit = true},
                                    {.define = listDef, .programTemplate = false}};

// The templates of this test's tables (the libraries a test links register theirs too).
QStringList templateNames()
{
    QStringList names;
    // Keeps only this test's names (Rg prefix, or Extra.DB), since linked libraries register
    // tables of their own.
    for (const db::TableDef &def : db::SchemaRegistry::templates()) {
        if (def.fileName.startsWith(QLatin1String("Rg"), Qt::CaseInsensitive) ||
            def.fileName == QLatin1String("Extra.DB"))
            names << def.fileName;
    }
    return names;
}

TEST(SchemaRegistrar, TablesAreDefinedOnTheFirstReadWithTheirPlaces)
{
    ASSERT_NE(db::SchemaRegistry::find(QStringLiteral("rghead.db")), nullptr);
    EXPECT_FALSE(definedBeforeStart);
    // A per-unit table is found by a name ending in its file name; the returned definition keeps
    // the plain name.
    const db::TableDef *unit = db::SchemaRegistry::find(QStringLiteral("SOWS1RgU.DB"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->fileName, QStringLiteral("RgU.DB"));
    // The registered name must end the looked-up name, so a trailing ".bak" finds nothing.
    EXPECT_EQ(db::SchemaRegistry::find(QStringLiteral("RgU.DB.bak")), nullptr);
    ASSERT_NE(db::SchemaRegistry::find(QStringLiteral("RgList.DB")), nullptr);
    EXPECT_EQ(templateNames(), (QStringList{"RgHead.DB", "RgU.DB"}));
}

TEST(SchemaRegistrar, AddReplacesARegisteredTableAndClearBringsItBack)
{
    // The name differs only in case, so this replaces RgHead.DB: find returns the two-field
    // version, and templates show the new spelling.
    db::SchemaRegistry::add(makeDef(QStringLiteral("RGHEAD.DB"),
                                    {{"Id", FieldType::Long}, {"Name", FieldType::Alpha, 4}}, 1));
    db::SchemaRegistry::add(makeDef(QStringLiteral("Extra.DB"), {{"Id", FieldType::Long}}, 1));
    EXPECT_EQ(db::SchemaRegistry::find(QStringLiteral("RgHead.DB"))->fields.size(), 2);
    EXPECT_EQ(templateNames(), (QStringList{"RGHEAD.DB", "RgU.DB", "Extra.DB"}));

    // clear() drops tables added with add() and brings back the registrar's own definitions, one
    // field again.
    db::SchemaRegistry::clear();
    EXPECT_EQ(db::SchemaRegistry::find(QStringLiteral("Extra.DB")), nullptr);
    ASSERT_NE(db::SchemaRegistry::find(QStringLiteral("RgHead.DB")), nullptr);
    EXPECT_EQ(db::SchemaRegistry::find(QStringLiteral("RgHead.DB"))->fields.size(), 1);
    EXPECT_EQ(templateNames(), (QStringList{"RgHead.DB", "RgU.DB"}));
}

} // namespace
