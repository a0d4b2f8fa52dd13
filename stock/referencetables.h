#pragma once

#include <QString>

namespace stock {

// Writes the program folder's templates that ship with rows: the units of measure of
// "Scale.DB" and the semen and pig products of "Product.DB" (classes 616 to 625, which the
// product catalogue never makes). False with the reason in `error` when a table cannot be
// written.
bool writeStockReferenceTables(const QString &programFolder, QString &error);

} // namespace stock
