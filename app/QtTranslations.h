#pragma once

#include "MainLanguage.h"

#include <QTranslator>

#include <memory>

// Qt's own texts (the buttons of message boxes, the file and print dialogs)
// in the window's language: Qt's translation files of the system
// (QLibraryInfo::TranslationsPath), installed into the application and
// replaced at each language switch. English, None and a missing file leave
// Qt's own English.
class QtTranslations {
public:
    QtTranslations() = default;
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // True when a translation of that language is installed afterwards.
    bool use(MainLanguage::Language language);

private:
    std::unique_ptr<QTranslator> m_translator;
};
