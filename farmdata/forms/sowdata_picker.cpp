// The code picker the sow data module opens unless it was given another: the modal list of
// the form layer.

#include "core/forms/formservices.h"
#include "farmdata/forms/formservices.h"
#include "farmdata/forms/getcodeform.h"
#include "farmdata/sowdata.h"

namespace farmdata {

CodePickResult pickWithGetCodeBox(const CodePickRequest &request)
{
    TGetCodeBox box;
    box.Prepare(request.top, request.left, request.mayCloseEmpty, request.caption, request.table,
                request.lookupField, request.resultField, request.initialText, request.kind);
    box.exec();
    return {box.ChosenText(), box.ChosenCode()};
}

void installFormServices()
{
    core::installFormServices();
    setDefaultCodePicker(pickWithGetCodeBox);
}

} // namespace farmdata
