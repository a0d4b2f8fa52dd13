// Start-up of tallvane.
#include "core/product.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(core::productCaption());
    QMainWindow window;
    window.setWindowTitle(core::productCaption());
    window.show();
    return app.exec();
}
