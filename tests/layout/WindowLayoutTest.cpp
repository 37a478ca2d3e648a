// Every window a device's package shows, in German, French and English,
// through the real main window with the shipped layouts and standard sets:
// each page of the graphic configuration and the dialogs its buttons open,
// the terminal, the parameter tree, the firmware download and the value
// viewer with its options, the communication settings and the status bar.
// Fails on a caption cut by its control, on sibling controls that lie over
// one another, and on a text in a German or French window that is none of
// its language file's, a device value, a number or a unit, naming the
// language, the window and the control.
#include "AppTestEnvironment.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "LayoutCheck.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "SerialPort.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QRegularExpression>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using layoutcheck::Overlap;

// Controls the forms place over one another on purpose.
const std::vector<Overlap> placedOverOneAnother = {
    {"SensorImage", "*", "the Sensor page's picture lies under all of its controls"},
    {"Sensor1TimeImage", "*", "the timing diagram lies under the time editors and arrows that set it"},
    {"PositionControlImage", "*", "the control logic picture lies under the start and stop modes"},
    {"VelocityControlImage", "*", "the control logic picture lies under the start and stop modes"},
    {"LoggingImage", "*", "the logging diagram lies under its editors and labels"},
    {"Switch1Image", "*", "the switch picture lies under its editors and panels"},
    {"VelocityLoggingBevel*", "VelocityLoggingMeasureTimeLabel", "the heading stands on its separating line, drawn behind it"},
    {"VelocityLoggingBevel*", "VelocityLoggingErrorToleranceLabel", "the heading stands on its separating line, drawn behind it"},
};

// Texts a German or French window shows besides its language file's: the
// test device's name, the entry a new user-command file holds (the user's
// command, named by the user), the frame monitor's data mark and the symbols
// of the logging diagram, which the forms keep in every language.
const QStringList sameInEveryLanguage = {
    QStringLiteral("Halle 1"), QStringLiteral("Version"), QStringLiteral("<Data>"),
    QStringLiteral("P band"),  QStringLiteral("P out"),   QStringLiteral("P min"),
    QStringLiteral("P max"),   QStringLiteral("Of"),      QStringLiteral("Pr")};

// Captions a form shortens on purpose: the first characters of a language
// text, then "...".
struct Shortened {
    const char *key;
    int characters;
    const char *reason;
};
const Shortened shortenedOnPurpose[] = {
    {"position", 5, "the viewer options' colour buttons name their curve by its first five characters"},
    {"velocity", 5, "the viewer options' colour buttons name their curve by its first five characters"},
};

// Faults found when the check came and not mended yet, by the control's path
// (the pair's, for an overlap): listed in the run's output, not failed on.
// A mend takes its line out; a fault not listed fails.
const std::vector<const char *> notYetMended = {
#include "NotYetMended.inc"
};

QString controlOf(const QString &fault)
{
    const qsizetype overlap = fault.indexOf(QLatin1String(" overlap by "));
    return overlap >= 0 ? fault.left(overlap) : fault.left(fault.indexOf(QLatin1String(" \"")));
}

bool mendPending(const QString &fault)
{
    const QString control = controlOf(fault);
    return std::any_of(std::begin(notYetMended), std::end(notYetMended),
                       [&](const char *c) { return control == QLatin1String(c); });
}

// The firmware dialog's version grid as a download fills it: a name of the
// twelve characters the control block holds, version, date and checksum, in
// each column the dialog heads.
void fillVersionGrid(QDialog *dialog, bool dremo)
{
    auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("BootControllGrid"));
    if (!grid)
        return;
    const QString values[] = {dremo ? QStringLiteral("DREMO200 DSP") : QStringLiteral("TARNEL 8 APP"),
                              QStringLiteral("V 02.01"), QStringLiteral("27.12.2026"), QStringLiteral("0000ABCD")};
    for (int c = 1; c < grid->columnCount(); ++c)
        if (grid->item(0, c) && !grid->item(0, c)->text().isEmpty())
            for (int r = 1; r <= 4; ++r)
                grid->item(r, c) ? grid->item(r, c)->setText(values[r - 1])
                                 : grid->setItem(r, c, new QTableWidgetItem(values[r - 1]));
}

struct Language {
    const char *name;
    const char *action;
    const char *file; // the language file whose words its window shows; none for English
};
const Language languages[] = {{"German", "LanguageGerman", "de"},
                              {"French", "LanguageFrance", "fr"},
                              {"English", "LanguageEnglish", nullptr}};

// The faults of one window in one language, each line naming both.
class Findings {
public:
    void check(const QString &language, const QString &window, QWidget *root)
    {
        QCoreApplication::processEvents();
        const QString where = language + QStringLiteral(" | ") + window + QStringLiteral(" | ");
        if (const QByteArray shots = qgetenv("KEL_LAYOUT_SHOTS"); !shots.isEmpty()) {
            QString name = QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('-') + language + QLatin1Char('-') + window;
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("_"));
            root->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        QStringList faults =
            layoutcheck::cutCaptions(root) + layoutcheck::overlappingControls(root, placedOverOneAnother);
        if (words)
            faults += layoutcheck::foreignTexts(root, *words);
        for (const QString &f : faults)
            (mendPending(f) ? m_pending : m_lines) << where + f;
    }
    // Each tab of the window's page controls in front once, nested ones too.
    void checkPages(const QString &language, const QString &window, QWidget *root, QWidget *within = nullptr,
                    const std::function<void(QWidget *page)> &onPage = {})
    {
        check(language, window, root);
        for (QTabWidget *pages : (within ? within : root)->findChildren<QTabWidget *>()) {
            if (!pages->isVisible() || pages == skipped)
                continue;
            const int was = pages->currentIndex();
            for (int i = 0; i < pages->count(); ++i) {
                if (!pages->isTabVisible(i))
                    continue;
                pages->setCurrentIndex(i);
                QCoreApplication::processEvents();
                check(language, window + QStringLiteral(" / ") + pages->widget(i)->objectName(), root);
                if (onPage)
                    onPage(pages->widget(i));
            }
            pages->setCurrentIndex(was);
        }
    }
    // The main window's page control of the tools: a tool is entered by its tab.
    QTabWidget *skipped = nullptr;
    // The words of the window's language, when its texts are checked.
    const layoutcheck::Words *words = nullptr;
    QStringList lines() const { return unique(m_lines); }
    QStringList pending() const { return unique(m_pending); }

private:
    static QStringList unique(QStringList lines)
    {
        lines.removeDuplicates();
        return lines;
    }
    QStringList m_lines;
    QStringList m_pending;
};

// Runs the check inside the next modal dialog's own loop, then closes it.
void whenDialogShown(const std::function<void(QDialog *)> &check, bool *done)
{
    whenModalShownImpl([check, done](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || qobject_cast<QMessageBox *>(modal))
            return false;
        check(dialog);
        if (dialog->isVisible())
            dialog->reject();
        *done = true;
        return true;
    });
}

void clickTab(QTabWidget *pages, int index)
{
    QTabBar *bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

struct Target {
    const char *name;
    std::uint16_t code;
    const char *version;
};

} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-layout-test");
    }

    // The words check against the German file: what it lets through and
    // what it names.
    void theWordsCheckKnowsTheLanguagesTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known");
        const std::pair<const char *, bool> cases[] = {
            {"Rahmen ohne Quittung", true},
            {"&Projekt", true},                                      // mnemonic
            {"Rahmen ohne Quittung [ <STX><Data><CR><LF> ] ", true}, // characters by their names
            {"Anzahl Bits   24", true},                              // a caption with its value
            {"9600 Baud", true},
            {"  ( = 9,9 ms)", true},
            {"COM1   /dev/ttyS0: belegt", true}, // a port and its cause
            {"125    7D Hex    }", true},        // a character of the frame lists
            {"Framing without acknowledge", false},
            {"Device is not connected", false},
            {"Rahmen ohne Quittung [ <Framing> ]", false},
            {"Position [speed]", false},
        };
        for (const auto &[text, known] : cases)
            QTest::newRow(text) << QString::fromUtf8(text) << known;
    }
    void theWordsCheckKnowsTheLanguagesTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, known);
        static layoutcheck::Words words = [] {
            layoutcheck::Words w = layoutcheck::Words::ofLanguageFile(
                QStringLiteral(KEL_FIXTURE_DIR "/../../app/language/language_de.txt"));
            w.allow(QStringLiteral("<Data>"));
            return w;
        }();
        QCOMPARE(words.known(text), known);
    }

    void everyWindowOfThePackageShowsItsCaptionsWhole_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        const Target targets[] = {{"Hubbo 30", 2816, "HUBBO30V0113"},      {"Hubbo 31", 3072, "HUBBO31V0113"},
                                  {"Hubbo 21", 2560, "HUBBO21V0114"},      {"Hubbo 21.100.2", 2561, "HUBBO21V0114"},
                                  {"Hubbo 208i", 3336, "HUBBO208V0100"},   {"Tarnel 8 V0100", 129, "TARNEL8V0100"},
                                  {"Tarnel 8 V0202", 129, "TARNEL8V0202"}, {"Tarnel 37 V0102", 881, "TARNEL37V0102"},
                                  {"Tarnel 37 V0200", 881, "TARNEL37V0200"}, {"Tarnel 34", 833, "TARNEL34V0202"},
                                  {"Dremo 200", 12800, "DREMO200V0100"}};
        for (const Target &t : targets)
            QTest::newRow(t.name) << int(t.code) << QString::fromLatin1(t.version);
    }
    void everyWindowOfThePackageShowsItsCaptionsWhole()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        AppTestEnvironment env;
        qputenv("KEL_DATA_DIR", KEL_STAGE_DATA);
        CfgQuilbyDevice device(static_cast<std::uint16_t>(code), "Halle 1", version.toStdString(), 1, 1);
        device.setChannelText("");
        MessageBoxAnswerer answerer({QMessageBox::No});
        std::unique_ptr<TQuilbyMainForm> window = env.startWindow();
        window->packageHost().setRedrawWait(std::chrono::milliseconds(0));
        window->packageHost().setPackageFolder(KEL_STAGE_PKG);
        window->packageHost().deleteDeviceTools();
        window->SetButtonsDeviceSelectExecute();
        window->packageHost().createDeviceTools(&device);
        QTabWidget *tools = window->pageControlTools();
        QVERIFY(tools->count() > 0);

        Findings findings;
        findings.skipped = tools;
        for (const Language &language : languages) {
            window->action(language.action)->trigger();
            const QString lang = QString::fromLatin1(language.name);
            std::optional<layoutcheck::Words> words;
            if (language.file) {
                words = layoutcheck::Words::ofLanguageFile(
                    QStringLiteral(KEL_FIXTURE_DIR "/../../app/language/language_") +
                    QString::fromLatin1(language.file) + QStringLiteral(".txt"));
                // The device's own values, and names the same in every language.
                for (const QString &same : sameInEveryLanguage)
                    words->allow(same);
                for (const Shortened &s : shortenedOnPurpose)
                    words->allow(words->textOf(QString::fromLatin1(s.key)).left(s.characters) + QStringLiteral("..."));
                words->allow(version);
                for (const char *value : {"TARNEL 8 APP", "DREMO200 DSP", "V 02.01", "27.12.2026", "0000ABCD"})
                    words->allow(QString::fromLatin1(value));
            }
            findings.words = words ? &*words : nullptr;
            for (int i = 0; i < tools->count(); ++i) {
                const QString tool = tools->widget(i)->objectName();
                if (tool == QLatin1String("DeviceToolBoot") || tool == QLatin1String("DeviceToolViewer")) {
                    bool done = false;
                    whenDialogShown(
                        [&](QDialog *dialog) {
                            fillVersionGrid(dialog, code == 12800);
                            findings.checkPages(lang, dialog->objectName(), dialog);
                            auto *options = dialog->findChild<QToolButton *>(QStringLiteral("OptionsToolButton"));
                            if (!options)
                                return;
                            bool optionsDone = false;
                            whenDialogShown(
                                [&](QDialog *o) { findings.checkPages(lang, o->objectName(), o); },
                                &optionsDone);
                            options->click();
                            QVERIFY(optionsDone);
                        },
                        &done);
                    clickTab(tools, i);
                    QTRY_VERIFY2(done, qPrintable(lang + " " + tool));
                    continue;
                }
                clickTab(tools, i);
                QCoreApplication::processEvents();
                findings.checkPages(lang, tool, window.get(), nullptr, [&](QWidget *page) {
                    // The dialogs the page's buttons open.
                    for (QPushButton *b : page->findChildren<QPushButton *>()) {
                        if (!b->isVisible() || !b->isEnabled() || !b->text().trimmed().endsWith(QLatin1String("...")))
                            continue;
                        bool done = false;
                        whenDialogShown([&](QDialog *d) { findings.checkPages(lang, d->objectName(), d); }, &done);
                        b->click();
                        QVERIFY2(done, qPrintable(lang + " " + layoutcheck::pathOf(b)));
                    }
                });
            }
            bool done = false;
            whenDialogShown([&](QDialog *d) { findings.checkPages(lang, d->objectName(), d); }, &done);
            window->DeviceDisplayKommunicationDialogExecute();
            QTRY_VERIFY2(done, qPrintable(lang + " communication settings"));
            findings.words = nullptr;
        }
        window->packageHost().deleteDeviceTools();
        const QStringList lines = findings.lines();
        for (const QString &line : findings.pending())
            qInfo().noquote() << "not yet mended:" << line;
        for (const QString &line : lines)
            qInfo().noquote() << line;
        QVERIFY2(lines.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(lines.size())));
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
