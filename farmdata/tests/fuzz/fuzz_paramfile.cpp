// Fuzz target of the herd parameter files ".PAM" (libFuzzer, under AddressSanitizer and
// UBSan): any bytes as the file, read as a farm's parameters are read, every text decoded,
// written back and read again. A file of the wrong size must be refused with the Thai
// message; a good one must come back byte for byte.

#include "core/retry.cpp"
#include "db/retry.cpp"
#include "core/codec.cpp"
#include "farmdata/herdparams.cpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

QString base()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("KTParam"));
}

qint64 textSizes(const farmdata::HerdParams &p)
{
    qint64 n = p.FullFarmName.text().size() + p.ManagerName.text().size() +
               p.FarmPhoneNo.text().size() + p.Add1.text().size() + p.Add2.text().size() +
               p.Add3.text().size() + p.VetName.text().size() + p.VetPhoneNo.text().size() +
               p.CurrencyName.text().size() + p.Nursery.EquationUnit.text().size() +
               p.Finisher.EquationUnit.text().size();
    for (const farmdata::VaccineEntry &v : p.Vaccines)
        n += v.VacName.text().size();
    return n;
}

} // namespace

QList<QByteArray> FuzzSeeds()
{
    farmdata::HerdParams p = farmdata::HerdParams::defaults();
    p.FullFarmName.setText(QStringLiteral("ฟาร์มทดลอง"));
    p.Nursery.EquationUnit.setText(QStringLiteral("อนุบาล1"));
    p.Vaccines[7].VacName.length = 250; // a damaged length byte
    return {p.toBytes()};
}

// The program's retry settings are not used: the reads below give their own.
core::GlobalContext &core::globalContext()
{
    __builtin_trap();
}

int FuzzOne(const std::uint8_t *data, std::size_t size)
{
    const QString path = base() + QStringLiteral(".PAM");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const farmdata::RWParam::RetrySettings once{0, 0};
    farmdata::HerdParams params{};
    try {
        farmdata::RWParam::ReadHerdParams(base(), params, once);
    } catch (const farmdata::RWParam::ParamFileError &error) {
        if (size >= std::size_t(farmdata::HerdParams::Size) || error.message().isEmpty())
            __builtin_trap(); // only a short file is refused
        return 0;
    }
    const qint64 texts = textSizes(params);
    const QByteArray read = params.toBytes();
    QFile::remove(path);
    farmdata::RWParam::WriteHerdParams(base(), params, once);
    farmdata::HerdParams again{};
    farmdata::RWParam::ReadHerdParams(base(), again, once);
    if (again.toBytes() != read)
        __builtin_trap(); // a file read and written again keeps every byte
    return texts == -1 ? 1 : 0;
}

#include "testsupport/fuzzmain.h"
