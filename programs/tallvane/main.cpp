// Start-up of tallvane: one copy per session, under the product caption.
#include "core/product.h"
#include "core/programmain.h"
#include "platform/singleinstance.h"

#include <QMainWindow>

int main(int argc, char **argv)
{
    core::TApplication app(argc, argv);
    platform::SingleInstance guard(platform::InstanceName::Tallvane);
    if (!guard.CheckPreviousInstance())
        return 0;
    QApplication::setApplicationDisplayName(core::productCaption());
    QMainWindow window;
    window.setWindowTitle(core::productCaption());
    guard.setWindow(&window);
    window.show();
    return app.exec();
}
