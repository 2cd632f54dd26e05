#include <QApplication>

#include "os/descriptorlimit.h"
#include "scoreboard/shell/qtplatform.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "ui/fonts.h"
#include "ui/qttranslations.h"

int main(int argc, char* argv[])
{
    // Before any socket: the board serves remotes and web pages.
    raiseDescriptorLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Shuttlemark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Shuttlemark"));
    installFontSubstitutions();
    installQtChineseTranslations(app);

    QtPlatform platform;
    ScoreboardWindow window(platform);
    window.setWindowTitle(QStringLiteral("Shuttlemark"));
    window.show();
    return app.exec();
}
