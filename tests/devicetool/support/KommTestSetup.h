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
// temporary folder, the serial layer's device folders there too (empty, so
// no COM number leads to a port of this machine unless the settings file's
// [SerialPorts] group maps it), no settle pauses, the dialog's language file.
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
        platform::SerialPlaces places;
        places.byIdFolder = path("by-id");
        places.deviceFolder = path("dev");
        places.classFolder = path("sys");
        platform::setSerialPlaces(places);
        for (unsigned n = 1; n <= 32; ++n)
            platform::setComPortPath(n, {});
        mapPorts({});
    }
    ~KommTestSetup()
    {
        // The folders stay pointed at, gone with this one: still no port.
        platform::setComPortSettings(nullptr);
    }
    KommTestSetup(const KommTestSetup &) = delete;
    KommTestSetup &operator=(const KommTestSetup &) = delete;

    // Writes these lines in place of the mapping and applies it as the
    // program does at start-up.
    void mapPorts(const std::map<unsigned, std::string> &paths)
    {
        {
            KelRegistry registry;
            registry.openKey(std::string(root) + "\\SerialPorts", true);
            for (const std::string &name : registry.valueNames())
                registry.deleteValue(name);
            for (const auto &[n, path] : paths)
                registry.writeString("COM" + std::to_string(n), path);
        }
        applySerialPortSettings(root);
    }
    // The lines of the mapping as the settings file holds them.
    static std::map<std::string, std::string> mapping()
    {
        KelRegistry registry;
        registry.openKey(std::string(root) + "\\SerialPorts", true);
        std::map<std::string, std::string> lines;
        for (const std::string &name : registry.valueNames())
            lines[name] = registry.readString(name);
        return lines;
    }

    std::string path(const char *name) const
    {
        return m_folder.filePath(QString::fromLatin1(name)).toStdString();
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
