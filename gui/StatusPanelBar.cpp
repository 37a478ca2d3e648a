#include "StatusPanelBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace gui {

namespace {
// A panel's text starts 4 pixels in and ends 2 before its edge.
constexpr int textLeft = 4, textMargins = 6;
} // namespace

StatusPanelBar::StatusPanelBar(std::vector<int> widths, QWidget *parent) : QStatusBar(parent)
{
    for (const int width : widths)
        m_panels.push_back({width, QString()});
    setSizeGripEnabled(false);
    setCursor(Qt::PointingHandCursor);
}

// A text longer than its panel's width widens the panel: a language's words
// stay whole; the lamp keeps its size.
int StatusPanelBar::panelWidth(int index) const
{
    if (index < 0 || index >= panelCount())
        return 0;
    const Panel &panel = m_panels[static_cast<std::size_t>(index)];
    if (index == m_lampPanel || panel.text.isEmpty())
        return panel.width;
    return std::max(panel.width, fontMetrics().horizontalAdvance(panel.text) + textMargins);
}

void StatusPanelBar::setPanelWidth(int index, int width)
{
    if (index < 0 || index >= panelCount())
        return;
    m_panels[static_cast<std::size_t>(index)].width = std::max(0, width);
    update();
}

QString StatusPanelBar::panelText(int index) const
{
    return index >= 0 && index < panelCount() ? m_panels[static_cast<std::size_t>(index)].text : QString();
}

void StatusPanelBar::setPanelText(int index, const QString &text)
{
    if (index < 0 || index >= panelCount())
        return;
    m_panels[static_cast<std::size_t>(index)].text = text;
    // A wider panel moves the ones after it.
    update();
}

QRect StatusPanelBar::panelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index && i < panelCount(); ++i)
        left += panelWidth(i);
    return QRect(left, 0, panelWidth(index), height());
}

int StatusPanelBar::panelAt(int x) const
{
    int left = 0;
    for (int i = 0; i < panelCount(); ++i) {
        const int width = panelWidth(i);
        if (x >= left && x < left + width)
            return i;
        left += width;
    }
    return -1;
}

void StatusPanelBar::setLampPanel(int index)
{
    m_lampPanel = index;
    update();
}

void StatusPanelBar::setLampColor(const QColor &color)
{
    if (color == m_lampColor)
        return;
    m_lampColor = color;
    update(panelRect(m_lampPanel));
}

QRect StatusPanelBar::lampRect() const
{
    const QRect panel = panelRect(m_lampPanel);
    const int bottom = std::max(4, std::min(18, height() - 3));
    return QRect(QPoint(panel.left() + 3, 3), QPoint(panel.left() + panel.width() - 5, bottom));
}

QSize StatusPanelBar::sizeHint() const
{
    int width = 0;
    for (const Panel &panel : m_panels)
        width += panel.width;
    return QSize(width, std::max(22, fontMetrics().height() + 8));
}

QSize StatusPanelBar::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void StatusPanelBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < panelCount(); ++i) {
        const QRect panel = panelRect(i);
        if (i == m_lampPanel) {
            const QRect lamp = lampRect();
            painter.fillRect(lamp, m_lampColor.isValid() ? m_lampColor : palette().button().color());
            // Centred when the text fits, else from the left edge.
            const QString &text = m_panels[static_cast<std::size_t>(i)].text;
            const int textWidth = fontMetrics().horizontalAdvance(text);
            const int x =
                lamp.width() >= textWidth ? lamp.left() + (lamp.width() - textWidth) / 2 : lamp.left();
            painter.setPen(palette().windowText().color());
            painter.drawText(QRect(x, lamp.top(), lamp.right() - x + 1, lamp.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            painter.setPen(palette().windowText().color());
            painter.drawText(panel.adjusted(textLeft, 0, textLeft - textMargins, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             m_panels[static_cast<std::size_t>(i)].text);
        }
        painter.setPen(palette().mid().color());
        painter.drawLine(panel.right(), panel.top() + 2, panel.right(), panel.bottom() - 2);
    }
}

void StatusPanelBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit panelClicked(panelAt(event->position().toPoint().x()));
    QStatusBar::mouseReleaseEvent(event);
}

} // namespace gui
