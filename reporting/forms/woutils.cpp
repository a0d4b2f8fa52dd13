/*
 * Turns numbered report errors into message text and shows them in an error box, alongside small
 * widget helpers for the report forms. ReportErrorText looks a code up in codeText, fills its
 * placeholder and adds the heading; ShowReportError and CheckMinMaxEdits both go through it. The
 * cursor, enable, owner lookup, confirmation and tokenizer helpers stand alone and keep no state
 * between calls.
 */
#include "reporting/forms/woutils.h"

#include "core/forms/printoutput.h"
#include "core/zqutilnumbers.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

namespace reporting::WoUtils {

namespace {

// Built once on first use and shared by codes 101 to 103 as their second line.
const QString &checkReportFile()
{
    static const QString s = QStringLiteral("โปรดตรวจสอบแฟ้มเก็บรายละเอียดรายงาน");
    return s;
}

QString twoPart(const QString &first, const QString &second)
{
    return first + QStringLiteral("\r\n") + second;
}

// Codes that name a value carry one %s placeholder for ReportErrorText to fill. Any code not
// listed gives an empty text, so the box then shows only the heading.
QString codeText(int code)
{
    switch (code) {
    case 10:
        return QStringLiteral("ตัวเลขต้องอยู่ระหว่าง %s");
    case 11:
        return QStringLiteral("ตัวเลขต้องน้อยกว่าค่าสูงสุด");
    case 12:
        return QStringLiteral("ตัวเลขต้องมากกว่าค่าต่ำสุด");
    case 101:
        return twoPart(QStringLiteral("รูปแบบคอลัมน์ไม่ถูกต้อง"), checkReportFile());
    case 102:
        return twoPart(QStringLiteral("ไม่สามารถกำหนดความกว้างของคอลัมน์ได้"), checkReportFile());
    case 103:
        return twoPart(QStringLiteral("ไม่สามารถอ่านไฟล์เก็บรายละเอียดรายงานได้"), checkReportFile());
    case 104:
        return QStringLiteral("สามารถเพิ่มชุดข้อมูลได้อีก %s ชุดเท่านั้น");
    case 105:
        return QStringLiteral("จำนวนจุดที่จะนำมาทำกราฟต้องไม่เกิน %s จุด");
    case 106:
        return twoPart(QStringLiteral("ไม่สามารถกำหนดแกนข้อมูลได้"),
                       QStringLiteral("ข้อมูลที่จะนำมาทำเป็นแกน ต้องมาจากแถวเดียวเท่านั้น"));
    case 301:
        return QStringLiteral("กรุณาป้อนหน้าที่ต้องการพิมพ์");
    case 302:
        return QStringLiteral("หน้าที่จะพิมพ์ต้องอยู่ระหว่าง %s");
    case 303:
        return QStringLiteral("รูปแบบการป้อนข้อมูลไม่ถูกต้อง");
    case 304:
        return QStringLiteral("ระบุหน้าที่จะพิมพ์ซ้ำกันไม่ได้");
    case 311:
        return QStringLiteral("จำนวนชุดที่ต้องการพิมพ์ต้องอยู่ระหว่าง %s");
    case 400:
        return QStringLiteral("ไม่พบแฟ้มข้อมูลสำหรับออกรายงาน");
    case 401:
        return QStringLiteral("ไม่พบแฟ้มเก็บรายละเอียดรายงาน");
    case 402:
        return QStringLiteral("ไม่สามารถอ่านแฟ้มข้อมูลสำหรับออกรายงานได้");
    case 403:
        return QStringLiteral("ไม่พบรหัสจบหน้า ในแฟ้มข้อมูลสำหรับออกรายงาน");
    case 500:
        return twoPart(core::NoPrinterInstalledText, core::InstallPrinterText);
    default:
        return {};
    }
}

} // namespace

QString ReportErrorText(int code, const QString &argument)
{
    QString text = codeText(code);
    // Only the first %s is replaced, and the argument goes in as plain text. For code 104 with
    // argument 3, the text reads the heading with 104, a blank line, then the code's text with 3
    // in place of %s.
    const int at = int(text.indexOf(QStringLiteral("%s")));
    if (at >= 0)
        text.replace(at, 2, argument);
    return QStringLiteral("ข้อผิดพลาด:") + QLatin1Char(' ') + QString::number(code) +
           QStringLiteral("\r\n\r\n") + text;
}

void ShowReportError(int code, const QString &argument)
{
    core::ShownMessage message;
    message.kind = core::MessageKind::Error;
    message.text = ReportErrorText(code, argument);
    message.buttons = core::Buttons::Ok;
    core::messages().message(message);
}

bool CheckMinMaxEdits(QLineEdit *first, QLineEdit *second, EditKind kind, int mode)
{
    Q_UNUSED(kind);
    // A missing edit passes the check rather than failing it.
    if (!first || !second)
        return true;
    const double a = ZqUtil::StrToFloatDef0(first->text());
    const double b = ZqUtil::StrToFloatDef0(second->text());
    int code = 0;
    // Equal values pass in both modes. Any mode other than these two leaves code at 0, so the
    // check passes.
    if (mode == MinMaxMode::FirstIsMinimum && a > b)
        code = 11;
    else if (mode == MinMaxMode::FirstIsMaximum && a < b)
        code = 12;
    if (code == 0)
        return true;
    ShowReportError(code);
    first->setFocus();
    first->selectAll();
    return false;
}

void SetScreenCursor(Qt::CursorShape cursor)
{
    // The arrow pops every override pushed so far. Any other shape replaces the top override or
    // pushes the first one, so repeated calls here add at most one level.
    if (cursor == Qt::ArrowCursor) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (QApplication::overrideCursor()) {
        QApplication::changeOverrideCursor(QCursor(cursor));
    } else {
        QApplication::setOverrideCursor(QCursor(cursor));
    }
}

void SetEnabledDeep(QWidget *control, bool enabled)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    // findChildren searches recursively by default, so grandchildren are set directly too.
    const auto children = control->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setEnabled(enabled);
}

core::Answer ConfirmYesNo(const QString &text)
{
    return core::ConfirmBox(text);
}

QWidget *OwnerForm(const QObject *panel)
{
    // The walk starts at the parent, so a panel that is itself a window is not returned.
    for (QObject *owner = panel ? panel->parent() : nullptr; owner; owner = owner->parent()) {
        auto *widget = qobject_cast<QWidget *>(owner);
        if (widget && widget->isWindow())
            return widget;
    }
    return nullptr;
}

void NextCellToken(const QString &text, int &position, QString &token, ScanUnit::TokenKind &kind,
                   bool skipBlanks)
{
    ScanUnit::ScanToken(ScanUnit::ScanConfig::Cell, text, position, token, kind, skipBlanks);
}

} // namespace reporting::WoUtils
