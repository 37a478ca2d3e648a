#include "ListTexts.h"

#include <QComboBox>
#include <QStringListModel>
#include <QTabWidget>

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

} // namespace gui
