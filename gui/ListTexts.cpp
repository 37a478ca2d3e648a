#include "ListTexts.h"

#include <QComboBox>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>

#include <algorithm>

namespace gui {

namespace {

// What a text's measure depends on besides the text: the font and the
// screen, and for a label its format and frame. Compared as values, the
// font by its request, which is far cheaper than a key text of them all.
struct TextKey {
    QFont font;
    int dpi = 0;
    int format = 0;
    bool wordWrap = false;
    int margin = 0;
    int indent = 0;
    int frame = 0;
    int alignment = 0;
    QString text;
    bool operator==(const TextKey &) const = default;
};

size_t qHash(const TextKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.dpi, k.format, k.wordWrap, k.margin, k.indent, k.frame, k.alignment, k.text);
}

// The texts of a monitor follow the user's choices: a store stays bounded.
template <typename Value> void keepBounded(QHash<TextKey, Value> &store)
{
    if (store.size() >= 4096)
        store.clear();
}

} // namespace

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
        widest = std::max(widest, textAdvance(list, list->itemText(i)));
    // The box draws its text a pixel inside the field on either side and
    // clips it at the field: a text exactly as wide loses its last pixel.
    return widest + 2 + list->width() - field.width();
}

int textAdvance(const QWidget *widget, const QString &text)
{
    static QHash<TextKey, int> advances;
    TextKey key{widget->font(), widget->logicalDpiY()};
    key.text = text;
    const auto known = advances.constFind(key);
    if (known != advances.constEnd())
        return *known;
    const int advance = widget->fontMetrics().horizontalAdvance(text);
    keepBounded(advances);
    advances.insert(key, advance);
    return advance;
}

void fitToText(QLabel *label)
{
    // A picture or a document decides the size by more than the key holds.
    if (label->isWindow() || !label->pixmap().isNull() || label->textFormat() == Qt::RichText) {
        label->adjustSize();
        return;
    }
    static QHash<TextKey, QSize> sizes;
    const TextKey key{label->font(),   label->logicalDpiY(), int(label->textFormat()), label->wordWrap(),
                      label->margin(), label->indent(),      label->frameWidth(),       int(label->alignment()),
                      label->text()};
    const auto known = sizes.constFind(key);
    if (known != sizes.constEnd()) {
        label->resize(*known);
        return;
    }
    label->adjustSize();
    keepBounded(sizes);
    sizes.insert(key, label->size());
}

} // namespace gui
