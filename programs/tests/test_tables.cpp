// Every table file the build and a new site hold has its definition registered, the same
// as the one the file was made from: a table defined but not registered, or registered
// apart from what the code writes, fails here. This executable links every data library,
// as the template writer does.
#include "core/scriptedmessages.h"
#include "db/fileset.h"
#include "db/schema.h"
#include "db/storage.h"
#include "farmdata/makesite.h"
#include "testsupport/testsupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString fieldText(const db::FieldDef &f)
{
    return QStringLiteral("%1 %2 %3 '%4' '%5' %6%7")
        .arg(f.name)
        .arg(int(f.type))
        .arg(f.size)
        .arg(f.displayLabel, f.displayFormat)
        .arg(f.visible)
        .arg(f.required);
}

QString indexText(const db::IndexDef &ix)
{
    return QStringLiteral("%1(%2) %3").arg(ix.name, db::fieldList(ix.fields)).arg(int(ix.options));
}

// The layout of a definition as comparable lines: fields, key, indexes.
QStringList layout(const db::TableDef &def)
{
    QStringList lines;
    for (const db::FieldDef &f : def.fields)
        lines << fieldText(f);
    lines << QStringLiteral("key ") + indexText(def.primaryIndex());
    for (const db::IndexDef &ix : def.secondaryIndexes())
        lines << indexText(ix);
    return lines;
}

// Each table file of the folder against the registered definition of its name.
void expectRegisteredAsWritten(const QString &folder)
{
    const QStringList files = db::fileset::matchFiles(folder, QStringLiteral("*.DB"));
    ASSERT_FALSE(files.isEmpty()) << folder.toStdString();
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        SCOPED_TRACE(name.toStdString());
        const db::TableDef *registered = db::SchemaRegistry::find(name);
        ASSERT_NE(registered, nullptr) << "no registered definition";
        EXPECT_EQ(layout(db::storage::readDefinition(path)), layout(*registered));
    }
}

TEST(RegisteredTables, TheProgramFolderHoldsTheRegisteredLayouts)
{
    expectRegisteredAsWritten(testsupport::builtProgramDir());
}

TEST(RegisteredTables, ANewSiteHoldsTheRegisteredLayouts)
{
    core::ScriptedMessageScope messages;
    testsupport::TempFolder temp;
    const QString site = temp.subfolder(QStringLiteral("SITE"));
    // No "Null" templates in the program folder: the site's tables come from definitions.
    ASSERT_TRUE(farmdata::CreateSiteTables(testsupport::builtProgramDir(), site));
    expectRegisteredAsWritten(site);
}

} // namespace
