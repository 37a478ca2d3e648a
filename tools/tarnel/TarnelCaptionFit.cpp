#include "TarnelCaptionFit.h"

#include "ListTexts.h"

#include "TVUND_CfgBase.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <vector>

namespace tarnel::pagecontrols {

namespace {

int designOf(QWidget *w, const char *name, int now)
{
    const QVariant kept = w->property(name);
    if (kept.isValid())
        return kept.toInt();
    w->setProperty(name, now);
    return now;
}

int textWidth(const QLabel *label)
{
    return gui::textAdvance(label, label->text()) + 4;
}

} // namespace

int designLeft(QWidget *w)
{
    return designOf(w, "designLeft", w->x());
}

int designWidth(QWidget *w)
{
    return designOf(w, "designWidth", w->width());
}

void fitCaption(QLabel *label, int left)
{
    const int design = label->property("designWidth").toInt();
    const int width = std::max(design, textWidth(label));
    if (label->alignment() & Qt::AlignHCenter)
        left = std::max(0, left - (width - design) / 2);
    label->setGeometry(left, label->y(), width, label->height());
}

void fitCaptionToText(QLabel *label)
{
    const int top = designOf(label, "designTop", label->y());
    const int height = designOf(label, "designHeight", label->height());
    label->setWordWrap(false);
    label->setGeometry(label->x(), top, textWidth(label), height);
    backToDesign(label);
}

void backToDesign(QLabel *label)
{
    const int left = designLeft(label), design = designWidth(label);
    const int at =
        label->alignment() & Qt::AlignHCenter ? std::max(0, left + (design - label->width()) / 2) : left;
    label->move(at, label->y());
}

bool wrapWidest(std::initializer_list<QLabel *> labels)
{
    QLabel *widest = nullptr;
    for (QLabel *l : labels)
        if (!l->wordWrap() && l->text().contains(QLatin1Char(' ')) &&
            (!widest || l->width() > widest->width()))
            widest = l;
    if (!widest)
        return false;
    // The break that leaves the wider line narrowest.
    const QString text = widest->text();
    const QFontMetrics fm = widest->fontMetrics();
    int width = textWidth(widest);
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0; at = text.indexOf(QLatin1Char(' '), at + 1))
        width = std::min(
            width, std::max(fm.horizontalAdvance(text.left(at)), fm.horizontalAdvance(text.mid(at + 1))) + 4);
    const int height = widest->height() + fm.lineSpacing();
    widest->setWordWrap(true);
    widest->setGeometry(widest->x(), widest->y() + widest->height() - height, width, height);
    backToDesign(widest);
    return true;
}

int editorLabelWidth(const TVUND_CfgBase *editor)
{
    return gui::textAdvance(editor, QString::fromStdString(editor->CmpLabelCaption())) + 8;
}

void fitEditorLabel(TVUND_CfgBase *editor, int least)
{
    const int label = std::max(least, editorLabelWidth(editor));
    if (label == editor->CmpLabelSize())
        return;
    editor->resize(editor->width() + label - editor->CmpLabelSize(), editor->height());
    editor->SetCmpLabelSize(label);
}

void fitEditorLabel(TVUND_CfgBase *editor)
{
    fitEditorLabel(editor, designOf(editor, "designLabelSize", editor->CmpLabelSize()));
}

int fitListBoxes(std::initializer_list<TVUND_CfgBase *> editors)
{
    int grow = 0;
    for (TVUND_CfgBase *e : editors) {
        const int design = designOf(e, "designComponentSize", e->CmpComponentSize());
        if (const auto *box = e->findChild<QComboBox *>()) {
            const int boxAtDesign = box->width() - (e->CmpComponentSize() - design);
            grow = std::max(grow, gui::closedBoxWidth(box) - boxAtDesign);
        }
    }
    for (TVUND_CfgBase *e : editors) {
        const int size = e->property("designComponentSize").toInt() + grow;
        if (e->CmpComponentSize() != size)
            e->SetCmpComponentSize(size);
    }
    return grow;
}

bool spreadRow(std::initializer_list<QWidget *> row, int left, int right, int gap)
{
    const std::vector<QWidget *> w(row);
    const int n = int(w.size());
    std::vector<int> x(w.size());
    for (int i = 0; i < n; ++i)
        x[i] = std::max(w[i]->x(), i == 0 ? left : x[i - 1] + w[i - 1]->width() + gap);
    for (int i = n - 1; i >= 0; --i)
        x[i] = std::min(x[i], i == n - 1 ? right - w[i]->width() : x[i + 1] - gap - w[i]->width());
    // A row wider than its room keeps its left.
    for (int i = 0; i < n; ++i)
        x[i] = std::max(x[i], i == 0 ? left : x[i - 1] + w[i - 1]->width() + gap);
    for (int i = 0; i < n; ++i)
        if (x[i] != w[i]->x())
            w[i]->move(x[i], w[i]->y());
    return n == 0 || x[n - 1] + w[n - 1]->width() <= right;
}

void fitColumn(std::initializer_list<std::pair<TVUND_CfgBase *, int>> column)
{
    int move = 0;
    for (const auto &[e, label] : column)
        move = std::max(move, editorLabelWidth(e) - label);
    for (const auto &[e, label] : column)
        fitEditorLabel(e, label + move);
}

void besideEditor(QLabel *unit, const TVUND_CfgBase *editor, int gap)
{
    fitCaption(unit, editor->x() + editor->width() + gap);
}

} // namespace tarnel::pagecontrols
