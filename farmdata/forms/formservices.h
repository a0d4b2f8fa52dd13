#pragma once

// The form side of farmdata's services. A program installs them at start, after its
// QApplication (this installs core's too); installing again changes nothing.
namespace farmdata {

struct CodePickRequest;
struct CodePickResult;

// Shows TGetCodeBox prepared with the request and answers its choice.
CodePickResult pickWithGetCodeBox(const CodePickRequest &request);

// Core's form services, and pickWithGetCodeBox as every TSowData's default code picker.
void installFormServices();

} // namespace farmdata
