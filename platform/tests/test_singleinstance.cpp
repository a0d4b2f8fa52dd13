/*
 * Tests the single-instance guard across processes. The child routine instance_copy plays a
 * program copy in its own process. Each test pairs it with guards in the test process to check
 * which copy comes first, that a later copy brings the first forward, that a killed copy frees the
 * name, and that different names run side by side.
 */
#include "platform/forms/singleinstance.h"

#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

using platform::SingleInstance;
using testsupport::ChildProcess;

namespace {

// A name no other test run uses at the same time.
QString uniqueName(const char *what)
{
    // The process id keeps the names of parallel test runs apart, and the suffix keeps each test's
    // guard apart within one run.
    return QStringLiteral("Tellorn test %1 %2")
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromLatin1(what));
}

} // namespace

// A copy of a program: prints "first" or "second". A first copy keeps answering later
// copies until the parent sends a line.
TELLORN_CHILD(instance_copy)
{
    SingleInstance guard(args.value(0));
    if (!guard.CheckPreviousInstance()) {
        testsupport::tellParent(QStringLiteral("second"));
        return 0;
    }
    testsupport::tellParent(QStringLiteral("first"));
    QEventLoop loop;
    // The wait for the parent's line runs on its own thread so the event loop stays free to answer
    // later copies; the quit is queued to the loop's thread.
    std::thread reader([&loop] {
        testsupport::readFromParent();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    reader.join();
    return 0;
}

TEST(SingleInstance, LaterCopyBringsTheFirstForwardAndEnds)
{
    const QString name = uniqueName("forward");
    SingleInstance first(name);
    ASSERT_TRUE(first.CheckPreviousInstance());
    QWidget window;
    window.showMinimized();
    first.setWindow(&window);
    QSignalSpy requests(&first, &SingleInstance::activationRequested);

    ChildProcess later(QStringLiteral("instance_copy"), {name});
    // requests.wait spins this process's event loop, which the first copy needs in order to accept
    // the child's connection and answer it; without it the child's request goes unanswered.
    ASSERT_TRUE(requests.wait(30000));
    EXPECT_EQ(later.readLine(), QStringLiteral("second"));
    EXPECT_EQ(later.waitForExit(), 0);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(SingleInstance, CopyInThisProcessEndsWhenAnotherProcessRuns)
{
    const QString name = uniqueName("other");
    ChildProcess running(QStringLiteral("instance_copy"), {name});
    ASSERT_EQ(running.readLine(), QStringLiteral("first"));

    SingleInstance later(name);
    EXPECT_FALSE(later.CheckPreviousInstance());
    EXPECT_FALSE(later.isFirst());

    running.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(running.waitForExit(), 0);
    // Once the running copy has ended, the next copy is the first again.
    SingleInstance next(name);
    EXPECT_TRUE(next.CheckPreviousInstance());
}

TEST(SingleInstance, CopyThatDiedDoesNotKeepTheNextOut)
{
    const QString name = uniqueName("died");
    ChildProcess running(QStringLiteral("instance_copy"), {name});
    ASSERT_EQ(running.readLine(), QStringLiteral("first"));
    // Killing leaves the lock file and the socket behind; errorFlags 0 below shows the next copy
    // still got both.
    running.kill();

    SingleInstance next(name);
    EXPECT_TRUE(next.CheckPreviousInstance());
    EXPECT_EQ(next.errorFlags(), 0);
}

TEST(SingleInstance, TwoCopiesStartedTogetherLeaveExactlyOneRunning)
{
    const QString name = uniqueName("race");
    ChildProcess a(QStringLiteral("instance_copy"), {name});
    ChildProcess b(QStringLiteral("instance_copy"), {name});
    const QString first = a.readLine();
    const QString second = b.readLine();
    QStringList answers{first, second};
    answers.sort();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // Either child may win; only the one that printed "first" waits for a line, and the other has
    // already ended.
    ChildProcess &winner = first == QStringLiteral("first") ? a : b;
    winner.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(a.waitForExit(), 0);
    EXPECT_EQ(b.waitForExit(), 0);
}

TEST(SingleInstance, GuardIsReleasedWithItsObjectAndNamesAreSeparate)
{
    const QString name = uniqueName("release");
    {
        SingleInstance pendrix(name);
        ASSERT_TRUE(pendrix.CheckPreviousInstance());
        // Another program's name is another guard: both run side by side.
        SingleInstance report(name + QStringLiteral(" report"));
        EXPECT_TRUE(report.CheckPreviousInstance());
    }
    // Leaving the block destroyed both guards and their lock files, so the same name is free again
    // at once.
    SingleInstance again(name);
    EXPECT_TRUE(again.CheckPreviousInstance());
}
