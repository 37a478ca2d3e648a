#pragma once

// The texts a window shows (title, labels, buttons, group titles, list
// entries, tab captions) that look like a language key instead of a text:
// lower case words joined by dots or underscores; and the program's three
// language files to check them in.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <string>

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

inline void verifyNoKeyLikeTexts(const QWidget *root)
{
    const QStringList keys = keyLikeTexts(root);
    QVERIFY2(keys.isEmpty(), qPrintable(keys.join(", ")));
}

// A column "file" with a row for each of the program's language files.
inline void addLanguageFileRows()
{
    QTest::addColumn<QString>("file");
    for (const char *file : {"language_de.txt", "language_eng.txt", "language_fr.txt"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

inline std::string languageFilePath(const QString &file)
{
    return std::string(KEL_FIXTURE_DIR) + "/../../app/language/" + file.toStdString();
}
