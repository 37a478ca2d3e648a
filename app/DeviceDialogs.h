#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class CfgBaseDevice;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The three small dialogs of the project tree commands. The caller makes
// one, shows it modally, reads its controls and frees it. Modal, window
// thread only; the texts come from the language file on every show.

// New device: name, family, type and version (the standard parameter files
// found below parastd). The edition decides the family list shown.
class TQuilbyNewDeviceForm : public QDialog {
    Q_OBJECT
public:
    TQuilbyNewDeviceForm(unsigned char edition, QWidget *parent = nullptr);
    ~TQuilbyNewDeviceForm() override;

    void FormShow();
    void NewDeviceNameChange();
    void NewDeviceTypeChange(QComboBox *sender);
    // Every type list's change (the six handlers of the form).
    void NewDeviceAnyTypeChange(QComboBox *sender);
    void GetDeviceVersionFilesExecute();

    // The family list of the edition and the group of each family.
    QComboBox *familyList() const;
    enum Group { Quilby, Hubbo, Tarnel, Dremo, Zirn, Misc, GroupCount };
    QGroupBox *group(Group g) const { return m_groups[g]; }
    QComboBox *typeList(Group g) const { return m_types[g]; }
    QComboBox *versionList(Group g) const { return m_versions[g]; }

    QLineEdit *NewDeviceName = nullptr;
    QLabel *NewDeviceNameLabel = nullptr;
    QLabel *NewDeviceTypeLabel = nullptr;
    QComboBox *NewDeviceType = nullptr;
    QComboBox *NewDeviceTypeTarnel = nullptr;
    QComboBox *NewDeviceTypeZirn = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The first visible group of the order given; GroupCount for none.
    Group firstVisible(std::initializer_list<Group> order) const;

    unsigned char m_edition;
    std::array<QGroupBox *, GroupCount> m_groups{};
    std::array<QLabel *, GroupCount> m_typeLabels{};
    std::array<QLabel *, GroupCount> m_versionLabels{};
    std::array<QComboBox *, GroupCount> m_types{};
    std::array<QComboBox *, GroupCount> m_versions{};
};

// Device properties: the device's name, type and version; name and version
// can be changed.
class TQuilbyDeviceInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TQuilbyDeviceInfoForm(QWidget *parent = nullptr);
    ~TQuilbyDeviceInfoForm() override;

    // Not owned; null after creation.
    void setDevice(CfgBaseDevice *device) { m_device = device; }
    // Fills the dialog for the device and shows it; tag 1 after OK, else 0.
    // Without a device or a language reader, or after any failure, the
    // dialog is not shown and the tag stays.
    void DisplayDeviceProportiesExecute();
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QLabel *DeviceGroupBoxNameLabel = nullptr;
    QLineEdit *DeviceGroupBoxName = nullptr;
    QLabel *DeviceGroupBoxTypeLabel = nullptr;
    QComboBox *DeviceGroupBoxType = nullptr;
    QLabel *DeviceGroupBoxVersionLabel = nullptr;
    QComboBox *DeviceGroupBoxVersion = nullptr;
    QGroupBox *DeviceGroupBox = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

private:
    CfgBaseDevice *m_device = nullptr;
    int m_tag = 0;
};

// The name of a new Loomnet group, daisy chain or sub-project; the tag
// carries the section kind.
class TQuilbyNewSectionForm : public QDialog {
    Q_OBJECT
public:
    explicit TQuilbyNewSectionForm(QWidget *parent = nullptr);
    ~TQuilbyNewSectionForm() override;

    std::uint32_t tag() const { return m_tag; }
    void setTag(std::uint32_t tag) { m_tag = tag; }

    void FormShow();
    void QuilbyNewSectionNameChange();

    QLineEdit *QuilbyNewSectionName = nullptr;
    QLabel *QuilbyNewSectionTypLabel = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::uint32_t m_tag = 0;
};
