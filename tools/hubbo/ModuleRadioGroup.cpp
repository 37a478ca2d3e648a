/*
 * Wraps an exclusive button group whose ids are the item numbers, so that a choice reads and
 * writes as one index. A user's click comes out of idClicked as the clicked signal, while
 * setItemIndex goes through setChecked, which idClicked does not report. The buttons are laid out
 * by hand, once on construction and again on each resize.
 */
#include "ModuleRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

ModuleRadioGroup::ModuleRadioGroup(const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_columns(std::max(columns, 1))
{
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &ModuleRadioGroup::clicked);
    place();
}

int ModuleRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void ModuleRadioGroup::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    if (QAbstractButton *chosen = m_group->button(index)) {
        chosen->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button.
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

int ModuleRadioGroup::count() const
{
    return static_cast<int>(m_group->buttons().size());
}

QString ModuleRadioGroup::itemText(int index) const
{
    const QAbstractButton *b = m_group->button(index);
    return b ? b->text() : QString();
}

void ModuleRadioGroup::setItemText(int index, const QString &text)
{
    if (QAbstractButton *b = m_group->button(index))
        b->setText(text);
}

QRadioButton *ModuleRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

void ModuleRadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    place();
}

// Fills column by column: five items in two columns give (5 + 2 - 1) / 2 = 3 rows, so item 3
// starts the second column. The ids run from 0 without gaps, so each lookup finds a button.
void ModuleRadioGroup::place()
{
    const int n = count();
    if (n == 0)
        return;
    const int rows = (n + m_columns - 1) / m_columns;
    const int columnWidth = (width() - 8) / m_columns;
    const int rowHeight = std::max((height() - 8) / rows, 1);
    for (int i = 0; i < n; ++i)
        m_group->button(i)->setGeometry(4 + (i / rows) * columnWidth, 4 + (i % rows) * rowHeight, columnWidth,
                                        rowHeight);
}
