#pragma once

#include "CmdExecuteRunLog.h"
#include "CommandExecuteFile.h"
#include "EX_Base.h"
#include "ImageList.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class NotificationMsgBase;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The command runner: runs the command vector of a Command Execute File
// against the connected device, one command after the other, each as often as
// its Loop says and with its TimeOut as the pause; optionally waits for the
// expected reply, marks received replies PASS or FAIL and writes a run log.
//
// Shown (DISPLAY Visible set) it is a modal dialog with the command grid and
// the run buttons; otherwise StartSendWithoutGUIExecute runs the file at
// once and the window, never shown, frees itself when the run ends. The
// runner is a child of the terminal window: whatever ends that window (its
// closing, the package going) ends the run first.
//
// The caller sets CommandFileName, calls InitCommandVectorExecute(this) (which
// shows why a file is refused and then returns false), then either exec()s
// the window or calls StartSendWithoutGUIExecute.
//
// Threads: the traffic notifications of the item "CmdExecute" arrive on any
// thread; the callback copies each message into a queue, and the window
// thread handles them in the order they were posted. Everything else (the
// run's state, the run log, the grid) belongs to the window thread.
class TTerminalCmdExecuteForm : public QDialog, public CommandExecuteFile {
    Q_OBJECT
public:
    // The owner is the terminal window: the runner goes with it.
    explicit TTerminalCmdExecuteForm(QWidget *owner = nullptr);
    ~TTerminalCmdExecuteForm() override;

    using CommandExecuteFile::InitCommandVectorExecute;
    // Reads the command file; a file refused is shown in a box (EXCEPTIONS
    // text with the path) and gives false, with nothing to run.
    bool InitCommandVectorExecute(QObject *sender);

    // --- window ---
    void FormShow();
    void FormResize();
    // False when closing is refused (the Close button is disabled); an active
    // run ends first.
    bool FormClose();
    void ButtonCancelClick();
    void InitLanguageExecute();

    // --- starting ---
    void StartSendWithGUIExecute();
    void StartSendWithoutGUIExecute();
    void InitGUIControlDisplayExecute();
    void InitGUIWithCommandExecute();
    void InitGUIControlStartExecute();
    void InitGUIControlStopExecute();
    void InitGUIControlPauseExecute();
    void SelectGUIActualCommandIndexExecute();
    void UnselectGUIActualCommandIndexExecute();
    void RegisterCommunicationNotificationExecute();
    void UnregisterCommunicationNotificationExecute();

    // --- the run ---
    // Ends an active run as the stop step does; a window never shown goes
    // too. For the terminal window, which the run must not outlive.
    void EndRunExecute();
    void StartSendExecute();
    void StopSendExecute();
    void TimerTimer();
    // Throws when the command did not go out (EX_CannotSendCommand) or a
    // channel is missing.
    void SendCommandAndReceive(const std::string &send, const std::string &receive,
                               std::uint32_t receiveTimeOut, std::uint32_t receiveMessages);
    bool WaitForExpectedReply(const std::string &expected, std::uint32_t count);

    // --- controls ---
    void CommandControlButtonStartClick();
    void CommandControlButtonPauseClick();
    void CommandControlButtonStopClick();
    void CommandControlButtonNextClick();
    void CommandControlButtonPrevClick();
    void CommandAttributeLoopTimeEnabledClick();
    // True when the key is dropped.
    bool CommandAttributeLoopTimeKeyPress(int key, const QString &text);
    void CommandAttributeLoopTimeExit();
    void TerminalCmdExecuteTreeItemDblClick(int itemIndex, int colIndex, int areaType, int button, int shift);
    void TerminalCmdExecuteTreeLButtonDblClkCell(int itemIndex, int colIndex);
    void TerminalCmdExecuteTreeLButtonDblClkCellBmp(int itemIndex, int colIndex);

    // The callback of the item "CmdExecute", on any thread.
    static void CmdExecuteNotificationCallback(NotificationMsgBase *message);

    // A command that did not go out.
    class EX_CannotSendCommand : public EX_Base {
    public:
        EX_CannotSendCommand();
    };

    // --- state ---
    std::int32_t ActualCommandIndex = 0;
    std::uint32_t LoopCounter = 0;
    std::uint32_t RepeatCounter = 0;
    std::string ExpectedReceive;
    bool ReplyMatched = false;
    bool BreakpointHold = false;
    bool PauseRequested = false;
    std::uint8_t State = 0;
    std::uint8_t NextState = 0;
    bool runActive() const;

    // Where the moments of the log entries come from (tests fix it).
    void setLogClock(cmdexecute::LogClock clock);
    // The step interval (10 ms), also what a TimeOut of 0 becomes.
    static void setStepInterval(int ms);
    static int stepInterval();
    // Handles what the callback queued, in order (window thread).
    void handleQueuedMessages();

    // --- controls ---
    QTreeWidget *TerminalCmdExecuteTree;
    QGroupBox *CommandGeneralGroupBox;
    QCheckBox *CommandAttributeLoopTimeEnabled;
    QLineEdit *CommandAttributeLoopTime;
    QLabel *CommandAttributeLoopTimeUnit;
    QGroupBox *CommandControlGroupBox;
    QPushButton *CommandControlButtonStart;
    QPushButton *CommandControlButtonPause;
    QPushButton *CommandControlButtonStop;
    QPushButton *CommandControlButtonNext;
    QPushButton *CommandControlButtonPrev;
    QPushButton *NewCommandButton;
    QPushButton *ChangeCommandButton;
    QPushButton *DeleteCommandButton;
    QPushButton *LoadCommandButton;
    QPushButton *SaveAsCommandButton;
    QPushButton *ButtonCancel;
    QPushButton *ButtonHelp;
    QTimer *Timer;
    gui::ImageList CmdExecuteImageList{16};
    // One action per operation, named like it without "Execute"; the writer
    // of the XML form is reached only through its action.
    QObject *CommandToolActionList;

public slots:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Queued {
        std::uint32_t kind = 0;
        std::string text;
        cmdexecute::LogTime moment;
    };
    void queueMessage(const NotificationMsgBase &message);
    void handleMessage(const Queued &message);
    void runStep();
    void stepSend();
    // Ends an active run as the stop step does, without freeing the window.
    void endRun();
    void failRun(const std::string &text);
    void setRunActive(bool active);
    void setButtons(bool start, bool pause, bool stop, bool next, bool prev, bool close);
    void writeLog(const std::string &entry);
    // The error text of the run log that could not be created or written.
    std::string logFailureText() const;
    void showError(const std::string &text);
    bool commandAt(std::int32_t index) const;

    std::mutex m_queueLock;
    std::deque<Queued> m_queue;
    cmdexecute::LogClock m_clock; // under m_queueLock
    bool m_handling = false;
    bool m_registered = false;
    bool m_shownOnce = false;
    bool m_logReported = false;
    cmdexecute::RunLog m_log;
};

// The runner in use; empty as soon as it is gone.
extern QPointer<TTerminalCmdExecuteForm> TerminalCmdExecuteForm;
