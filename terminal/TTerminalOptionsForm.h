#pragma once

#include "TerminalLook.h"

#include <QDialog>
#include <QPointer>

#include <string>

class KelRegistry;
class QAction;
class QCheckBox;
class QColorDialog;
class QFontDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTabWidget;
class QWidget;

// The terminal's display options: the dialog and, at the same time, the
// reader and writer of the three option keys. Used once: created, handed the
// keys and defaults, read (InitExecute), maybe shown and written, read by the
// terminal window, freed.
//
// Reading a key puts each stored value into its control and writes the
// default of a missing one; a value of another type stops the reading of its
// key there. Writing writes only values that exist.
class TTerminalOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TTerminalOptionsForm(QWidget *owner = nullptr);
    ~TTerminalOptionsForm() override;

    // Handed in before InitExecute.
    std::string TransmitKey;
    std::string ReceiveKey;
    std::string TerminalKey;
    std::string TransmitArrowCaption;
    std::string ReceiveArrowCaption;
    terminallook::ColorValue ReceiveDefaultColor = 0;

    void InitExecute();
    void GetRegistryOptionsExecute();
    void GetRegistryOptionsTransmitExecute();
    void GetRegistryOptionsReceiveExecute();
    void GetRegistryOptionsTerminalExecute();
    void SetRegistryOptionsExecute();
    void SetRegistryOptionsTransmitExecute();
    void SetRegistryOptionsReceiveExecute();
    void SetRegistryOptionsTerminalExecute();
    void DisplayTerminalMonitorExecute();

    std::string FormatPreviewLine(int direction, int lineNumber, const std::string &data) const;
    std::string FormatPreviewPrefix(int direction, int lineNumber) const;

    void TransmitFontButtonClick();
    void ReceiveFontButtonClick();
    void TerminalBackgroundColorClick();

    // What the terminal window reads.
    bool transmitVisible() const;
    bool receiveVisible() const;
    std::string transmitInfo() const;
    std::string receiveInfo() const;
    int transmitDataFormat() const;
    int receiveDataFormat() const;
    const terminallook::FontSpec &transmitFont() const { return m_transmitFont; }
    const terminallook::FontSpec &receiveFont() const { return m_receiveFont; }
    bool displayLineNumber() const;
    bool displayDate() const;
    bool displayTime() const;
    terminallook::ColorValue monitorColor() const { return m_monitorColor; }
    bool monitorWordWrap() const { return m_monitorWordWrap; }

    // The preview, for tests.
    QPlainTextEdit *monitor() const { return Monitor; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Side {
        QWidget *page;
        QCheckBox *visible;
        QGroupBox *group;
        QLabel *infoLabel;
        QLineEdit *info;
        QPushButton *fontButton;
        QLabel *dataFormatLabel;
        QGroupBox *dataFormat;
        QButtonGroup *dataFormatItems;
        QLabel *font;
    };
    Side makeSide(QTabWidget *pages, const char *prefix, const char *pageName, const QString &title);
    void readSide(KelRegistry &registry, const Side &side, terminallook::FontSpec &font, bool receive);
    void writeSide(KelRegistry &registry, const Side &side, const terminallook::FontSpec &font, bool receive);
    void chooseFont(Side &side, terminallook::FontSpec &font);
    void setMonitorColor(terminallook::ColorValue value);
    void setMonitorWordWrap(bool on);
    void FormShow();

    QTabWidget *PageControl;
    Side m_transmit;
    Side m_receive;
    QWidget *TerminalTabSheet;
    QCheckBox *TerminalWordWrap;
    QPushButton *TerminalBackgroundColor;
    QGroupBox *TerminalDisplay;
    QCheckBox *TerminalDisplayLineNumber;
    QCheckBox *TerminalDisplayDate;
    QCheckBox *TerminalDisplayTime;
    QPlainTextEdit *Monitor;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QPushButton *ButtonHelp;
    QAction *DisplayTerminalMonitor;
    terminallook::FontSpec m_transmitFont;
    terminallook::FontSpec m_receiveFont;
    terminallook::ColorValue m_monitorColor = terminallook::systemWindowColor;
    bool m_monitorWordWrap = true;
    QColor m_lastChosenColor;
};

// The dialog while it exists.
extern QPointer<TTerminalOptionsForm> TerminalOptionsForm;
