#pragma once

#include "ComWinNTDirectSerialItf.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "SerialPort.h"
#include "TKommunicationDialogForm.h"
#include "TraceFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <map>
#include <memory>
#include <string>

// The world of a communication dialog test: settings and traces in a
// temporary folder, every COM number mapped in the settings file's
// [SerialPorts] group (to a missing node unless a test gives a path), no
// settle pauses, the dialog's language file.
class KommTestSetup {
public:
    static constexpr const char *root = "\\Software\\Varnholt\\KommTest";
    static constexpr const char *baseKey = "\\Software\\Varnholt\\KommTest\\DeviceTools\\Hubbo30";

    KommTestSetup()
    {
        qputenv("XDG_CONFIG_HOME", m_folder.filePath(QStringLiteral("config")).toUtf8());
        // One folder for the whole program: "comm.log" is opened once per module.
        static QTemporaryDir traces;
        m_traces = traces.path();
        platform::setTraceFolder(m_traces.toStdString());
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        mapPorts({});
    }
    ~KommTestSetup()
    {
        for (unsigned n = 1; n <= 32; ++n)
            platform::setComPortPath(n, missing(n));
    }
    KommTestSetup(const KommTestSetup &) = delete;
    KommTestSetup &operator=(const KommTestSetup &) = delete;

    // Writes the mapping of all 32 ports and applies it as the program does
    // at start-up.
    void mapPorts(const std::map<unsigned, std::string> &paths)
    {
        {
            KelRegistry registry;
            registry.openKey(std::string(root) + "\\SerialPorts", true);
            for (unsigned n = 1; n <= 32; ++n) {
                const auto given = paths.find(n);
                registry.writeString("COM" + std::to_string(n),
                                     given != paths.end() ? given->second : missing(n));
            }
        }
        applySerialPortSettings(root);
    }

    std::string missing(unsigned n) const
    {
        return m_folder.filePath(QStringLiteral("missing%1").arg(n)).toStdString();
    }
    std::string tracePath(const std::string &name) const
    {
        return (m_traces + QLatin1Char('/') + QString::fromStdString(name)).toStdString();
    }
    QString folder() const { return m_folder.path(); }

    static void link(TKommunicationDialogForm &dialog)
    {
        const KommRegistryKeys keys = KommRegistryKeys::below(baseKey);
        dialog.communicationKey = keys.communicationKey;
        dialog.serialDeviceKey = keys.serialDeviceKey;
        dialog.protocolKey = keys.protocolKey;
        dialog.framingKey = keys.framingKey;
    }

private:
    QTemporaryDir m_folder;
    QString m_traces;
};

template <typename T> T *control(QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QComboBox *list(QWidget &dialog, const char *name)
{
    return control<QComboBox>(dialog, name);
}

inline QLineEdit *edit(QWidget &dialog, const char *name)
{
    return control<QLineEdit>(dialog, name);
}

// The index of the radio group's checked button, -1 when none is.
inline int radioIndex(QWidget &dialog, const char *group)
{
    for (int i = 0; i < 3; ++i) {
        auto *button =
            dialog.findChild<QRadioButton *>(QStringLiteral("%1_%2").arg(QString::fromLatin1(group)).arg(i));
        if (button && button->isChecked())
            return i;
    }
    return -1;
}

inline void clickRadio(QWidget &dialog, const char *group, int index)
{
    QTest::mouseClick(
        control<QRadioButton>(dialog, (std::string(group) + "_" + std::to_string(index)).c_str()),
        Qt::LeftButton);
}

// Chooses an entry as the user does: the index through the keyboard, which
// fires the list's change event.
inline void choose(QComboBox *box, int index)
{
    box->setFocus();
    if (box->currentIndex() < 0) {
        QTest::keyClick(box, Qt::Key_Home);
    }
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

inline void typeInto(QLineEdit *line, const QString &text)
{
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}
