// Test main: one QApplication for the whole run (widget tests run offscreen, on a virtual
// screen of the smallest size the system supports) with core's form services installed as
// in a program, then either a registered child routine ("--child <name> ...") or the
// GoogleTest suite.
#include "core/forms/formservices.h"
#include "testsupport/screenwalk.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The offscreen platform's screen: SmallestScreen, or TELLORN_TEST_SCREEN ("1366x768")
// for a child that plays a larger one. The file must outlive the platform's start only.
std::unique_ptr<QTemporaryFile> configureOffscreenScreen()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return nullptr; // a platform of the caller's choosing
    QSize size = testsupport::SmallestScreen;
    const QList<QByteArray> asked = qgetenv("TELLORN_TEST_SCREEN").split('x');
    if (asked.size() == 2 && asked[0].toInt() > 0 && asked[1].toInt() > 0)
        size = QSize(asked[0].toInt(), asked[1].toInt());
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open())
        return nullptr;
    file->write(QStringLiteral("{\"screens\": [{\"name\": \"Tellorn\", \"x\": 0, \"y\": 0, "
                               "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                               "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                    .arg(size.width())
                    .arg(size.height())
                    .toUtf8());
    file->flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file->fileName()));
    return file;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto screenFile = configureOffscreenScreen();
    QApplication app(argc, argv);
    // Children started by tests choose their platform afresh.
    if (screenFile)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    core::installFormServices();
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        QStringList args;
        for (int i = 3; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return testsupport::runChild(QString::fromLocal8Bit(argv[2]), args);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
