/*
 * Gives Thai texts for the English texts of Qt's standard buttons, edit menu, file dialog and
 * print preview, but only for a fixed list of Qt contexts. translate checks the context, then
 * reduces the source through thai: it drops '&' marks, cuts at a tab and trims, then looks the
 * result up in a static table. An empty result means there is no Thai text for it. A menu text's
 * tab part is added back after the Thai text.
 */
#include "core/forms/thaitexts.h"

#include <QHash>

namespace core {

namespace {

const QHash<QString, QString> &texts()
{
    // Built once on first use as a function-local static. Keys are English texts with no '&' marks
    // and no tab part, since thai reduces every source to that form before the lookup. Two keys
    // may share one Thai text.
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
        // The file dialog (printing into a PDF file).
        {QStringLiteral("Save As"), QStringLiteral("บันทึกเป็น")},
        {QStringLiteral("Choose"), QStringLiteral("เลือก")},
        {QStringLiteral("Look in:"), QStringLiteral("ค้นหาใน:")},
        {QStringLiteral("File name:"), QStringLiteral("ชื่อแฟ้ม:")},
        {QStringLiteral("Files of type:"), QStringLiteral("ชนิดแฟ้ม:")},
        {QStringLiteral("Back"), QStringLiteral("ย้อนกลับ")},
        {QStringLiteral("Forward"), QStringLiteral("ไปข้างหน้า")},
        {QStringLiteral("Parent Directory"), QStringLiteral("โฟลเดอร์ที่อยู่เหนือขึ้นไป")},
        {QStringLiteral("Create New Folder"), QStringLiteral("สร้างโฟลเดอร์ใหม่")},
        {QStringLiteral("New Folder"), QStringLiteral("โฟลเดอร์ใหม่")},
        {QStringLiteral("List View"), QStringLiteral("แสดงเป็นรายการ")},
        {QStringLiteral("Detail View"), QStringLiteral("แสดงรายละเอียด")},
        {QStringLiteral("Name"), QStringLiteral("ชื่อ")},
        {QStringLiteral("Size"), QStringLiteral("ขนาด")},
        {QStringLiteral("Type"), QStringLiteral("ชนิด")},
        {QStringLiteral("Date Modified"), QStringLiteral("วันที่แก้ไข")},
        // The print preview.
        {QStringLiteral("Print Preview"), QStringLiteral("ภาพก่อนพิมพ์")},
        {QStringLiteral("Print"), QStringLiteral("พิมพ์")},
        {QStringLiteral("Page setup"), QStringLiteral("ตั้งหน้ากระดาษ")},
        {QStringLiteral("Next page"), QStringLiteral("หน้าถัดไป")},
        {QStringLiteral("Previous page"), QStringLiteral("หน้าก่อนหน้า")},
        {QStringLiteral("First page"), QStringLiteral("หน้าแรก")},
        {QStringLiteral("Last page"), QStringLiteral("หน้าสุดท้าย")},
        {QStringLiteral("Fit width"), QStringLiteral("พอดีความกว้าง")},
        {QStringLiteral("Fit page"), QStringLiteral("พอดีหน้า")},
        {QStringLiteral("Zoom in"), QStringLiteral("ขยาย")},
        {QStringLiteral("Zoom out"), QStringLiteral("ย่อ")},
        {QStringLiteral("Portrait"), QStringLiteral("แนวตั้ง")},
        {QStringLiteral("Landscape"), QStringLiteral("แนวนอน")},
        {QStringLiteral("Show single page"), QStringLiteral("แสดงทีละหน้า")},
        {QStringLiteral("Show facing pages"), QStringLiteral("แสดงหน้าคู่")},
        {QStringLiteral("Show overview of all pages"), QStringLiteral("แสดงทุกหน้า")},
        {QStringLiteral("Export to PDF"), QStringLiteral("บันทึกเป็นแฟ้ม PDF")},
    };
    return table;
}

// The contexts whose texts are the ones above.
bool known(const char *context)
{
    static const QByteArrayList contexts = {
        "QPlatformTheme", "QGnomeTheme",        "QDialogButtonBox",   "QMessageBox",
        "QLineEdit",      "QWidgetTextControl", "QSpinBox",           "QAbstractSpinBox",
        "QFileDialog",    "QFileSystemModel",   "QPrintPreviewDialog"};
    // A null context is never known. Names are compared whole, so a context is matched only when
    // it equals one of the listed names exactly.
    return context && contexts.contains(QByteArray(context));
}

} // namespace

QString ThaiStandardTexts::thai(const QString &english)
{
    // For example, "&Save\tCtrl+S" loses the '&', is cut at the tab to "Save", and then the lookup
    // is made. A text missing from the table gives an empty QString.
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
    // The disambiguation and count arguments are ignored, so plural and disambiguated forms of a
    // text get the same result. An empty result means no Thai text for this source.
    if (!known(context) || !sourceText)
        return {};
    const QString source = QString::fromUtf8(sourceText);
    const QString text = thai(source);
    if (text.isEmpty())
        return {};
    // Keep a menu text's shortcut part.
    const int tab = source.indexOf(QLatin1Char('\t'));
    // The Thai text has no '&' mnemonic, but the shortcut keeps its tab: "&Copy\tCtrl+C" gives the
    // Thai text for Copy followed by "\tCtrl+C".
    return tab >= 0 ? text + source.mid(tab) : text;
}

} // namespace core
