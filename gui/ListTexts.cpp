#include "ListTexts.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>

#include <algorithm>

namespace gui {

void setItemTexts(QComboBox *list, const QStringList &texts)
{
    if (list->count() != texts.size()) {
        list->clear();
        list->addItems(texts);
        return;
    }
    for (int i = 0; i < texts.size(); ++i)
        if (list->itemText(i) != texts[i])
            list->setItemText(i, texts[i]);
}

void setItemTexts(QStringListModel *model, const QStringList &texts)
{
    const QStringList old = model->stringList();
    const bool refill = old.size() != texts.size();
    if (refill) {
        // Rows removed and inserted rather than a reset: a list without a
        // choice then takes the first entry, as after a clear and an add.
        model->removeRows(0, model->rowCount());
        model->insertRows(0, static_cast<int>(texts.size()));
    }
    for (int i = 0; i < texts.size(); ++i)
        if (refill || old[i] != texts[i])
            model->setData(model->index(i), texts[i]);
}

void setTabText(QTabWidget *tabs, int index, const QString &text)
{
    if (tabs->tabText(index) != text)
        tabs->setTabText(index, text);
}

int closedBoxWidth(const QComboBox *list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
    return widest + list->width() - field.width();
}

void fitToText(QLabel *label)
{
    // A picture or a document decides the size by more than the key holds.
    if (label->isWindow() || !label->pixmap().isNull() || label->textFormat() == Qt::RichText) {
        label->adjustSize();
        return;
    }
    static QHash<QString, QSize> sizes;
    const QChar gap(0x1F);
    const QString key = label->font().key() + gap + QString::number(label->logicalDpiY()) + gap +
                        QString::number(int(label->textFormat())) + gap + QString::number(label->wordWrap()) +
                        gap + QString::number(label->margin()) + gap + QString::number(label->indent()) +
                        gap + QString::number(label->frameWidth()) + gap +
                        QString::number(int(label->alignment())) + gap + label->text();
    const auto known = sizes.constFind(key);
    if (known != sizes.constEnd()) {
        label->resize(*known);
        return;
    }
    label->adjustSize();
    // The texts of a monitor follow the user's choices: the store stays bounded.
    if (sizes.size() >= 4096)
        sizes.clear();
    sizes.insert(key, label->size());
}

} // namespace gui
