#include <QApplication>
#include <QFont>
#include <QLabel>

// The second reference: a plain window that shows one line of text, Chinese
// and Latin, in the CJK face the board draws with and at a size like its
// names. Any program that draws text pays for the font system (fontconfig,
// Qt's font database, the face's glyphs) before its first frame; the empty
// window pays none of it, this one all of it.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("羽毛球比赛 Badminton 21:19"));
    window.setWindowTitle(QStringLiteral("Text window"));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(72);
    window.setFont(font);
    window.show();
    return app.exec();
}
