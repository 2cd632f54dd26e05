#include <QApplication>
#include <QWidget>

// The reference: the least a Qt Widgets program does to put a window on the
// screen, started the same way as the board and watched for the same signal.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain window"));
    window.show();
    return app.exec();
}
