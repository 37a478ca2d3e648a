#pragma once

#include "FramingDecisions.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ModuleEdit;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QStringListModel;
namespace gui {
class ImageList;
}

// The modal dialog behind the properties button of the Communication page:
// it edits the framing of the host port (block check, address format and
// address, three prefix and three postfix characters) and, with protocol 5,
// the acknowledge timing. It works on the numbers the caller hands in and
// leaves their writing to the caller; OK is enabled only after a change
// and while every value shown is valid.
class TGraphicConfigHubbo30CommunicationPropertiesForm : public QDialog {
    Q_OBJECT
public:
    using Record = modulecfg::Record;

    explicit TGraphicConfigHubbo30CommunicationPropertiesForm(QWidget *owner = nullptr);
    ~TGraphicConfigHubbo30CommunicationPropertiesForm() override;

    void SetErrorColor(const QColor &colour) { errorColour = colour; }
    void SetValueDiffersColor(const QColor &colour) { differsColour = colour; }
    void SetStateImageList(const gui::ImageList *images) { stateImages = images; }

    void FormShow();
    void InitExecute();
    void InitFormExecute();
    void InitLanguageExecute();
    void DisplayValuesExecute();
    void DisplayFramingValuesExecute();
    void DisplayAckNakValuesExecute();
    void DisplayCommunicationMonitorExecute();
    // A user's choice in a list: its record takes the chosen value, moved
    // into the limits.
    void listChanged(QComboBox *list);
    // Leaving an edit or Enter in it.
    void editExit(ModuleEdit *edit);

    // What the caller hands in and reads back.
    std::array<std::int32_t, modulecfg::RecordCount> valuesAtOpen{};
    QColor errorColour;
    QColor differsColour;
    const gui::ImageList *stateImages = nullptr;
    std::uint8_t modelFlag = 0;
    std::int32_t protocolValue = 0;
    std::array<modulecfg::ValueRecord, modulecfg::RecordCount> records{};

    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonHelp = nullptr;
    QGroupBox *SerialDeviceProtocolFramingGroupBox = nullptr;
    QGroupBox *SerialDeviceProtocolFramingACKNAKGroupBox = nullptr;
    QGroupBox *CommunicationMonitorGroupBox = nullptr;
    QLabel *SerialDeviceProtocolBCCLabel = nullptr;
    QLabel *SerialDeviceAddressModeLabel = nullptr;
    QLabel *SerialDeviceAddressLabel = nullptr;
    std::array<QLabel *, 3> SerialDevicePrefixLabel{};
    std::array<QLabel *, 3> SerialDevicePostfixLabel{};
    QLabel *SerialDeviceProtocolFramingTimeoutACKLabel = nullptr;
    QLabel *SerialDeviceProtocolFramingDelayAfterNAKLabel = nullptr;
    QComboBox *SerialDeviceProtocolBCC = nullptr;
    QComboBox *SerialDeviceAddressMode = nullptr;
    ModuleEdit *SerialDeviceAddress = nullptr;
    std::array<QComboBox *, 3> SerialDevicePrefix{};
    std::array<QComboBox *, 3> SerialDevicePostfix{};
    ModuleEdit *SerialDeviceProtocolFramingTimeoutACK = nullptr;
    ModuleEdit *SerialDeviceProtocolFramingDelayAfterNAK = nullptr;
    QLabel *CommunicationMonitorPrefixLabel = nullptr;
    QLabel *CommunicationMonitorAddressLabel = nullptr;
    QLabel *CommunicationMonitorDataLabel = nullptr;
    QLabel *CommunicationMonitorBCCLabel = nullptr;
    QLabel *CommunicationMonitorPostfixLabel = nullptr;

    // The panel and image of a record's control.
    struct Group {
        QFrame *panel = nullptr;
        QLabel *image = nullptr;
    };
    std::array<Group, modulecfg::RecordCount> groups{};

protected:
    void showEvent(QShowEvent *event) override;
    // What the modules' dialogs do differently: the address formats offered
    // (the keys' last parts, item index = value - 1), a step after the
    // groups are sized and before the values at open are kept, and a step
    // before the groups are reset.
    virtual std::vector<std::string> addressFormatKeys() const;
    virtual void beforeValuesAtOpen() {}
    virtual void addressRowsStep() {}

private:
    QWidget *controlOf(Record record) const;
    void displayRecord(Record record);

    QStringListModel *m_characters = nullptr;
};

// The dialog while the property panel runs it; null otherwise.
extern TGraphicConfigHubbo30CommunicationPropertiesForm *GraphicConfigHubbo30CommunicationPropertiesForm;

// The five monitor labels in a monitor group box, with their design
// captions and colours, bold: prefix, address, data, block check, postfix;
// their names begin with the page's ("Communication").
std::array<QLabel *, 5> makeMonitorLabels(QGroupBox *monitor,
                                          const QString &page = QStringLiteral("Communication"));

// Places the monitor's labels in a row from x = 5 with gaps of 5: each
// label with a text, the data label always; the others hidden. A port
// without an address has no address label (null).
void placeMonitorLabels(const std::array<QLabel *, 5> &labels, const modulecfg::FrameTexts &texts);
