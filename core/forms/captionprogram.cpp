/*
 * Starts a caption-only program. When the single-instance guard finds a copy already running, it
 * returns exit code 0. Otherwise it runs the event loop with a window titled by the product
 * caption.
 */
#include "core/forms/captionprogram.h"

#include "core/product.h"
#include "core/forms/programmain.h"
#include "platform/forms/singleinstance.h"

#include <QMainWindow>

namespace core {

int CaptionProgramMain(int argc, char **argv, const QString &instanceName)
{
    TApplication app(argc, argv);
    platform::SingleInstance guard(instanceName);
    if (!guard.CheckPreviousInstance())
        return 0;
    QApplication::setApplicationDisplayName(productCaption());
    QMainWindow window;
    window.setWindowTitle(productCaption());
    guard.setWindow(&window);
    window.show();
    return app.exec();
}

} // namespace core
