#pragma once

#include "CfgQuilbyDevice.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

class LangReader;
class SimulatedBootLoader;
class TBootForm;

// What the firmware download tests share: a fresh settings folder, the
// dialog's registry key, firmware files, the dialog opened for a device.
namespace boottest {

// The edition's root key and the dialog's key below it.
inline const std::string rootKey = "\\Software\\Varnholt\\TarnelConfigurationTool\\";
inline const std::string dialogKey = rootKey + "\\Boot";

// What the box of a failed run adds, after its result's text, about the
// device: part of the firmware written, in or out of the boot loader.
inline const QString partlyWritten =
    QStringLiteral("\n\nThe device stays in its boot loader with only part of the firmware written, and it "
                   "cannot start like this. Click Boot again: a new download writes the whole firmware and "
                   "completes the update.");
inline const QString partlyWrittenLoaderLeft =
    QStringLiteral("\n\nThe device has left its boot loader, but only part of the firmware is written, so it "
                   "does not start properly. Click Boot again: a new download writes the whole firmware and "
                   "completes the update.");
inline const QString inBootLoader = QStringLiteral(
    "\n\nThe device stays in its boot loader. Click Boot again: a new download writes the whole firmware "
    "anew and starts it.");
inline const QString nothingWritten = QStringLiteral(
    "\n\nNothing was written to the device: it is as it was before the download. Click Boot to start the "
    "download again.");

// XDG_CONFIG_HOME on a folder of its own while it lives.
class FreshSettings {
public:
    FreshSettings();
    ~FreshSettings();
    // A value of the dialog's group, as the settings file holds it.
    QString value(const QString &name) const;
    bool has(const QString &name) const;
    void set(const QString &name, const QString &value);

private:
    QTemporaryDir m_folder;
    QByteArray m_before;
};

// The English language file of the program as the package's reader.
std::unique_ptr<LangReader> englishReader();
std::string languageFile(const char *language);

// A firmware file of the Tarnel 34 written into the folder (its header is
// the one the library expects of device code 130), with the image it holds.
struct Firmware {
    std::filesystem::path file;
    std::vector<std::uint8_t> image;
};
Firmware tarnel34Firmware(const std::filesystem::path &file, std::uint32_t applicationBytes = 0x10000);

// A control of the dialog by its name.
template <typename W> W *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<W *>(name);
}
// The blocks the device was sent ("UW" commands).
int blocksWritten(const SimulatedBootLoader &device);
// The firmware chosen through the dialog's Browse button.
void chooseFile(QWidget *dialog, const std::filesystem::path &file);

// The dialog for the device, shown (not modally) and through its first
// activation; the caller frees it.
std::unique_ptr<TBootForm> openDialog(CfgQuilbyDevice *device);

// Answers the access-word dialog that opens next: types the word and
// presses the button; with thenCancel, an access dialog still open after
// that (a wrong word) shows an empty edit and is cancelled.
void answerAccessWord(const QString &word, const char *button = "OKBtn", bool thenCancel = false);

// Where a case of the dialog on its own starts: fresh settings, the
// program's English texts (none without english), a device (a Tarnel 34
// unless told) and a folder for its files.
struct DialogCase {
    explicit DialogCase(bool english = true, int code = 833, const std::string &version = {});
    ~DialogCase();
    DialogCase(const DialogCase &) = delete;
    DialogCase &operator=(const DialogCase &) = delete;
    // A Tarnel 34 firmware file of that name in the folder.
    Firmware firmware(const char *name, std::uint32_t applicationBytes) const;
    // The dialog for the device (openDialog).
    std::unique_ptr<TBootForm> open();

    FreshSettings settings;
    std::unique_ptr<LangReader> reader;
    CfgQuilbyDevice device;
    QTemporaryDir files;
};

} // namespace boottest
