/*
 * ShowCalculator only shows an information box over the active window; FreeCalculator has nothing
 * to release.
 */
#include "programs/calculator/calculator.h"

#include <QApplication>
#include <QMessageBox>

extern "C" {

void ShowCalculator()
{
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("เครื่องคิดเลข"),
                             QStringLiteral("เครื่องคิดเลขยังไม่พร้อมใช้งานครับ"));
}

void FreeCalculator() {}
}
