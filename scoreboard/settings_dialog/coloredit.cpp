#include "scoreboard/settings_dialog/coloredit.h"

#include "scoreboard/display/storedcolor.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

struct NamedColor {
    qint32 stored;
    const char* name;
};

constexpr qint32 systemColor(quint32 index)
{
    return qint32(0xFF000000u | index);
}

// The sixteen colours every Windows palette knows, and the four it added,
// sky blue among them.
const NamedColor StandardColors[] = {
    {0x000000, "黑色"},
    {0x000080, "栗色"},
    {0x008000, "绿色"},
    {0x008080, "橄榄色"},
    {0x800000, "藏青色"},
    {0x800080, "紫色"},
    {0x808000, "蓝绿色"},
    {0x808080, "灰色"},
    {0xC0C0C0, "银色"},
    {0x0000FF, "红色"},
    {0x00FF00, "亮绿色"},
    {0x00FFFF, "黄色"},
    {0xFF0000, "蓝色"},
    {0xFF00FF, "紫红色"},
    {0xFFFF00, "青色"},
    {0xFFFFFF, "白色"},
    {0xC0DCC0, "淡绿色"},
    {0xF0CAA6, "天蓝色"},
    {0xF0FBFF, "奶油色"},
    {0xA4A0A0, "中灰色"},
};

// Desktop colours by their Windows number; 25 has never had a colour.
const NamedColor SystemColors[] = {
    {systemColor(0), "滚动条"},
    {systemColor(1), "桌面"},
    {systemColor(2), "活动标题栏"},
    {systemColor(3), "非活动标题栏"},
    {systemColor(4), "菜单"},
    {systemColor(5), "窗口"},
    {systemColor(6), "窗口边框"},
    {systemColor(7), "菜单文字"},
    {systemColor(8), "窗口文字"},
    {systemColor(9), "标题栏文字"},
    {systemColor(10), "活动边框"},
    {systemColor(11), "非活动边框"},
    {systemColor(12), "应用程序工作区"},
    {systemColor(13), "选定项"},
    {systemColor(14), "选定项文字"},
    {systemColor(15), "按钮表面"},
    {systemColor(16), "按钮阴影"},
    {systemColor(17), "灰色文字"},
    {systemColor(18), "按钮文字"},
    {systemColor(19), "非活动标题栏文字"},
    {systemColor(20), "按钮高光"},
    {systemColor(21), "三维深阴影"},
    {systemColor(22), "三维亮面"},
    {systemColor(23), "提示文字"},
    {systemColor(24), "提示背景"},
    // Windows calls it "hot-light"; organisers know it as the accent colour.
    {systemColor(26), "强调色"},
    {systemColor(27), "活动标题栏渐变"},
    {systemColor(28), "非活动标题栏渐变"},
    {systemColor(29), "菜单高亮"},
    {systemColor(30), "菜单栏"},
};

// Narrow enough that a three-character name still fits an 80 pixel face.
constexpr QSize SwatchSize(12, 10);

const char* nameIn(const NamedColor* begin, const NamedColor* end, qint32 stored)
{
    for (const NamedColor* entry = begin; entry != end; ++entry) {
        if (entry->stored == stored)
            return entry->name;
    }
    return nullptr;
}

bool isSystemColor(qint32 stored)
{
    return (quint32(stored) & 0xFF000000u) == 0xFF000000u;
}

QIcon swatch(qint32 stored)
{
    QPixmap pixmap(SwatchSize);
    pixmap.fill(colorFromStored(stored));
    {
        QPainter painter(&pixmap);
        painter.setPen(QColor(Qt::darkGray));
        painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    }
    return QIcon(pixmap);
}

} // namespace

ColorEdit::ColorEdit(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    buildMenu();
    markCurrent();
}

qint32 ColorEdit::storedColor() const
{
    return m_stored;
}

void ColorEdit::setStoredColor(qint32 value)
{
    if (value == m_stored)
        return;
    m_stored = value;
    markCurrent();
    emit storedColorChanged(value);
}

QString ColorEdit::colorName() const
{
    if (const char* name = nameIn(std::begin(StandardColors), std::end(StandardColors), m_stored))
        return QString::fromUtf8(name);
    if (const char* name = nameIn(std::begin(SystemColors), std::end(SystemColors), m_stored))
        return QString::fromUtf8(name);
    if (isSystemColor(m_stored))
        return QStringLiteral("系统颜色%1").arg(quint32(m_stored) & 0xFFu);
    return QStringLiteral("自定义");
}

void ColorEdit::setCustomColorChooser(CustomColorChooser chooser)
{
    m_chooser = std::move(chooser);
}

QSize ColorEdit::sizeHint() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    const QSize content(SwatchSize.width() + 4 + fontMetrics().horizontalAdvance(colorName()),
        qMax(SwatchSize.height(), fontMetrics().height()));
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
}

QSize ColorEdit::minimumSizeHint() const
{
    return sizeHint();
}

void ColorEdit::showPopup()
{
    m_menu->setMinimumWidth(width());
    m_menu->popup(mapToGlobal(QPoint(0, height())));
    update();
}

void ColorEdit::chooseCustomColor()
{
    const QColor current = colorFromStored(m_stored);
    std::optional<QColor> chosen;
    if (m_chooser) {
        chosen = m_chooser(this, current);
    } else {
        const QColor picked = QColorDialog::getColor(current, this, QStringLiteral("自定义颜色"));
        if (picked.isValid())
            chosen = picked;
    }
    if (chosen && chosen->isValid())
        setStoredColor(storedFromColor(*chosen));
}

void ColorEdit::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.frame = true;
    option.iconSize = SwatchSize;
    option.currentIcon = swatch(m_stored);
    if (m_menu->isVisible())
        option.state |= QStyle::State_On;
    // The style clips a long name at the arrow; an ellipsis tells the
    // operator there is more (the tooltip has it whole).
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int room = field.width() - SwatchSize.width() - 6;
    option.currentText = fontMetrics().elidedText(colorName(), Qt::ElideRight, room);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ColorEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    showPopup();
}

void ColorEdit::keyPressEvent(QKeyEvent* event)
{
    const bool altArrow
        = (event->modifiers() & Qt::AltModifier) && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up);
    if (altArrow || event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space) {
        showPopup();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ColorEdit::buildMenu()
{
    m_menu = new QMenu(this);
    // The click on the face that closes the menu must not open it again.
    m_menu->setAttribute(Qt::WA_NoMouseReplay);
    m_choices = new QActionGroup(this);
    m_choices->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const NamedColor& entry : StandardColors)
        addColorAction(m_menu, entry.stored, QString::fromUtf8(entry.name));
    m_menu->addSeparator();
    QAction* custom = m_menu->addAction(QStringLiteral("自定义颜色…"));
    custom->setObjectName(QStringLiteral("customColor"));
    connect(custom, &QAction::triggered, this, &ColorEdit::chooseCustomColor);
    QMenu* system = m_menu->addMenu(QStringLiteral("系统颜色"));
    for (const NamedColor& entry : SystemColors)
        addColorAction(system, entry.stored, QString::fromUtf8(entry.name));
    connect(m_menu, &QMenu::aboutToHide, this, qOverload<>(&QWidget::update));
}

void ColorEdit::addColorAction(QMenu* menu, qint32 value, const QString& name)
{
    QAction* action = menu->addAction(swatch(value), name);
    action->setCheckable(true);
    action->setData(value);
    m_choices->addAction(action);
    // Picking the colour already shown unchecks it in an optional group;
    // the mark must follow the value, not the click.
    connect(action, &QAction::triggered, this, [this, value] {
        setStoredColor(value);
        markCurrent();
    });
}

void ColorEdit::markCurrent()
{
    QAction* current = nullptr;
    for (QAction* action : m_choices->actions()) {
        if (action->data().toInt() == m_stored)
            current = action;
    }
    if (current)
        current->setChecked(true);
    else if (QAction* checked = m_choices->checkedAction())
        checked->setChecked(false);
    setToolTip(colorName());
    updateGeometry();
    update();
}
