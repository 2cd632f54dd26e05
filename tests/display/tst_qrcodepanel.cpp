// The phone remote's address on the board: a QR code a camera can find, and
// the address beneath it large enough to read and type from the stands.
#include <QImage>
#include <QtTest>

#include "scoreboard/display/qrcodepanel.h"

namespace {

bool rowHasDark(const QImage& image, int y)
{
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128)
            return true;
    }
    return false;
}

} // namespace

class TestQrCodePanel : public QObject {
    Q_OBJECT

private slots:
    void addressLargeBelowTheCodesQuietZone_data();
    void addressLargeBelowTheCodesQuietZone();
};

void TestQrCodePanel::addressLargeBelowTheCodesQuietZone_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("caption");
    QTest::newRow("short") << "http://10.0.0.5:8080/"
                           << "10.0.0.5:8080";
    QTest::newRow("longest IPv4") << "http://192.168.100.123:8080/"
                                  << "192.168.100.123:8080";
}

void TestQrCodePanel::addressLargeBelowTheCodesQuietZone()
{
    QFETCH(QString, address);
    QFETCH(QString, caption);
    // The size the window gives the panel on a 1366×768 board.
    QrCodePanel panel;
    panel.resize(460, 516);
    QVERIFY(panel.showText(address));
    QCOMPARE(panel.text(), address);
    QCOMPARE(panel.caption(), caption);
    QImage image(panel.size(), QImage::Format_RGB32);
    panel.render(&image);

    // The caption: the dark rows at the bottom, then white up to the code.
    int y = image.height() - 1;
    while (y >= 0 && !rowHasDark(image, y))
        --y;
    const int captionBottom = y;
    while (y >= 0 && rowHasDark(image, y))
        --y;
    const int captionTop = y + 1;
    while (y >= 0 && !rowHasDark(image, y))
        --y;
    const int codeBottom = y;
    QVERIFY(codeBottom > 0);
    // Digits this tall read from a few metres on a board of this size.
    QVERIFY2(captionBottom - captionTop + 1 >= 28, qPrintable(QString::number(captionBottom - captionTop + 1)));
    // Nothing of the caption runs off the panel's sides.
    for (int row = captionTop; row <= captionBottom; ++row) {
        QCOMPARE(qGray(image.pixel(0, row)), 255);
        QCOMPARE(qGray(image.pixel(image.width() - 1, row)), 255);
    }

    // A module's size from the top-left finder pattern, seven modules wide.
    int top = 0;
    while (!rowHasDark(image, top))
        ++top;
    int left = 0;
    while (qGray(image.pixel(left, top)) >= 128)
        ++left;
    int right = left;
    while (qGray(image.pixel(right, top)) < 128)
        ++right;
    const int module = (right - left) / 7;
    QVERIFY(module >= 8);
    // The code keeps its four white modules below it, as a camera needs.
    QVERIFY2(captionTop - codeBottom - 1 >= 4 * module,
        qPrintable(QStringLiteral("gap %1, module %2").arg(captionTop - codeBottom - 1).arg(module)));
}

QTEST_MAIN(TestQrCodePanel)
#include "tst_qrcodepanel.moc"
