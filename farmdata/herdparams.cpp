/*
 * Reads and writes herd parameter files, each a fixed-size image of the HerdParams block that is
 * addressed as BlockCount blocks of BlockSize bytes. The whole-file calls and the block-wise
 * ParamFile both open through openWithRetry, which first creates a missing file from the defaults
 * and then retries the open with the given time-out settings. Each failure raised here goes
 * through fail, which throws ParamFileError with the path in native form and, when known, the
 * file's error text. The defaults, the Windows-874 text helpers and the program-wide parameter
 * block sit alongside.
 */
#include "farmdata/herdparams.h"

#include "core/retry.h"
#include "core/codec.h"
#include "core/global.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace farmdata {

namespace {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void fail(const QString &text, const QString &path, const QString &reason = {})
{
    // %1 in the text is replaced by the native path, and any reason goes on a second line.
    QString message = text.arg(shownPath(path));
    if (!reason.isEmpty())
        message += QLatin1Char('\n') + reason;
    throw RWParam::ParamFileError(message);
}

void checkBlockIndex(int index, const QString &path)
{
    // Valid indexes run from 0 to BlockCount - 1; anything else fails before a seek is tried.
    if (index < 0 || index >= HerdParams::BlockCount)
        fail(QStringLiteral("ลำดับส่วนของแฟ้มตัวแปร %1 ไม่ถูกต้องครับ"), path);
}

// Writes a whole file of params, replacing any file of that name.
void writeNewFile(const QString &path, const HerdParams &params)
{
    QFile file(path);
    // Truncate drops any longer content, so the file ends up exactly Size bytes long.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("ไม่สามารถสร้างแฟ้มตัวแปร %1 ได้ครับ"), path, file.errorString());
    if (file.write(params.data(), HerdParams::Size) != HerdParams::Size || !file.flush())
        fail(QStringLiteral("บันทึกแฟ้มตัวแปร %1 ไม่ได้ครับ"), path, file.errorString());
    file.close();
}

// Opens the file of `base` with the retry and back-off of every shared file; a missing
// file is first created from the defaults without touching any block in memory.
void openWithRetry(QFile &file, const QString &base, QIODevice::OpenMode mode,
                   const RWParam::RetrySettings &retry)
{
    const QString path = RWParam::paramFilePath(base);
    if (!QFileInfo::exists(path))
        writeNewFile(path, HerdParams::defaults());
    file.setFileName(path);
    // The lambda ignores the attempt number; each try simply opens again in the requested mode.
    if (core::retryWithSettings(retry.timeOutRound, retry.zqTimeOut, core::RetryKind::FileOpen,
                                [&](int) { return file.open(mode); }))
        return;
    fail(QStringLiteral("ไม่สามารถเปิดแฟ้มตัวแปร %1 ได้ อาจมีผู้ใช้อื่นกำลังใช้อยู่ครับ"), path,
         file.errorString());
}

} // namespace

QString decodeWindows874(const char *bytes, int length)
{
    return core::fromWindows874(QByteArrayView(bytes, length));
}

QByteArray encodeWindows874(QStringView text, int maxChars)
{
    // Cut by characters first; a character outside the code page may still take more
    // than one byte, so the bytes are cut again.
    qsizetype end = 0;
    // A surrogate pair counts as one character: with maxChars 3 and a pair in second place, end
    // reaches 4.
    for (int count = 0; count < maxChars && end < text.size(); ++count)
        end += (text[end].isHighSurrogate() && end + 1 < text.size()) ? 2 : 1;
    QByteArray bytes = core::toWindows874(text.first(end));
    bytes.truncate(maxChars);
    return bytes;
}

HerdParams HerdParams::defaults()
{
    // Value-initialised, so every field and reserved byte not set below starts as zero.
    HerdParams p{};
    p.Reserved4 = 14;
    p.GestLen = 114;
    p.GestVar = 4;
    p.NurseLen = 28;
    p.NurseVar = 7;
    p.EstLen = 21;
    p.EstVar = 3;
    p.PdAt = 21;
    p.GEnter = 160;
    p.BredGilt = 200;
    p.BoarOK = 365;
    p.BoarGone = 1095;
    p.PWFY = 23;
    p.WTFS = 5;
    p.Perc7Day = 95.0;
    p.LSY = 2.35;
    p.FR = 85;
    p.PercRS = 7;
    p.WPerLit = 10.0;
    p.NBA = 11.0;
    p.TBorn = 12.0;
    p.P0 = 15;
    p.P1 = 14;
    p.P2 = 13;
    p.P3 = 12;
    p.P4 = 12;
    p.P5 = 11;
    p.P6 = 10;
    p.P7Plus = 13;
    p.VisitInterval = 14;

    p.Reserved1269 = 14;
    p.WeightsInKg = 1;
    p.Reserved1279 = 1;
    p.CurrencyName.setText(u"บาท");
    p.Reserved1302 = 25.0;
    p.Reserved1310 = 0.04;
    for (auto &flag : p.Reserved1318)
        flag = 1;
    p.Reserved1324 = 3;

    BreederSection &b = p.Breeder;
    b.CrateWidth = 65;
    b.CleanDays = 5;
    b.WaitDays = 5;
    b.PracLactLen = 21;
    b.BoarInValue = 20000.0;
    b.BoarOutValue = 2000.0;
    b.BoarPeriod = 3;
    b.SowInValue = 5500.0;
    b.SowOutValue = 1600.0;
    b.SowPeriod = 2;

    GrowthSection &n = p.Nursery;
    n.GamPertz = 0.009;
    n.MatureWt = 250.0;
    n.Inflection = 150.0;
    n.WeightIn = 6.0;
    n.AgeIn = 21.0;
    n.SpacePerPig = 0.35;
    n.WeightOut = 20.0;
    n.AgeOut = 56.0;
    n.Turnover = 10.4;
    n.ADG = 400.0;
    n.FCR = 1.4;
    n.CostOfGain = 28.0;
    n.PercDeath = 3.0;
    n.DaysInBarn = 35.0;
    n.ADFI = 0.5;

    GrowthSection &f = p.Finisher;
    f.GamPertz = 0.009;
    f.MatureWt = 250.0;
    f.Inflection = 150.0;
    f.WeightIn = 20.0;
    f.AgeIn = 56.0;
    f.SpacePerPig = 1.2;
    f.Evap = 1;
    f.WeightOut = 105.0;
    f.AgeOut = 170.0;
    f.Turnover = 3.2;
    f.ADG = 800.0;
    f.FCR = 2.6;
    f.CostOfGain = 21.0;
    f.PercDeath = 3.0;
    f.DaysInBarn = 114.0;
    f.ADFI = 2.2;

    p.Reserved2534 = 14;
    // Six rows are given, so at most six of the vaccine slots are filled and the rest stay
    // cleared.
    p.setVaccineProgramme({
        {QStringLiteral("พิษสุนัขบ้าเชื้อตาย"), true, 4},
        {QStringLiteral("อหิวาต์สุกร"), true, 3},
        {QStringLiteral("มัยโคพลาสม่า"), true, 2},
        {QStringLiteral("ปากเท้าเปื่อย"), false, 1},
        {QStringLiteral("พิษสุนัขบ้าเชื้อเป็น"), false, 2},
        {QStringLiteral("พาร์โวไวรัส"), false, 3},
    });
    return p;
}

bool HerdParams::fromBytes(const QByteArray &bytes)
{
    // An array of any other size leaves the block untouched and returns false.
    if (bytes.size() != Size)
        return false;
    std::memcpy(data(), bytes.constData(), Size);
    return true;
}

void HerdParams::setVaccineProgramme(const QList<VaccineRow> &rows)
{
    // The whole table is cleared first, so slots after the given rows end up empty.
    std::memset(static_cast<void *>(Vaccines), 0, sizeof(Vaccines));
    int used = 0;
    for (const VaccineRow &row : rows) {
        // Rows without a name are skipped and take no slot; rows after the eighth filled slot are
        // dropped.
        if (row.name.isEmpty())
            continue;
        if (used == 8)
            break;
        VaccineEntry &entry = Vaccines[used++];
        entry.VacName.setText(row.name);
        entry.B4Farrow = row.beforeFarrowing ? 1 : 0;
        entry.VacWeek = static_cast<std::int16_t>(row.week);
    }
}

HerdParams &programHerdParams()
{
    // A function-local static gives one zeroed block for the whole program until something reads
    // into it.
    static HerdParams block{};
    return block;
}

namespace RWParam {

RetrySettings RetrySettings::program()
{
    const core::GlobalContext &context = core::globalContext();
    return {context.TimeOutRound, context.zqTimeOut};
}

QString paramFilePath(const QString &base)
{
    // If no file has exactly this name, the folder is searched without regard to case, so a file
    // named in lower case is still found on a case-sensitive file system; with no match, the
    // original path is returned and used for creation.
    const QString path = base + QStringLiteral(".PAM");
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return path;
}

struct ParamFile::Private {
    RetrySettings retry;
    QFile file;
};

ParamFile::ParamFile(RetrySettings retry) : d(std::make_unique<Private>())
{
    d->retry = retry;
}

ParamFile::~ParamFile() = default;

void ParamFile::OpenParamFile(const QString &base)
{
    // Any file already open is closed first, so one ParamFile holds one file at a time.
    CloseParamFile();
    openWithRetry(d->file, base, QIODevice::ReadWrite, d->retry);
}

void ParamFile::ReadParamBlock(HerdParams &params, int index)
{
    const QString path = d->file.fileName();
    checkBlockIndex(index, path);
    char block[HerdParams::BlockSize];
    // The block's offset is its index times BlockSize, so index 2 starts at 2 * BlockSize; a short
    // read means the file is incomplete.
    if (!d->file.isOpen() || !d->file.seek(qint64(index) * HerdParams::BlockSize) ||
        d->file.read(block, HerdParams::BlockSize) != HerdParams::BlockSize)
        fail(QStringLiteral("อ่านแฟ้มตัวแปร %1 ไม่ได้ แฟ้มไม่ครบหรือเสียหายครับ"), path);
    // Only this block's bytes in params change; the other blocks keep what they held.
    std::memcpy(params.data() + index * HerdParams::BlockSize, block, HerdParams::BlockSize);
}

void ParamFile::WriteParamBlock(const HerdParams &params, int index)
{
    const QString path = d->file.fileName();
    checkBlockIndex(index, path);
    // An offset equal to the file size is allowed, so a block may extend a file that ends exactly
    // where it begins.
    const qint64 offset = qint64(index) * HerdParams::BlockSize;
    // A block past the end of a short file would leave a hole of zeros before it.
    if (!d->file.isOpen() || d->file.size() < offset || !d->file.seek(offset) ||
        d->file.write(params.data() + offset, HerdParams::BlockSize) != HerdParams::BlockSize ||
        !d->file.flush())
        fail(QStringLiteral("บันทึกแฟ้มตัวแปร %1 ไม่ได้ครับ"), path, d->file.errorString());
}

void ParamFile::CloseParamFile()
{
    if (d->file.isOpen())
        d->file.close();
}

bool ParamFile::isOpen() const
{
    return d->file.isOpen();
}

void ReadHerdParams(const QString &base, HerdParams &params, RetrySettings retry)
{
    QFile file;
    openWithRetry(file, base, QIODevice::ReadOnly, retry);
    // At most Size bytes are read: a shorter file fails, and bytes past Size are ignored.
    const QByteArray bytes = file.read(HerdParams::Size);
    if (bytes.size() != HerdParams::Size)
        fail(QStringLiteral("อ่านแฟ้มตัวแปร %1 ไม่ได้ แฟ้มไม่ครบหรือเสียหายครับ"), file.fileName());
    // The size was checked just above, so fromBytes cannot refuse here.
    params.fromBytes(bytes);
}

void WriteHerdParams(const QString &base, const HerdParams &params, RetrySettings retry)
{
    QFile file;
    openWithRetry(file, base, QIODevice::ReadWrite, retry);
    // One write of the whole block, so that a reader on another workstation meets either
    // the old or the new parameters as far as the file system allows.
    if (file.write(params.data(), HerdParams::Size) != HerdParams::Size || !file.flush())
        fail(QStringLiteral("บันทึกแฟ้มตัวแปร %1 ไม่ได้ครับ"), file.fileName(), file.errorString());
}

void CreateDefaultParams(const QString &base, HerdParams &params)
{
    const HerdParams defaults = HerdParams::defaults();
    writeNewFile(paramFilePath(base), defaults);
    // params is replaced only after the write has succeeded, because writeNewFile throws on
    // failure.
    params = defaults;
}

} // namespace RWParam

} // namespace farmdata
