#include <QApplication>

#include "protocol/messageids.h"
#include "remote/qtadminplatform.h"
#include "remote/remotefonts.h"
#include "remote/tfrm_admin.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installRemoteFontSubstitutions();

    QtAdminPlatform platform;
    Tfrm_admin window(platform, RemotePort);
    window.show();
    return app.exec();
}
