#pragma once

#include <QObject>
#include <QPointer>

class QTabWidget;

// The click mark of the tool page control: on the release of any mouse
// button over its tab bar, the current page's integer property "Tag" becomes
// 1, the page's enter handler runs (a page of ToolDock), then "Tag" is 0
// again. A tool that must act only on a user's click of its tab reads "Tag"
// in its enter handler; entering by keyboard or from code sees 0. The press
// before the release has made the tab current already, as a click does.
// A device-tool manager installs one for its life; window thread only.
class ToolTabClickMark : public QObject {
    Q_OBJECT
public:
    explicit ToolTabClickMark(QTabWidget *pageControl);
    ~ToolTabClickMark() override;

    // The mark on the current page, as a release does.
    void markClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QTabWidget> m_pageControl;
};
