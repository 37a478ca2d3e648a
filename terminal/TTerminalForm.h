#pragma once

#include "TerminalLook.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QWidget>

#include "StatusPanelBar.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CfgQuilbyDevice;
class NotificationMsgBase;
class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QScrollArea;
class QTabWidget;
class QTimer;
namespace gui {
class StatusPanelBar;
}
namespace platform {
class TraceFile;
}

// The terminal window: shows every command sent to the device and every reply
// as one line in the look chosen for its direction, traces each line into
// "terminal.txt" in the trace folder, and sends what the user types.
//
// Lines arrive as notifications of the item "Terminal", on whichever thread
// posts them; the callback only copies them into the queue, and a 100 ms
// timer on the window thread moves them into the monitor. The callback finds
// the window under a module-wide lock that the destructor takes to clear it,
// so no callback reaches a window that is gone.
//
// The manager fills in the public members, then calls InitExecute. Tag 1
// keeps the window from freeing itself when it closes (the manager frees it).
class TTerminalForm : public QWidget {
    Q_OBJECT
public:
    explicit TTerminalForm(QWidget *owner = nullptr);
    ~TTerminalForm() override;

    // --- handed in by the manager ---
    QPointer<QAction> CloseNotificationAction;
    QPointer<QAction> RefreshUserCommandsAction;
    QPointer<QTabWidget> ToolsPageControl;
    QPointer<QWidget> ToolTabSheet;
    QPointer<QMenu> UserCommandMenu;
    int AvailableHeight = 0;
    int AvailableWidth = 0;
    CfgQuilbyDevice *Device = nullptr;
    QPointer<gui::StatusPanelBar> MainStatusBar;
    std::string TransmitOptionsKey;
    std::string ReceiveOptionsKey;
    std::string TerminalOptionsKey;
    std::string UserCommandFileKey;
    std::string TransmitArrowCaption;
    std::string ReceiveArrowCaption;
    int Tag = 0;

    // --- the options in use ---
    bool ShowTransmit = false;
    bool ShowReceive = false;
    std::string TransmitPrefix;
    std::string ReceivePrefix;
    int TransmitFormat = 0;
    int ReceiveFormat = 0;
    terminallook::FontSpec TransmitTextFont;
    terminallook::FontSpec ReceiveTextFont;
    bool ShowLineNumber = false;
    bool ShowDate = false;
    bool ShowTime = false;
    bool FirstPaint = true;

    // --- life cycle ---
    void InitExecute();
    void InitFormWithActualLanguageExecute();
    void InitTerminalOptionsAttributesExecute();
    void InitUserDefineCommandPopupMenuExecute();
    void RegisterCommunicationNotificatinExecute();
    void UnregisterCommunicationNotificatinExecute();
    void FormResize();
    void FormShow();
    void FormActivate();
    void FormPaint();
    void FormClose();

    // --- the manager's forwarding targets ---
    void TerminalLoadFileExecute(QObject *sender);
    void TerminalSendFileExecute(QObject *sender);
    void TerminalSaveAsExecute(QObject *sender);
    void TerminalPrintExecute(QObject *sender);
    void TerminalClearExecute(QObject *sender = nullptr);
    void TerminalOptionsExecute(QObject *sender = nullptr);
    void TerminalDefineCommandExecute(QObject *sender = nullptr);

    // --- the queue and the monitor ---
    static void TerminalNotificationCallback(NotificationMsgBase *message);
    void QueueMessage(const NotificationMsgBase &message);
    void TerminalTimerTimer();
    void DisplayMessage(std::uint32_t kind, const std::string &text);
    std::string FormatMonitorLine(int direction, int lineNumber, const std::string &data) const;
    std::string FormatLinePrefix(int direction, int lineNumber) const;
    // The lines the monitor holds (0 when empty).
    int monitorLineCount() const { return m_lineCount; }
    std::size_t queuedCount() const;
    void TerminalRichEditChange();
    void TerminalRichEditSelectionChange();
    void TerminalToolCommandPanelResize();

    // --- sending ---
    // 0 when the text went out, -1 without a protocol interface on the
    // serial channel, -2 when the channel reports it did not go out; the
    // channel's exceptions pass. The text ends at its first NUL byte.
    int SendToDevice(const std::string &text);
    std::uint8_t GetCommunicationChannelType() const;
    // Enter and Esc of the command line; true when the key is swallowed.
    bool TerminalCommandLineKeyPress(int key);
    // F1 to F12 (Qt key codes), with Ctrl the user commands 12 to 23.
    void TerminalCommandLineKeyDown(int key, bool ctrl);
    // Keys of the monitor; true when handed to the command line.
    bool TerminalRichEditKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Cmd0Click(QAction *sender);
    void TerminalSendUserInputCommandExecute(QAction *sender);
    void TerminalSendLastUserCommandExecute() {}
    // The history slot the next command goes to.
    int historyTag() const;
    // The stored command of a history item.
    static std::string historyText(const QAction *item);

    // The controls.
    QLabel *TerminalLineCountLabel;
    QLineEdit *TerminalLineCount;
    QPlainTextEdit *TerminalRichEdit;
    QLabel *TerminalCommandLineLabel;
    QLineEdit *TerminalCommandLine;
    QScrollArea *TerminalCommandScrollBox;
    QWidget *TerminalToolCommandPanel;
    QTimer *TerminalTimer;
    QMenu *TerminalCommandLinePopupMenu;
    QAction *Cmd[10];
    QAction *TerminalLoadFile;
    QAction *TerminalSendFile;
    QAction *TerminalSaveAs;
    QAction *TerminalPrint;
    QAction *TerminalClear;
    QAction *TerminalOptions;
    QAction *TerminalSendUserCommand;
    QAction *TerminalDefineCommand;
    QAction *TerminalSendUserInputCommand;

    // --- terminal files and printing ---
    QFileDialog *TerminalOpenDialog;
    QFileDialog *TerminalSaveDialog;
    QFileDialog *TerminalSendFileOpenDialog;
    // Prints the monitor on the printer (the one chosen in the print dialog);
    // a failure shows "error.cannot_print". True when it printed.
    bool PrintMonitorExecute(QPrinter &printer);
    // The name in the page header: the terminal file last loaded.
    QString PrintFileName() const { return m_printFileName; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class KeyboardFilter;
    struct Queued {
        std::uint32_t kind;
        std::string text;
    };
    void appendLine(const std::string &line, const terminallook::FontSpec &font);
    void showSendError();
    // Sends and reports a failure with the error box; true when it went out.
    bool sendOrReport(const std::string &text);
    void createFileDialogs();
    QString mainWindowCaption() const;

    mutable std::mutex m_queueLock;
    std::vector<Queued> m_queue;
    bool m_closed = false;
    bool m_fontsValid = true;
    int m_lineCount = 0;
    int m_addedThisTick = 0;
    // While a tick shows its lines: their trace, written in one piece at the
    // tick's end, and the character format of the font last used.
    std::string *m_traceBatch = nullptr;
    terminallook::FontSpec m_formatFont;
    QTextCharFormat m_format;
    bool m_formatValid = false;
    // Lines of one font not yet in the monitor, one block each, inserted in
    // one piece: at the tick's end or before a line of another font.
    QString m_pending;
    terminallook::FontSpec m_pendingFont;
    int m_pendingCount = 0;
    const QTextCharFormat &formatOf(const terminallook::FontSpec &font);
    void insertPending();
    std::unique_ptr<platform::TraceFile> TraceFile;
    std::unique_ptr<KeyboardFilter> m_keyboardFilter;
    QString m_printFileName;
};

// The current terminal window; empty as soon as the window is gone.
extern QPointer<TTerminalForm> TerminalForm;
