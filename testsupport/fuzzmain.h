#pragma once

// The one entry of every fuzz target (libFuzzer under AddressSanitizer and UBSan). A target
// defines its starting inputs and its run of one input:
//   QList<QByteArray> FuzzSeeds();
//   int FuzzOne(const std::uint8_t *data, std::size_t size);
// and includes this header after them. The seeds are written as "seed0", "seed1", ... into
// the corpus folder the fuzzer was given (its first argument that is not an option).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i) {
        if ((*argv)[i][0] == '-')
            continue;
        const QString folder = QString::fromLocal8Bit((*argv)[i]);
        QDir().mkpath(folder);
        int n = 0;
        for (const QByteArray &seed : FuzzSeeds()) {
            QFile file(QDir(folder).filePath(QStringLiteral("seed%1").arg(n++)));
            if (file.open(QIODevice::WriteOnly))
                file.write(seed);
        }
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzOne(data, size);
}
