/*
 * Builds the surroundings of a firmware dialog test: redirected settings, firmware files, the
 * dialog itself and answers to the dialogs it opens. DialogCase ties them together; its settings
 * member comes first, so the environment variable is changed before the other members are made and
 * restored after they are gone. Helpers that answer a modal dialog only arm the answer, so they
 * come before the click that opens it.
 */
#include "BootTestSupport.h"

#include "CfgQuilbyDevice.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "SRecordWriter.h"
#include "SimulatedBootLoader.h"
#include "TBootForm.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace boottest {

FreshSettings::FreshSettings() : m_before(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", m_folder.path().toUtf8());
}

FreshSettings::~FreshSettings()
{
    qputenv("XDG_CONFIG_HOME", m_before);
}

namespace {

QString iniFile(const QTemporaryDir &folder)
{
    return folder.path() + "/Varnholt/TarnelConfigurationTool.ini";
}

} // namespace

QString FreshSettings::value(const QString &name) const
{
    // Reads the file by its explicit path. A missing key gives an empty string, so has() is needed
    // to tell it from a stored empty value.
    return QSettings(iniFile(m_folder), QSettings::IniFormat).value("Boot/" + name).toString();
}

bool FreshSettings::has(const QString &name) const
{
    return QSettings(iniFile(m_folder), QSettings::IniFormat).contains("Boot/" + name);
}

void FreshSettings::set(const QString &name, const QString &value)
{
    QSettings ini(iniFile(m_folder), QSettings::IniFormat);
    ini.setValue("Boot/" + name, value);
}

std::string languageFile(const char *language)
{
    return std::string(KEL_FIXTURE_DIR) + "/../../app/language/language_" + language + ".txt";
}

std::unique_ptr<LangReader> englishReader()
{
    return std::make_unique<LangReader>(languageFile("eng"), 0);
}

Firmware tarnel34Firmware(const std::filesystem::path &file, std::uint32_t applicationBytes)
{
    // With the default of 0x10000 bytes the first pair is 0x8000 and 0x18000.
    const srec::Application app = srec::makeApplication({0x8000, 0x8000 + applicationBytes}, {0x0, 0x7F80});
    srec::writeLines(file, srec::applicationLines("tarnel30.mot", app));
    return {file, app.image};
}

int blocksWritten(const SimulatedBootLoader &device)
{
    int count = 0;
    for (const std::string &command : device.commands())
        count += command.rfind("UW", 0) == 0 ? 1 : 0;
    return count;
}

void chooseFile(QWidget *dialog, const std::filesystem::path &file)
{
    guitest::chooseInNextFileDialog(QString::fromStdString(file.string()));
    child<QPushButton>(dialog, "CommunicationOptionsAppFileButto")->click();
}

std::unique_ptr<TBootForm> openDialog(CfgQuilbyDevice *device)
{
    auto form = std::make_unique<TBootForm>();
    // Device and key are set before show(), because the first activation awaited below already
    // works with them. After 5 seconds the form is returned even if that activation has not
    // finished.
    form->BootDevice = device;
    form->BootRegistryKey = dialogKey;
    form->show();
    (void)QTest::qWaitFor([&] { return form->activations() > 0 && !form->callRunning(); }, 5000);
    return form;
}

void answerAccessWord(const QString &word, const char *button, bool thenCancel)
{
    // The lambda runs after this function has returned, hence the captures by value; button is
    // copied as a pointer only and has to stay valid until then.
    whenModalShown<QDialog>([word, button, thenCancel](QDialog *access) {
        auto *edit = access->findChild<QLineEdit *>("Password");
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, word);
        access->findChild<QPushButton *>(button)->click();
        if (thenCancel && access->isVisible()) {
            QCOMPARE(edit->text(), QString());
            access->findChild<QPushButton *>("CancelBtn")->click();
        }
    });
}

DialogCase::DialogCase(bool english, int code, const std::string &version)
    : reader(english ? englishReader() : nullptr), device(static_cast<std::int16_t>(code), "Halle 2", version, 1, 1)
{
}

// Defined here, where LangReader is a complete type, as the unique_ptr needs to delete it.
DialogCase::~DialogCase() = default;

Firmware DialogCase::firmware(const char *name, std::uint32_t applicationBytes) const
{
    return tarnel34Firmware(files.path().toStdString() + "/" + name, applicationBytes);
}

std::unique_ptr<TBootForm> DialogCase::open()
{
    return openDialog(&device);
}

} // namespace boottest
