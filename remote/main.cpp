#include <QApplication>

#include "os/descriptorlimit.h"
#include "protocol/messageids.h"
#include "remote/qtremoteplatform.h"
#include "remote/remotewindow.h"
#include "ui/fonts.h"
#include "ui/qttranslations.h"

int main(int argc, char* argv[])
{
    raiseDescriptorLimit();
    QApplication app(argc, argv);
    installFontSubstitutions();
    installQtChineseTranslations(app);

    QtRemotePlatform platform;
    RemoteWindow window(platform, RemotePort);
    window.show();
    return app.exec();
}
