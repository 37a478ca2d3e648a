#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

class CfgQuilbyDevice;
class LangReader;
class SimulatedBootLoader;
class TBootForm;

// What the firmware download tests share: a fresh settings folder, the
// dialog's registry key, firmware files, the dialog opened for a device.
namespace boottest {

// The edition's root key and the dialog's key below it.
inline const std::string rootKey = "\\Software\\Varnholt\\TarnelConfigurationTool\\";
inline const std::string dialogKey = rootKey + "\\Boot";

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

} // namespace boottest
