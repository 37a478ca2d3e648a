#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

// The start options of a package: a check list of its tools; the ticked
// ones open when the package is loaded. The window only shows the list; the
// package fills and reads it through DeviceToolStartOptions below.
class TDeviceToolStartOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TDeviceToolStartOptionsForm(QWidget *owner = nullptr);

    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonHelp = nullptr; // there is no help: always disabled
    QListWidget *DeviceToolsCheckListBox = nullptr;
};

// The start options of each package: one line per tool, ticked from a bool
// value below the edition's root key + "DeviceTools\" + the package's word.
// Each package names only its row.
namespace DeviceToolStartOptions {

struct Line {
    const char *valueName; // "Terminal", "TreeConfig", "GrConfig", "Boot"
    const char *textId;    // its text in the language panel "MAIN_FORM"
    bool startDefault;     // written and used when missing as the tools start
    bool dialogDefault;    // written and used when missing as the window opens
};

// Which of a line's defaults fills a missing value.
enum class Use { Start, Dialog };

struct Row {
    const char *package; // "tarnel8"
    const char *key;     // "DeviceTools\TARNEL8", below the root key
    std::vector<Line> lines;
};

// The rows of the seven packages, in table order.
const std::vector<Row> &rows();
// Null for a package without a row.
const Row *find(const std::string &package);
// The full key path of the row below the root key.
std::string keyPath(const std::string &rootKey, const Row &row);

// The ticks as stored; a missing value is written first, with the line's
// default for the use. A value that is no number throws
// KelRegistry::EX_RegistryError.
std::vector<bool> read(const std::string &rootKey, const Row &row, Use use = Use::Dialog);
void write(const std::string &rootKey, const Row &row, const std::vector<bool> &ticks);

// Fills the form's list with the row's lines, labelled from the language
// texts and ticked from the settings.
void fill(TDeviceToolStartOptionsForm &form, const std::string &rootKey, const Row &row);
// The ticks of the form's list back into the settings.
void store(const TDeviceToolStartOptionsForm &form, const std::string &rootKey, const Row &row);

// The start flags of a package's StartToolsFromRegistry: each value below
// the full key path as stored, a missing one written with its default first.
// Nothing when the key cannot be opened; a value that is no number throws
// KelRegistry::EX_RegistryError.
struct StartValue {
    const char *valueName;
    bool whenMissing;
};
std::optional<std::vector<bool>> startFlags(const std::string &keyPath,
                                            const std::vector<StartValue> &values);

// The whole of a package's SetDeviceToolStartOptions: builds the window,
// fills it, shows it modally and, on OK only, writes the ticks. True on OK.
bool show(const std::string &rootKey, const Row &row, QWidget *owner = nullptr);

} // namespace DeviceToolStartOptions
