/*
 * Swaps the application's Qt translation when the language changes. The old translator is taken
 * out first, so a language without a file ends with none installed.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtTranslations::~QtTranslations()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

bool QtTranslations::use(MainLanguage::Language language)
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const char *code = language == MainLanguage::Language::German   ? "de"
                       : language == MainLanguage::Language::French ? "fr"
                                                                    : nullptr;
    if (!code)
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(code),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // Installing does not pass ownership; the member must keep the translator alive while Qt uses
    // it.
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    return true;
}
