#pragma once

#include "BootCalls.h"
#include "BootProgress.h"
#include "BootRunSequence.h"

#include <QDialog>
#include <QGroupBox>
#include <QPixmap>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CfgQuilbyDevice;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QSocketNotifier;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TBootForm;
class TKommunicationDialogForm;

// A radio group: a group box with its items in columns and ItemIndex, -1
// while none is chosen.
class TBootRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TBootRadioGroup(QWidget *parent, const QString &name, const QStringList &items, int columns);
    int ItemIndex() const;
    void setItemIndex(int index);
    void setItemText(int index, const QString &text);
    QString itemText(int index) const;

signals:
    void clicked();

private:
    QButtonGroup *m_buttons;
};

// The small dialog that asks for the word of the extended options.
class TBootOptionsAccessForm : public QDialog {
    Q_OBJECT
public:
    TBootOptionsAccessForm(TBootForm *boot, QWidget *owner);

    QLabel *BootOptionsAccessLabel = nullptr;
    QLineEdit *Password = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormShow();
    void FormClose();

    TBootForm *m_boot;
    bool m_opened = false;
};

// The firmware download dialog: the application file and the boot baud
// rate, the device state, the version grid, the flash monitor, the progress
// and the state line; Boot and Cancel; behind the access word the extended
// options; after a verification the flash data read back. The run control
// lives in boot::BootRunSequence and the reactions to the library's events
// in boot::BootProgress; the dialog shows their state and forwards the
// clicks. Each library call runs on the dialog's worker thread while the
// window thread keeps its events: the library's callback hands each event
// to the window thread and waits for the answer. While a call runs the
// close box and Escape act as Cancel, and the dialog closes once the call
// has returned.
//
// Modal, made and freed by TBootManager::ShowBootForm. Window thread only
// (but for the callback, which may come from the worker).
class TBootForm : public QDialog, private boot::BootRunHost, private boot::BootProgressHost {
    Q_OBJECT
    // Activated once and no handler or library call running: what a script
    // driving the dialog from outside waits for (by name, as the dialog may
    // come from a package's own copy of this class).
    Q_PROPERTY(bool idle READ idle)
public:
    explicit TBootForm(QWidget *owner = nullptr);
    ~TBootForm() override;

    // --- members the manager hands over ---
    std::string BootBaudrateValue = "Baudrate";
    std::string BootPathValue = "Path";
    std::string BootPreviousAppFile;
    std::string BootFactoryDefaultValue = "FactoryDefaultSettings";
    std::string BootRegistryKey;
    CfgQuilbyDevice *BootDevice = nullptr;
    TKommunicationDialogForm *BootCommDialog = nullptr;

    // The library the dialog drives.
    boot::BootCalls library = boot::wobtalCalls();

    // The preparation switch: 0 until the first activation prepared the buffers.
    int Tag() const { return m_tag; }
    bool BootReady() const { return m_sequence.ready; }
    int BootCallbackCount() const { return m_progress.state.callbackCount; }
    const boot::BootProgress &progress() const { return m_progress; }
    const boot::BootRunSequence &sequence() const { return m_sequence; }
    // A library call is running on the worker.
    bool callRunning() const { return m_callRunning; }
    // How often the dialog was activated (the first prepares the buffers).
    int activations() const { return m_activations; }
    bool idle() const { return m_activations > 0 && m_busy == 0 && !m_callRunning; }
    // The flash monitor as shown.
    const QPixmap &flashPicture() const { return m_flash; }
    // The longest time the window thread spent on one library event.
    std::chrono::nanoseconds longestEvent() const { return m_longestEvent; }

    // --- controls, by the names of the layout ---
    QGroupBox *BootDisplayMainGroup = nullptr;
    QGroupBox *CommunicationOptions = nullptr;
    QLabel *CommunicationOptionsAppFileLabel = nullptr;
    QLineEdit *CommunicationOptionsAppFile = nullptr;
    QPushButton *CommunicationOptionsAppFileButto = nullptr;
    QLabel *CommunicationOptionsBaudLabel = nullptr;
    QComboBox *CommunicationOptionsBaudComboBox = nullptr;
    QGroupBox *CommunicationMessage = nullptr;
    QLabel *BootMessageBoxStateDeviceStateLa = nullptr;
    TBootRadioGroup *BootMessageBoxStateDeviceState = nullptr;
    QTableWidget *BootControllGrid = nullptr;
    QGroupBox *CommunicationStatus = nullptr;
    QLabel *BootStateProgressBarName = nullptr;
    QProgressBar *BootStateProgressBar = nullptr;
    QLabel *BootStateLineName = nullptr;
    QLineEdit *BootStateLine = nullptr;
    QGroupBox *CommunicationButtons = nullptr;
    QPushButton *BootPerformBoot = nullptr;
    QPushButton *BootCancel = nullptr;
    QLabel *BootPictureTitle = nullptr;
    QLabel *BootDisplayFlashPicture = nullptr;
    QCheckBox *BootDisplayFlashBox = nullptr;
    QGroupBox *BootDisplayButtonGroup = nullptr;
    QPushButton *BootDisplayFormExit = nullptr;
    QPushButton *BootDisplayFormAccess = nullptr;
    QPushButton *BootDisplayFormHelp = nullptr;

    QFrame *BootEnhancedFutures = nullptr;
    QLabel *BootOptionsLabel = nullptr;
    QTabWidget *TabbedNotebook1 = nullptr;
    QPushButton *FileNewOK = nullptr;
    QPushButton *FileNewCancel = nullptr;
    QPushButton *FileNewHelp = nullptr;
    QLabel *BootAOBootModeLabel = nullptr;
    TBootRadioGroup *BootAOBootMode = nullptr;
    QLabel *BootAODeviceTypeLabel = nullptr;
    QComboBox *BootAODeviceType = nullptr;
    QLabel *BootAOFillCharacterLabel = nullptr;
    QLineEdit *BootAOFillCharacter = nullptr;
    QCheckBox *BootAOAppPC20Checkbox = nullptr;
    QLabel *BootAOAppStartLabel = nullptr;
    QLabel *BootAOAppContBlockLabel = nullptr;
    QLineEdit *BootAOAppContBlockStart = nullptr;
    QLabel *BootAODspContBlockLabel = nullptr;
    QLineEdit *BootAODspContBlockStart = nullptr;
    QLabel *BootAOBootContBlockLabel = nullptr;
    QLineEdit *BootAOBootContBlockStart = nullptr;
    TBootRadioGroup *BootSelectionRadioGroup = nullptr;
    QLabel *StartLabel = nullptr;
    QLabel *PathLabel = nullptr;
    // Boot, config, erase, write, read and info kernel, in the page's order.
    struct KernelRow {
        QLabel *label = nullptr;
        QLineEdit *start = nullptr;
        QLineEdit *path = nullptr;
        QPushButton *browse = nullptr;
    };
    KernelRow kernelRows[6];
    QCheckBox *CommunicationOptionsVerify = nullptr;
    QCheckBox *CommunicationOptionsDisplayRead = nullptr;

    QFrame *FlashData = nullptr;
    QLabel *FlashDataLabel = nullptr;
    QTableWidget *FlashDataHexEditHead = nullptr;
    QTableWidget *FlashDataHexEdit = nullptr;
    QPushButton *FlashDataOK = nullptr;
    QPushButton *FlashDataCancel = nullptr;
    QPushButton *FlashDataHelp = nullptr;

    QMenu *BootAdwancedOptionPopup = nullptr;
    QAction *BootAdwancedOption = nullptr;
    QObject *ActionList1 = nullptr;
    QAction *CommunicationOptionsAppFileOnClick = nullptr;
    QAction *CommunicationOptionsAppFileOnExit = nullptr;

    // --- operations ---
    void InitExecute();
    void InitLanguageExecute();
    void InitComponentsExecute();
    void LoadLastRegistryOptionsExecute();
    void SaveRegistryOptionsExecute();
    void CommunicationOptionsAppFileButtoClick();
    void CommunicationOptionsAppFileOnClickExecute();
    void CommunicationOptionsAppFileOnExitExecute();
    void CommunicationOptionsBaudComboBoxChange();
    // Row: 0 boot, 1 config, 2 erase, 3 write, 4 read, 5 info kernel.
    void BootAOKernelPathBrowseClick(int row);
    void BootAdwancedOptionClick();
    void FileNewOKClick();
    void FileNewCancelClick();
    void FlashDataOKClick();
    void FlashDataCancelClick();
    void BootPerformBootClick();
    void BootCancelClick();
    // BootInitBuffer of the dialog.
    void BootInitBuffer(int argument);
    // The error box of a result code.
    void BootShowResult(std::uint8_t code);

    // The extended options after the right word (the access dialog's OK).
    void openExtendedOptions();
    // The four groups enabled again (the access dialog's Cancel and close).
    void enableOptionGroups();

    // The library's events, on the window thread.
    void handleEvent(const boot::BootEvent &event, std::uint8_t &answer);
    // An event from the worker: handed to the window thread, which answers.
    void deliverFromWorker(const boot::BootEvent &event, std::uint8_t &answer);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildExtendedOptions();
    void buildFlashData();
    void FormShow();
    void FormActivate();
    void FormClose();
    // Runs the handler unless a library call is running (the window keeps
    // its events during a call, but no second call may start).
    void idleOnly(const char *name, const std::function<void()> &handler);
    // A file name shown in a path edit by the dialog's rule.
    static void showPath(QLineEdit *edit, const std::string &path);
    static std::string pathInUse(const QLineEdit *edit);
    // The project file's folder from the main window's caption, if any.
    std::string projectFolder() const;
    std::string chooseFile(const std::string &initialFolder);
    // Runs one library call on the worker; the window thread keeps its
    // events until it returns.
    std::uint8_t runOnWorker(const std::function<std::uint8_t()> &call);
    void applyOptions();
    void draw(const boot::Drawing &drawing);
    void showGrid();
    // The Dremo 200's wider grid, and a language's longer heads.
    void widenBy(int pixels);
    // The version grid's columns to their texts (see fitGridColumns).
    void fitVersionGrid();
    bool m_holdGridFit = false;
    void showState();
    void showFlashRows();
    void setGroupCursors(bool busy);

    // boot::BootRunHost
    boot::BootDialogValues dialogValues() const override;
    KommControls communicationControls() const override;
    bool verificationChecked() const override;
    bool displayReadChecked() const override;
    std::uint8_t initBootBuffer(std::uint8_t deviceCode, const boot::CommRecord &comm,
                                const boot::ParameterRecord &parameter) override;
    std::uint8_t startApplicationBoot() override;
    std::uint8_t verifyApplicationCode() override;
    std::uint8_t setFactoryDefault() override;
    void saveOptions() override { SaveRegistryOptionsExecute(); }
    void beginInit() override;
    void endInit(bool prepared) override;
    void beginRun() override;
    void lockRun() override;
    void reopenOptions() override;
    void showFlashData() override;
    void endRun() override;
    void refresh() override;
    bool question(const std::string &title, const std::string &text, int flags) override;
    void box(const std::string &title, const std::string &text, int flags) override;
    void showResult(std::uint8_t code) override { BootShowResult(code); }
    void showRunResult(std::uint8_t code, const std::string &deviceState) override;
    // boot::BootProgressHost
    void busyCursor(bool busy) override;

    // One thread for the library calls, one call at a time.
    class Worker {
    public:
        Worker();
        ~Worker();
        void run(std::function<void()> job);

    private:
        std::mutex m_lock;
        std::condition_variable m_wake;
        std::function<void()> m_job;
        bool m_stop = false;
        std::thread m_thread;
    };

    // The hand-over from the worker to the window thread: the worker leaves
    // an event (or the end of its call) and wakes the window thread's event
    // loop through an eventfd it watches, then waits for the answer. Not a
    // posted call: posted calls that come while a posted call is handled
    // would wait for it, and a handler may be one.
    struct Mailbox {
        std::mutex lock;
        std::condition_variable answered;
        std::optional<boot::BootEvent> event;
        std::uint8_t answer = 0;
        bool callEnded = false;
    };
    void onMailbox();

    int m_tag = 0;
    Mailbox m_mailbox;
    int m_wakeFd = -1;
    QSocketNotifier *m_wakeNotifier = nullptr;
    QEventLoop *m_callLoop = nullptr;
    boot::BootProgress m_progress;
    boot::BootRunSequence m_sequence;
    QPixmap m_flash;
    QFileDialog *BootOpenFile = nullptr;
    bool m_callRunning = false;
    bool m_closePending = false;
    // Handlers running that may call the library (a close waits for them).
    int m_busy = 0;
    bool m_closing = false;
    bool m_overrideCursor = false;
    bool m_busyCursor = false;
    int m_activations = 0;
    std::chrono::nanoseconds m_longestEvent{0};
    std::unique_ptr<Worker> m_worker;
};

// The package's one dialog while it exists.
extern TBootForm *BootForm;

// The callback the records carry: hands the event to BootForm on the window
// thread and waits for the answer.
extern "C" void BootProgressCallback(const char *text, std::uint8_t event, std::int32_t kind,
                                     std::uint8_t *answer, std::uint32_t a, std::uint32_t b);
