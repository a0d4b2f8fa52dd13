// Keyboard users see where they are: the sow entry screen and its dialogs open with the focus
// on their first field, drawn so that it shows.

#include "sowentry/forms/goodbye.h"
#include "sowentry/forms/newrec.h"
#include "sowentry/forms/pigheader.h"
#include "sowentry/forms/sowentryform.h"

#include "core/scriptedmessages.h"
#include "farmdata/sowdata.h"
#include "testsupport/screenwalk.h"

#include "entryfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace hervold;

TEST(EntryFocus, TheEntryScreenAndItsDialogsOpenOnTheirFirstFieldWithTheFocusInSight)
{
    core::ScriptedMessageScope messages;
    resetLibraryContext();
    entryfixture::Farm farm;
    farm.apply(libraryContext());
    std::unique_ptr<farmdata::TSowData> data =
        entryfixture::entryModule(libraryContext(), QStringLiteral("SOW1"));
    const std::vector<testsupport::FocusForm> forms = {
        {"TSowEntry", [] { return std::make_unique<TSowEntry>(libraryContext()); }},
        // The ear number is the dialog's first field; the kind of record follows it.
        {"TNewRec", [&] { return std::make_unique<TNewRec>(*data, 0, entryfixture::Today); }},
        {"TPigHeader", [&] { return std::make_unique<TPigHeader>(*data, entryfixture::Today); }},
        {"TGoodBye", [&] { return std::make_unique<TGoodBye>(*data); }},
    };
    const QStringList problems = testsupport::CheckFocusOfForms(forms);
    data.reset();
    resetLibraryContext();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
