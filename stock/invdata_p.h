#pragma once

#include <QString>

// Helpers shared by the stock data module's source files.
namespace stock {

// The error box after the error sound (not the warning sound of core::ErrorBox).
void errorSoundBox(const QString &text);

} // namespace stock
