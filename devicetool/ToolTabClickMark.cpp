#include "ToolTabClickMark.h"

#include "ToolDock.h"

#include <QEvent>
#include <QMetaObject>
#include <QTabBar>
#include <QTabWidget>

ToolTabClickMark::ToolTabClickMark(QTabWidget *pageControl) : m_pageControl(pageControl)
{
    if (m_pageControl)
        m_pageControl->tabBar()->installEventFilter(this);
}

ToolTabClickMark::~ToolTabClickMark()
{
    if (m_pageControl)
        m_pageControl->tabBar()->removeEventFilter(this);
}

void ToolTabClickMark::markClick()
{
    if (!m_pageControl)
        return;
    QWidget *page = m_pageControl->currentWidget();
    if (!page)
        return;
    page->setProperty("Tag", 1);
    // The page may go inside its handler.
    QPointer<QWidget> guard(page);
    // The page may belong to a tool of another module: by name, not by type.
    if (QObject *dock = ToolDock::ofTabSheet(page))
        QMetaObject::invokeMethod(dock, "enterTabSheet", Qt::DirectConnection);
    if (guard)
        guard->setProperty("Tag", 0);
}

bool ToolTabClickMark::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_pageControl && watched == m_pageControl->tabBar())
        markClick();
    return false;
}
