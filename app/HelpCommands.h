#pragma once

#include "DeviceCatalog.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <string>

class CfgBaseDevice;
class TQuilbyMainForm;

// The help menu's documents and the commands on the selected device
// itself: the manual, the Tarnel 8's Modbus description, the device's
// technical document (or the default page of the language) and the device
// properties. Documents lie below "HelpFiles" of the data folder and open
// with the desktop's program for them. Window thread only.
class HelpCommands {
public:
    explicit HelpCommands(TQuilbyMainForm &window);

    // HelpContentsExecute and MainMenuHelpModbusRTUDescriptionClick.
    void helpContents();
    void modbusDescription();
    // ProductInfoExecute and QuilbyInfoExecute.
    void productInfo();
    void deviceProperties();

    // What opens a document: true when a program took it. The desktop's
    // opener by default; tests put one of their own here.
    using Opener = std::function<bool(const QUrl &)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // The shell results the commands tell apart.
    enum Result { FileNotFound = 2, NoProgram = 31, Opened = 42 };
    // Opens the data path (".\HelpFiles\..."); the full path it names goes
    // to shownPath.
    Result open(const std::string &dataPath, QString &shownPath) const;

    // The language of the checked language action.
    devicecatalog::Language language() const;

private:
    // Opens the document and shows the message of a failure.
    void openDocument(const std::string &dataPath);
    void showError(const char *key, const QString &path);
    CfgBaseDevice *selectedDevice() const;

    TQuilbyMainForm &m_window;
    Opener m_opener;
};
