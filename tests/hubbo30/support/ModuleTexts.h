#pragma once

// The texts a window shows (title, labels, buttons, group titles, list
// entries, tab captions) that look like a language key instead of a text:
// lower case words joined by dots or underscores.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

inline QStringList keyLikeTexts(const QWidget *root)
{
    static const QRegularExpression key(QStringLiteral("^[a-z0-9_]+([._][a-z0-9_]+)+$"));
    QStringList texts{root->windowTitle()};
    for (auto *l : root->findChildren<QLabel *>())
        texts << l->text();
    for (auto *b : root->findChildren<QAbstractButton *>())
        texts << b->text();
    for (auto *g : root->findChildren<QGroupBox *>())
        texts << g->title();
    for (auto *c : root->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    for (auto *t : root->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    QStringList keys;
    for (const QString &t : texts)
        if (key.match(t).hasMatch())
            keys << t;
    return keys;
}
