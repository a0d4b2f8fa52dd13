// Test main: one QApplication for the whole run (widget tests run offscreen) with core's
// form services installed as in a program, then either a registered child routine
// ("--child <name> ...") or the GoogleTest suite.
#include "core/forms/formservices.h"
#include "testsupport/testsupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
