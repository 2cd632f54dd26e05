#pragma once

#include <QColor>
#include <QWidget>

// One side's half of the court, as the hall sees it from the main stand: the
// net on the edge towards the board's centre line, the far sideline at the
// top. A player facing the net from the left end has the right service
// court on the near (lower) side; from the right end, on the far (upper)
// side. The court the rally starts from (the server's) or is served to (the
// receiver's) is lit, and each court carries 右 or 左, so the sketch reads
// either way.
class ServiceCourts : public QWidget {
    Q_OBJECT

public:
    enum class End { Left, Right };
    enum class Role { None, Serving, Receiving };

    explicit ServiceCourts(End end, QWidget* parent = nullptr);

    // The court in play for this side: the right one or the left one.
    void showCourt(Role role, bool rightCourt);
    Role role() const { return m_role; }
    bool rightCourtLit() const { return m_rightCourt; }

    void setTones(const QColor& bright, const QColor& dark);
    void setLineColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    End m_end;
    Role m_role = Role::None;
    bool m_rightCourt = true;
    QColor m_bright;
    QColor m_dark;
    QColor m_lines = Qt::white;
};
