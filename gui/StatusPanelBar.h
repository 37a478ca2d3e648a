#pragma once

#include <QColor>
#include <QStatusBar>
#include <QString>

#include <vector>

// A status bar of fixed panels, each with a width and a text, addressed by
// index. One panel may be a lamp: its rectangle is filled with the lamp
// colour and its text drawn centred on it. A click anywhere on the bar
// signals the panel under the mouse (-1 right of the last one).
//
// The main window's bar has eleven panels of widths 200, 500, 83, 55, 55,
// 20, 20, 20, 20, 20, 50 with the communication lamp in panel 3 (see
// mainWindowPanelWidths); the packages write their texts by index.
namespace gui {

class StatusPanelBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanelBar(std::vector<int> widths, QWidget *parent = nullptr);

    static std::vector<int> mainWindowPanelWidths() { return {200, 500, 83, 55, 55, 20, 20, 20, 20, 20, 50}; }
    static constexpr int mainWindowLampPanel = 3;

    int panelCount() const { return static_cast<int>(m_panels.size()); }
    // Out-of-range indices read as 0 / "" and are ignored when written.
    int panelWidth(int index) const;
    void setPanelWidth(int index, int width);
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    // The panel's rectangle in the bar, from the sum of the widths before it.
    QRect panelRect(int index) const;
    // The index of the panel at x, -1 when none.
    int panelAt(int x) const;

    // The lamp panel (-1: none) and its colour.
    void setLampPanel(int index);
    int lampPanel() const { return m_lampPanel; }
    void setLampColor(const QColor &color);
    QColor lampColor() const { return m_lampColor; }
    // The lamp's filled rectangle: 3 pixels inside the panel's left edge,
    // 5 narrower than the panel, from y 3 to 18 of a bar of normal height.
    QRect lampRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void panelClicked(int panel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Panel {
        int width;
        QString text;
    };
    std::vector<Panel> m_panels;
    int m_lampPanel = -1;
    QColor m_lampColor;
};

} // namespace gui
