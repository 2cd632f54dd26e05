#pragma once

#include <QString>
#include <QWidget>

#include <vector>

// A QR code with its address beneath, white on the board so a phone's camera
// finds it from a few metres, and the address large enough to be typed from
// the stands by a phone whose camera reads no codes. It shows what it is
// given; when and where to show it is the window's business.
class QrCodePanel : public QWidget {
    Q_OBJECT

public:
    explicit QrCodePanel(QWidget* parent = nullptr);

    // Encodes the text; false, and nothing shown, when it does not fit a QR code.
    bool showText(const QString& text);
    QString text() const { return m_text; }
    // The text as written under the code: a web address without its
    // "http://" and closing slash, which a phone's browser adds by itself,
    // so that the rest can be drawn the larger.
    QString caption() const;
    // The caption's pixel size in a panel of that size: as large as the
    // panel's width allows, up to a ninth of its height.
    static int captionPixelSize(const QString& caption, const QSize& panel);
    // Modules per side of the code shown; 0 when none.
    int modules() const { return m_size; }
    bool isDark(int x, int y) const { return m_dark[std::size_t(y * m_size + x)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_size = 0;
    std::vector<bool> m_dark;
};
