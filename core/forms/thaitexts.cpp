#include "core/forms/thaitexts.h"

#include <QHash>

namespace core {

namespace {

const QHash<QString, QString> &texts()
{
    static const QHash<QString, QString> table = {
        // Standard buttons.
        {QStringLiteral("OK"), QStringLiteral("ตกลง")},
        {QStringLiteral("Cancel"), QStringLiteral("ยกเลิก")},
        {QStringLiteral("Yes"), QStringLiteral("ใช่")},
        {QStringLiteral("No"), QStringLiteral("ไม่ใช่")},
        {QStringLiteral("Close"), QStringLiteral("ปิด")},
        {QStringLiteral("Save"), QStringLiteral("บันทึก")},
        {QStringLiteral("Open"), QStringLiteral("เปิด")},
        {QStringLiteral("Apply"), QStringLiteral("ใช้ค่านี้")},
        {QStringLiteral("Reset"), QStringLiteral("คืนค่าเดิม")},
        {QStringLiteral("Help"), QStringLiteral("คำแนะนำ")},
        {QStringLiteral("Discard"), QStringLiteral("ไม่บันทึก")},
        {QStringLiteral("Don't Save"), QStringLiteral("ไม่บันทึก")},
        {QStringLiteral("Close without Saving"), QStringLiteral("ปิดโดยไม่บันทึก")},
        {QStringLiteral("Yes to All"), QStringLiteral("ใช่ทั้งหมด")},
        {QStringLiteral("No to All"), QStringLiteral("ไม่ใช่ทั้งหมด")},
        {QStringLiteral("Save All"), QStringLiteral("บันทึกทั้งหมด")},
        {QStringLiteral("Abort"), QStringLiteral("ยุติ")},
        {QStringLiteral("Retry"), QStringLiteral("ลองใหม่")},
        {QStringLiteral("Ignore"), QStringLiteral("ข้าม")},
        {QStringLiteral("Restore Defaults"), QStringLiteral("ค่าเริ่มต้น")},
        {QStringLiteral("Show Details..."), QStringLiteral("แสดงรายละเอียด...")},
        {QStringLiteral("Hide Details..."), QStringLiteral("ซ่อนรายละเอียด...")},
        // The pop-up menu of edits.
        {QStringLiteral("Undo"), QStringLiteral("เลิกทำ")},
        {QStringLiteral("Redo"), QStringLiteral("ทำซ้ำ")},
        {QStringLiteral("Cut"), QStringLiteral("ตัด")},
        {QStringLiteral("Copy"), QStringLiteral("คัดลอก")},
        {QStringLiteral("Paste"), QStringLiteral("วาง")},
        {QStringLiteral("Delete"), QStringLiteral("ลบ")},
        {QStringLiteral("Select All"), QStringLiteral("เลือกทั้งหมด")},
    };
    return table;
}

// The contexts whose texts are the ones above.
bool known(const char *context)
{
    static const QByteArrayList contexts = {
        "QPlatformTheme", "QGnomeTheme",        "QDialogButtonBox", "QMessageBox",
        "QLineEdit",      "QWidgetTextControl", "QSpinBox",         "QAbstractSpinBox"};
    return context && contexts.contains(QByteArray(context));
}

} // namespace

QString ThaiStandardTexts::thai(const QString &english)
{
    QString key = english;
    key.remove(QLatin1Char('&'));
    const int tab = key.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        key.truncate(tab); // a menu text's shortcut
    return texts().value(key.trimmed());
}

QString ThaiStandardTexts::translate(const char *context, const char *sourceText, const char *,
                                     int) const
{
    if (!known(context) || !sourceText)
        return {};
    const QString source = QString::fromUtf8(sourceText);
    const QString text = thai(source);
    if (text.isEmpty())
        return {};
    // Keep a menu text's shortcut part.
    const int tab = source.indexOf(QLatin1Char('\t'));
    return tab >= 0 ? text + source.mid(tab) : text;
}

} // namespace core
