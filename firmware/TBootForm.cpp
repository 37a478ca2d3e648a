/*
 * Builds and runs the firmware download dialog and its access dialog, and makes the library calls
 * on a worker thread while the window goes on handling events. Clicks enter through idleOnly and
 * reach m_sequence, which calls back into the form as its host; runOnWorker then starts the call
 * and turns a local event loop until it ends. Library events travel the other way:
 * BootProgressCallback hands them to deliverFromWorker, an eventfd wakes onMailbox on the window
 * thread, and the worker waits for the answer. m_progress holds the state both directions meet in,
 * and it is handled on the window thread.
 */
#include "TBootForm.h"

#include "BootAccessWord.h"
#include "BootTables.h"
#include "BootTexts.h"
#include "CfgQuilbyDevice.h"
#include "FileDialog.h"
#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "KelRegistry.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TKommunicationDialogForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

// The dialog that BootProgressCallback delivers to, since the C callback carries no object. The
// constructor sets it and the destructor clears it if it still points to that dialog. While it is
// null, events are dropped and their answers stay untouched.
TBootForm *BootForm = nullptr;

namespace {

// The version grid's column width in the design.
constexpr int gridColumnWidth = 103;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string ss(const QString &text)
{
    return text.toStdString();
}

// The language text of a key of section "BOOT" (or another).
QString lang(const char *key, const char *section = boot::section)
{
    return qs(getLangText(section, key));
}

// InitLanguageExecute and the access dialog's FormShow test this before they call lang, so the
// captions of the design stay when there is no reader.
bool haveReader()
{
    return KelSingleInstance<LangReader>::instanceExists();
}

bool fileExists(const std::string &path)
{
    // With an error code the check reports trouble instead of throwing. A path that cannot be
    // examined counts as no file, and so do a folder and an empty string.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The parent owns the new widget and deletes it, so the pointers the form keeps must not be
// deleted by hand.
template <typename W> W *make(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

template <typename W> W *placed(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    W *widget = make<W>(parent, name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, int left, int top, const QString &text, int width = -1)
{
    auto *l = make<QLabel>(parent, name);
    l->setText(text);
    l->move(left, top);
    // Gives the label the size of its text; a positive width then replaces the width alone, while
    // -1 keeps what the text needs.
    l->adjustSize();
    if (width > 0)
        l->resize(width, l->height());
    return l;
}

QPushButton *button(QWidget *parent, const char *name, int left, int top, int width, int height,
                    const QString &text)
{
    auto *b = placed<QPushButton>(parent, name, left, top, width, height);
    b->setText(text);
    // Push buttons in a QDialog are auto-default, so Enter in a field could click one. With this
    // off Enter starts nothing; the access dialog turns it on again for its OK button.
    b->setAutoDefault(false);
    return b;
}

QGroupBox *group(QWidget *parent, const char *name, int left, int top, int width, int height,
                 const QString &title = QString())
{
    auto *g = placed<QGroupBox>(parent, name, left, top, width, height);
    g->setTitle(title);
    return g;
}

QLineEdit *hexEdit(QWidget *parent, const char *name, int left, int top, int width, int height,
                   const char *text, int digits)
{
    auto *edit = placed<QLineEdit>(parent, name, left, top, width, height);
    edit->setText(QString::fromLatin1(text));
    edit->setMaxLength(digits);
    // The pattern also accepts fewer digits than the field holds, none included. With 8 digits
    // "FFFFF000" and an empty text both pass, while an x cannot be typed, so whoever reads the
    // field must expect a short or empty value.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(digits)), edit));
    return edit;
}

// A grid cell, made when missing.
QTableWidgetItem *cell(QTableWidget *grid, int row, int column)
{
    // A table has no item where none was set, so item() can be null. The new item can be neither
    // edited nor selected, and the table takes ownership of it.
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, column, item);
    }
    return item;
}

void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    QTableWidgetItem *item = cell(grid, row, column);
    // Written only when different, because a write signals dataChanged, and for the version grid
    // that means measuring all columns again.
    if (item->text() != text)
        item->setText(text);
}

// The version grid's columns as the design has them while every text fits;
// otherwise a column whose text is longer gets the width it needs and the
// others share the rest of the view, so that a longer language's row names
// or heads stay whole beside the device's values. Gives the pixels the view
// lacks for all the headed columns' texts.
int fitGridColumns(QTableWidget *grid, int designWidth)
{
    // Column 0 is counted in any case, then the columns after it as long as they have a head. With
    // heads in columns 1 to 3 this gives 4, and columns 4 and 5 keep the design width.
    int used = 1;
    while (used < grid->columnCount() && grid->item(0, used) && !grid->item(0, used)->text().isEmpty())
        ++used;
    // Qt's cell painting keeps this margin on both sides of a text, and the grid line takes one
    // more pixel. Without it a text that just fits by its own width would be cut short.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
                       (grid->showGrid() ? 1 : 0);
    std::vector<int> needed(static_cast<std::size_t>(used), 0);
    for (int c = 0; c < used; ++c)
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem *item = grid->item(r, c); item && !item->text().isEmpty())
                needed[static_cast<std::size_t>(c)] =
                    std::max(needed[static_cast<std::size_t>(c)],
                             QFontMetrics(item->font()).horizontalAdvance(item->text()) + margin);
    // The view inside the frame; the viewport has its size only once shown.
    int rest = grid->width() - 2 * grid->frameWidth();
    int sharing = 0;
    // Columns needing more than the design width take their need out of the rest; the others are
    // counted to share what remains. In a view of 415 pixels with needs of 150, 80, 80 and 80 this
    // leaves 265 for three columns, which get 88, 88 and 89.
    for (const int n : needed)
        n > designWidth ? rest -= n : ++sharing;
    for (int c = 0; c < grid->columnCount(); ++c) {
        int width = designWidth;
        // When every column shares, no text is too long and the design width stays for all.
        if (sharing < used && c < used) {
            const int n = needed[static_cast<std::size_t>(c)];
            if (n > designWidth) {
                width = n;
            } else {
                // The column itself is counted in sharing, so the division is never by zero. A
                // share does not fall below the column's own text, so the rest may turn negative.
                width = std::max(n, rest / sharing);
                rest -= width;
                --sharing;
            }
        }
        if (grid->columnWidth(c) != width)
            grid->setColumnWidth(c, width);
    }
    // The deficit of the view. Needs of 200, 150, 100 and 100 in 415 pixels take the rest down to
    // -135, so 135 is returned.
    return std::max(0, -rest);
}

QColor colourOf(boot::Drawing::Colour colour)
{
    switch (colour) {
    case boot::Drawing::Colour::Red:
        return QColor(255, 0, 0);
    case boot::Drawing::Colour::Green:
        return QColor(0, 128, 0);
    case boot::Drawing::Colour::Teal:
        return QColor(0, 128, 128);
    case boot::Drawing::Colour::Blue:
        return QColor(0, 0, 255);
    }
    return {};
}

// A byte of the flash data as a character of the grid: control codes as
// their Unicode pictures, so that every byte shows.
QString byteCharacter(const std::string &character)
{
    if (character.empty())
        return {};
    // Made unsigned so that bytes from 0x80 up do not turn negative and pass for control codes.
    // 0x0A becomes the picture U+240A, and 0x41 stays "A".
    const auto byte = static_cast<unsigned char>(character[0]);
    if (byte < 0x20)
        return QString(QChar(0x2400 + byte));
    if (byte == 0x7F)
        return QString(QChar(0x2421));
    return QString(QChar(byte));
}

// Indexes into kernelRows, in the order of the rows on the Kernel tab. dialogValues puts them into
// the order of the records.
constexpr int kernelBoot = 0;
constexpr int kernelConfig = 1;
constexpr int kernelErase = 2;
constexpr int kernelWrite = 3;
constexpr int kernelRead = 4;
constexpr int kernelInfo = 5;

} // namespace

// --- radio group -----------------------------------------------------------

TBootRadioGroup::TBootRadioGroup(QWidget *parent, const QString &name, const QStringList &items, int columns)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(name);
    // The layout belongs to the group box and places the items row by row: three items in three
    // columns make one row, in one column three rows.
    auto *layout = new QGridLayout(this);
    // Narrow margins leave the items' longer texts of a language their room.
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setHorizontalSpacing(2);
    layout->setVerticalSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], this);
        radio->setObjectName(name + QString::number(i));
        // The item's position becomes its id, which is what checkedId and button() work with, so
        // items count from 0.
        m_buttons->addButton(radio, i);
        layout->addWidget(radio, i / columns, i % columns);
    }
    // idClicked comes from a click and not from setChecked, so showing a device state through
    // setItemIndex does not emit clicked.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this] { emit clicked(); });
}

// Gives -1 while no item is checked, the same number that setItemIndex takes to uncheck them all.
int TBootRadioGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

void TBootRadioGroup::setItemIndex(int index)
{
    // An index without a button, such as -1, goes on to uncheck all. An exclusive group refuses to
    // uncheck its chosen button, which is why that path lifts the exclusiveness.
    if (QAbstractButton *chosen = m_buttons->button(index)) {
        chosen->setChecked(true);
        return;
    }
    // No item: the group lets none be checked for a moment.
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(false);
    m_buttons->setExclusive(true);
}

void TBootRadioGroup::setItemText(int index, const QString &text)
{
    if (QAbstractButton *b = m_buttons->button(index))
        b->setText(text);
}

QString TBootRadioGroup::itemText(int index) const
{
    QAbstractButton *b = m_buttons->button(index);
    return b ? b->text() : QString();
}

// --- worker ---------------------------------------------------------------

TBootForm::Worker::Worker()
    : m_thread([this] {
          // One thread serves the whole life of the form, so the library sees its worker calls
          // come from the same thread. The lock is held while looking for a job and given up while
          // one runs, so that run and the destructor can get in.
          std::unique_lock lock(m_lock);
          while (true) {
              m_wake.wait(lock, [this] { return m_stop || m_job; });
              // A stop counts only when no job is waiting: a job already handed over is still
              // carried out, and the next pass ends the thread.
              if (!m_job)
                  return;
              std::function<void()> job = std::move(m_job);
              // A moved-from function is left in an unspecified state; without this the wait could
              // take the old job for a new one.
              m_job = nullptr;
              lock.unlock();
              job();
              lock.lock();
          }
      })
{
}

TBootForm::Worker::~Worker()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    // Waits until a running job has ended, so the members the thread uses outlive it.
    m_thread.join();
}

void TBootForm::Worker::run(std::function<void()> job)
{
    {
        std::lock_guard lock(m_lock);
        // There is one slot and no queue, so a second job given before the first is taken would
        // replace it. runOnWorker keeps to one at a time, because it does not return before its
        // job has ended.
        m_job = std::move(job);
    }
    m_wake.notify_all();
}

// --- the dialog -----------------------------------------------------------

TBootForm::TBootForm(QWidget *owner)
    : QDialog(owner), m_sequence(*this, m_progress), m_worker(std::make_unique<Worker>())
{
    setObjectName(QStringLiteral("BootForm"));
    BootForm = this;
    // A counter that the worker can write to and a socket notifier can watch. Non-blocking, so
    // that reading it when it is already empty returns at once instead of stopping the window. If
    // it cannot be made, runOnWorker refuses every call with 255.
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd >= 0) {
        m_wakeNotifier = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read, this);
        connect(m_wakeNotifier, &QSocketNotifier::activated, this, [this] { onMailbox(); });
    }
    buildForm();
}

TBootForm::~TBootForm()
{
    // The worker has no call left: it goes first, then its wake-up line.
    m_worker.reset();
    // The notifier goes before the descriptor is closed, since the system may give a closed number
    // to something else while it is still being watched.
    delete m_wakeNotifier;
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    // An override cursor belongs to the whole application and would stay after the dialog is gone.
    if (m_overrideCursor)
        QApplication::restoreOverrideCursor();
    if (BootForm == this)
        BootForm = nullptr;
}

// Places the widgets at fixed pixel positions with English captions, which InitLanguageExecute
// replaces later. The two panels have to be built after BootDisplayMainGroup, their parent, and
// before the connections at the end, which use their buttons.
void TBootForm::buildForm()
{
    setWindowTitle(QStringLiteral("BOOT UTILITY"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(692, 453);
    // Set before any child is made: the children inherit the font, and label measures its text
    // with it.
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);

    BootDisplayMainGroup = group(this, "BootDisplayMainGroup", 5, 2, 680, 395);
    CommunicationOptions =
        group(BootDisplayMainGroup, "CommunicationOptions", 10, 10, 440, 70, "Boot options");
    CommunicationOptionsAppFileLabel =
        label(CommunicationOptions, "CommunicationOptionsAppFileLabel", 15, 22, "File name");
    CommunicationOptionsAppFile =
        placed<QLineEdit>(CommunicationOptions, "CommunicationOptionsAppFile", 115, 19, 180, 21);
    CommunicationOptionsAppFile->setReadOnly(true);
    // A line edit has no click signal. The filter turns a press into the start of editing and the
    // loss of focus into its end.
    CommunicationOptionsAppFile->installEventFilter(this);
    CommunicationOptionsAppFileButto =
        button(CommunicationOptions, "CommunicationOptionsAppFileButto", 305, 19, 125, 21, "Browse ...");
    CommunicationOptionsBaudLabel =
        label(CommunicationOptions, "CommunicationOptionsBaudLabel", 15, 45, "Baud rate");
    CommunicationOptionsBaudComboBox =
        placed<QComboBox>(CommunicationOptions, "CommunicationOptionsBaudComboBox", 115, 43, 180, 21);
    for (const char *rate : boot::baudListItems())
        CommunicationOptionsBaudComboBox->addItem(QString::fromLatin1(rate));
    // Filling an empty combo box selects its first item. This takes the selection back until a
    // stored rate or the default is loaded.
    CommunicationOptionsBaudComboBox->setCurrentIndex(-1);

    CommunicationMessage =
        group(BootDisplayMainGroup, "CommunicationMessage", 10, 83, 440, 190, "Boot information");
    // The whole group is for display only. Its radio buttons cannot be clicked, but showState and
    // showGrid can still write to them and to the grid.
    CommunicationMessage->setEnabled(false);
    BootMessageBoxStateDeviceStateLa =
        label(CommunicationMessage, "BootMessageBoxStateDeviceStateLa", 15, 24, "Device state");
    BootMessageBoxStateDeviceState =
        new TBootRadioGroup(CommunicationMessage, "BootMessageBoxStateDeviceState",
                            {"normal boot", "user boot", "primary boot"}, 3);
    BootMessageBoxStateDeviceState->setGeometry(115, 13, 315, 35);
    BootControllGrid = placed<QTableWidget>(CommunicationMessage, "BootControllGrid", 8, 52, 417, 129);
    BootControllGrid->setRowCount(6);
    BootControllGrid->setColumnCount(6);
    BootControllGrid->horizontalHeader()->hide();
    BootControllGrid->verticalHeader()->hide();
    BootControllGrid->horizontalHeader()->setDefaultSectionSize(gridColumnWidth);
    BootControllGrid->verticalHeader()->setDefaultSectionSize(20);
    BootControllGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BootControllGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BootControllGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row 0 and column 0 stand in for the header views hidden above, so they get the colour of a
    // button. Making the items here also fills the corner, which both passes reach.
    for (int i = 0; i < 6; ++i) {
        cell(BootControllGrid, 0, i)->setBackground(palette().button());
        cell(BootControllGrid, i, 0)->setBackground(palette().button());
    }
    // Each text that comes (language, file, device) may need another share.
    connect(BootControllGrid->model(), &QAbstractItemModel::dataChanged, this,
            [this] { fitVersionGrid(); });

    CommunicationStatus = group(BootDisplayMainGroup, "CommunicationStatus", 10, 275, 440, 60, "Boot state");
    CommunicationStatus->setEnabled(false);
    BootStateProgressBarName = label(CommunicationStatus, "BootStateProgressBarName", 15, 17, "Progress");
    BootStateProgressBar =
        placed<QProgressBar>(CommunicationStatus, "BootStateProgressBar", 100, 17, 330, 16);
    BootStateProgressBar->setRange(0, 100);
    BootStateProgressBar->setValue(0);
    BootStateProgressBar->setTextVisible(false);
    BootStateLineName = label(CommunicationStatus, "BootStateLineName", 15, 37, "Action");
    BootStateLine = placed<QLineEdit>(CommunicationStatus, "BootStateLine", 100, 35, 330, 21);
    BootStateLine->setReadOnly(true);
    BootStateLine->setFocusPolicy(Qt::NoFocus);
    BootStateLine->setStyleSheet(QStringLiteral(
        "QLineEdit { color: yellow; background: blue; font-family: \"Courier\", monospace; }"));
    QFont fixed(QStringLiteral("Courier"));
    fixed.setStyleHint(QFont::TypeWriter);
    BootStateLine->setFont(fixed);

    CommunicationButtons = group(BootDisplayMainGroup, "CommunicationButtons", 10, 335, 440, 52);
    BootPerformBoot = button(CommunicationButtons, "BootPerformBoot", 56, 16, 140, 25, "&Boot");
    BootPerformBoot->setEnabled(false);
    BootCancel = button(CommunicationButtons, "BootCancel", 245, 16, 140, 25, "&Cancel");
    // Nothing to cancel before a preparation or run.
    BootCancel->setEnabled(false);

    BootPictureTitle = placed<QLabel>(BootDisplayMainGroup, "BootPictureTitle", 460, 26, 210, 24);
    BootPictureTitle->setText(QStringLiteral("FLASH MONITOR"));
    BootPictureTitle->setAlignment(Qt::AlignCenter);
    BootPictureTitle->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));
    BootDisplayFlashPicture =
        placed<QLabel>(BootDisplayMainGroup, "BootDisplayFlashPicture", 480, 56, 170, 297);
    // The picture is kept between drawings, and the frame is painted once because draw adds only
    // its own shape. Qt draws an outline one pixel larger than the size given, so this one runs
    // from 21 to 152 across and from 21 to 277 down.
    m_flash = QPixmap(170, 297);
    m_flash.fill(Qt::transparent);
    {
        // The inner block ends this painter before draw opens another on the same pixmap; only one
        // may be active at a time.
        QPainter painter(&m_flash);
        painter.setPen(QColor(64, 64, 64));
        painter.drawRect(21, 21, 131, 256);
    }
    draw(boot::blankMonitor());
    BootDisplayFlashBox = make<QCheckBox>(BootDisplayMainGroup, "BootDisplayFlashBox");
    BootDisplayFlashBox->setText(QStringLiteral("BootDisplayFlashBox"));
    BootDisplayFlashBox->move(480, 360);
    BootDisplayFlashBox->setChecked(true);
    // Hidden, yet still in use: applyOptions reads its checked state as the flashBox option.
    BootDisplayFlashBox->hide();

    BootDisplayButtonGroup = group(this, "BootDisplayButtonGroup", 5, 400, 680, 49);
    BootDisplayFormExit = button(BootDisplayButtonGroup, "BootDisplayFormExit", 66, 15, 140, 25, "&Close");
    BootDisplayFormAccess =
        button(BootDisplayButtonGroup, "BootDisplayFormAccess", 255, 15, 140, 25, "&Options");
    BootDisplayFormHelp = button(BootDisplayButtonGroup, "BootDisplayFormHelp", 498, 15, 140, 25, "&Help ");
    BootDisplayFormHelp->setEnabled(false);

    buildExtendedOptions();
    buildFlashData();

    BootOpenFile = gui::fileDialog(this, "BootOpenFile", QFileDialog::AcceptOpen);
    // Any case of the extension; the pattern itself stays out of sight.
    BootOpenFile->setNameFilter(QStringLiteral("Motorola Hex Format (*.[mM][oO][tT])"));
    BootOpenFile->setOption(QFileDialog::HideNameFilterDetails, true);
    BootOpenFile->setDefaultSuffix(QStringLiteral("mot"));

    BootAdwancedOptionPopup = new QMenu(this);
    BootAdwancedOptionPopup->setObjectName(QStringLiteral("BootAdwancedOptionPopup"));
    BootAdwancedOption = BootAdwancedOptionPopup->addAction(QStringLiteral("Extended options"));
    BootAdwancedOption->setObjectName(QStringLiteral("BootAdwancedOption"));

    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    // Only the pointer of the name is captured, not its characters, so a string literal or
    // something that lives as long as the action must be passed.
    const auto action = [this](const char *name, const std::function<void()> &handler) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setParent(ActionList1);
        connect(a, &QAction::triggered, this, [name, handler] { gui::guarded(name, handler); });
        return a;
    };
    action("Init", [this] { InitExecute(); });
    action("InitLanguage", [this] { InitLanguageExecute(); });
    action("InitComponents", [this] { InitComponentsExecute(); });
    action("LoadLastRegistryOptions", [this] { LoadLastRegistryOptionsExecute(); });
    action("SaveRegistryOptions", [this] { SaveRegistryOptionsExecute(); });
    CommunicationOptionsAppFileOnClick =
        action("CommunicationOptionsAppFileOnClick", [this] { CommunicationOptionsAppFileOnClickExecute(); });
    CommunicationOptionsAppFileOnExit =
        action("CommunicationOptionsAppFileOnExit", [this] { CommunicationOptionsAppFileOnExitExecute(); });
    // The two file actions take turns: the click action is enabled while the edit is read-only,
    // the exit action while the user types in it.
    CommunicationOptionsAppFileOnExit->setEnabled(false);

    // Buttons connected here go through idleOnly, so a click is dropped while a library call runs.
    const auto guardedClick = [this](QPushButton *b, const char *name, const std::function<void()> &handler) {
        connect(b, &QPushButton::clicked, this, [this, name, handler] { idleOnly(name, handler); });
    };
    guardedClick(CommunicationOptionsAppFileButto, "CommunicationOptionsAppFileButtoClick",
                 [this] { CommunicationOptionsAppFileButtoClick(); });
    // activated reports a choice made by the user and not an index set by code, so loading the
    // stored rate does not start a preparation.
    connect(CommunicationOptionsBaudComboBox, &QComboBox::activated, this, [this] {
        idleOnly("CommunicationOptionsBaudComboBoxChange",
                 [this] { CommunicationOptionsBaudComboBoxChange(); });
    });
    guardedClick(BootPerformBoot, "BootPerformBootClick", [this] { BootPerformBootClick(); });
    // Cancel is the one button that acts while a call runs.
    connect(BootCancel, &QPushButton::clicked, this, [this] { BootCancelClick(); });
    // Connected without idleOnly, because closeEvent decides for itself whether the close has to
    // wait for a running call.
    connect(BootDisplayFormExit, &QPushButton::clicked, this, [this] { close(); });
    guardedClick(BootDisplayFormAccess, "BootDisplayFormAccessClick", [this] { BootAdwancedOptionClick(); });
    connect(BootAdwancedOption, &QAction::triggered, this,
            [this] { idleOnly("BootAdwancedOptionClick", [this] { BootAdwancedOptionClick(); }); });
    guardedClick(FileNewOK, "FileNewOKClick", [this] { FileNewOKClick(); });
    guardedClick(FileNewCancel, "FileNewCancelClick", [this] { FileNewCancelClick(); });
    guardedClick(FlashDataOK, "FlashDataOKClick", [this] { FlashDataOKClick(); });
    guardedClick(FlashDataCancel, "FlashDataCancelClick", [this] { FlashDataCancelClick(); });
    for (int row = 0; row < 6; ++row)
        guardedClick(kernelRows[row].browse, "BootAOKernelPathBrowseClick",
                     [this, row] { BootAOKernelPathBrowseClick(row); });
}

// The panel lies over the main group and stays hidden until openExtendedOptions shows it.
// dialogValues reads its fields directly, so they count for a preparation while the panel is
// closed as well.
void TBootForm::buildExtendedOptions()
{
    BootEnhancedFutures = make<QFrame>(BootDisplayMainGroup, "BootEnhancedFutures");
    BootEnhancedFutures->setGeometry(50, 50, 600, 330);
    BootEnhancedFutures->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BootEnhancedFutures->setAutoFillBackground(true);
    BootEnhancedFutures->hide();
    BootOptionsLabel = placed<QLabel>(BootEnhancedFutures, "BootOptionsLabel", 10, 10, 578, 20);
    BootOptionsLabel->setText(QStringLiteral("Boot Options"));
    BootOptionsLabel->setAlignment(Qt::AlignCenter);
    BootOptionsLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    TabbedNotebook1 = placed<QTabWidget>(BootEnhancedFutures, "TabbedNotebook1", 10, 35, 580, 230);
    auto *general = make<QWidget>(TabbedNotebook1, "General");
    auto *application = make<QWidget>(TabbedNotebook1, "Application");
    auto *kernel = make<QWidget>(TabbedNotebook1, "Kernel");
    auto *read = make<QWidget>(TabbedNotebook1, "Read");
    TabbedNotebook1->addTab(general, QStringLiteral("General"));
    TabbedNotebook1->addTab(application, QStringLiteral("Application"));
    TabbedNotebook1->addTab(kernel, QStringLiteral("Kernel"));
    TabbedNotebook1->addTab(read, QStringLiteral("Read"));
    auto *bottom = group(BootEnhancedFutures, "FileNewButtonGroup", 10, 268, 580, 52);
    FileNewOK = button(bottom, "FileNewOK", 55, 16, 120, 25, "&OK");
    FileNewCancel = button(bottom, "FileNewCancel", 230, 16, 120, 25, "&Cancel");
    FileNewHelp = button(bottom, "FileNewHelp", 405, 16, 120, 25, "&Help");
    FileNewHelp->setEnabled(false);

    BootAOBootModeLabel = label(general, "BootAOBootModeLabel", 14, 31, "Boot mode");
    BootAOBootMode = new TBootRadioGroup(general, "BootAOBootMode", {"user boot", "primary boot"}, 2);
    BootAOBootMode->setGeometry(143, 14, 400, 40);
    BootAOBootMode->setItemIndex(0);
    BootAODeviceTypeLabel = label(general, "BootAODeviceTypeLabel", 14, 99, "Device type");
    BootAODeviceType = placed<QComboBox>(general, "BootAODeviceType", 143, 94, 100, 21);
    for (const char *item : boot::deviceListItems())
        BootAODeviceType->addItem(QString::fromLatin1(item));
    BootAODeviceType->setCurrentIndex(-1);
    BootAOFillCharacterLabel = label(general, "BootAOFillCharacterLabel", 345, 99, "Fill character");
    BootAOFillCharacter = hexEdit(general, "BootAOFillCharacter", 511, 94, 30, 21, "FF", 2);
    BootAOAppPC20Checkbox = make<QCheckBox>(general, "BootAOAppPC20Checkbox");
    BootAOAppPC20Checkbox->setText(QStringLiteral("Factory Default"));
    BootAOAppPC20Checkbox->setLayoutDirection(Qt::RightToLeft);
    BootAOAppPC20Checkbox->move(14, 143);
    BootAOAppPC20Checkbox->adjustSize();

    BootAOAppStartLabel = label(application, "BootAOAppStartLabel", 210, 35, "Start");
    BootAOAppContBlockLabel =
        label(application, "BootAOAppContBlockLabel", 10, 60, "Application control block", 190);
    BootAOAppContBlockStart = hexEdit(application, "BootAOAppContBlockStart", 210, 58, 80, 21, "0003FF80", 8);
    BootAODspContBlockLabel = label(application, "BootAODspContBlockLabel", 10, 90, "DSP control block");
    // Label and field are shown only for a device with a DSP block: the label by
    // InitLanguageExecute, the field by InitComponentsExecute.
    BootAODspContBlockLabel->hide();
    BootAODspContBlockStart = hexEdit(application, "BootAODspContBlockStart", 210, 88, 80, 21, "003E8000", 8);
    BootAODspContBlockStart->hide();
    BootAOBootContBlockLabel =
        label(application, "BootAOBootContBlockLabel", 10, 120, "Bootloader control block", 190);
    BootAOBootContBlockStart =
        hexEdit(application, "BootAOBootContBlockStart", 210, 118, 80, 21, "00007F80", 8);
    BootSelectionRadioGroup =
        new TBootRadioGroup(application, "BootSelectionRadioGroup",
                            {"Application", "Boot loader", "Boot loader + Application"}, 1);
    BootSelectionRadioGroup->setTitle(QStringLiteral("Boot Selection"));
    BootSelectionRadioGroup->setGeometry(328, 40, 185, 113);
    // Where InitLanguageExecute hides the group the choice stays at 0, and selectionArgument then
    // prepares the application.
    BootSelectionRadioGroup->setItemIndex(0);

    StartLabel = label(kernel, "StartLabel", 110, 8, "Start");
    PathLabel = label(kernel, "PathLabel", 195, 8, "Path");
    struct RowDesign {
        const char *label;
        const char *text;
        const char *start;
        const char *startText;
        const char *path;
        const char *pathText;
        const char *browse;
    };
    // The order must match kernelBoot to kernelInfo, since captions, browse buttons and
    // dialogValues find a row by those numbers.
    const RowDesign rows[6] = {
        {"BootAOKernelLabel", "Boot kernel", "BootAOKernelStart", "FFFFF000", "BootAOKernelPath",
         "b_kernel.mot", "BootAOKernelPathBrowse"},
        {"BootAOConfigLabel", "Config kernel", "BootAOConfigStart", "FFFFF800", "BootAOConfigPath",
         "b_config.mot", "BootAOConfigPathBrowse"},
        {"BootAOEraseLabel", "Erase kernel", "BootAOEraseStart", "FFFFF800", "BootAOErasePath", "b_erase.mot",
         "BootAOErasePathBrowse"},
        {"BootAOWriteLabel", "Write kernel", "BootAOWriteStart", "FFFFF800", "BootAOWritePath", "b_write.mot",
         "BootAOWritePathBrowse"},
        {"BootAOReadLabel", "Read kernel", "BootAOReadStart", "FFFFF800", "BootAOReadPath", "b_read.mot",
         "BootAOReadPathBrowse"},
        {"BootAOInfoLabel", "Info kernel", "BootAOInfoStart", "FFFFF800", "BootAOInfoPath", "b_info.mot",
         "BootAOInfoPathBrowse"},
    };
    for (int i = 0; i < 6; ++i) {
        // The rows are 26 pixels apart: row 0 starts at 28, row 5 at 28 + 130 = 158.
        const int top = 28 + 26 * i;
        KernelRow &row = kernelRows[i];
        row.label = label(kernel, rows[i].label, 10, top + 3, rows[i].text, 100);
        row.start = hexEdit(kernel, rows[i].start, 110, top, 80, 21, rows[i].startText, 8);
        row.path = placed<QLineEdit>(kernel, rows[i].path, 195, top, 225, 24);
        // Changed only through the Browse button. Until then pathInUse gives the bare file name
        // set here, without a folder.
        row.path->setReadOnly(true);
        row.path->setText(QString::fromLatin1(rows[i].pathText));
        row.browse = button(kernel, rows[i].browse, 427, top, 125, 21, "Browse ...");
    }

    CommunicationOptionsVerify = make<QCheckBox>(read, "CommunicationOptionsVerify");
    CommunicationOptionsVerify->setText(QStringLiteral("Verification"));
    CommunicationOptionsVerify->move(14, 20);
    CommunicationOptionsVerify->adjustSize();
    CommunicationOptionsVerify->setChecked(true);
    CommunicationOptionsDisplayRead = make<QCheckBox>(read, "CommunicationOptionsDisplayRead");
    CommunicationOptionsDisplayRead->setText(QStringLiteral("Display Read"));
    CommunicationOptionsDisplayRead->move(14, 50);
    CommunicationOptionsDisplayRead->adjustSize();
}

void TBootForm::buildFlashData()
{
    FlashData = make<QFrame>(BootDisplayMainGroup, "FlashData");
    FlashData->setGeometry(10, 50, 660, 314);
    FlashData->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FlashData->setAutoFillBackground(true);
    FlashData->hide();
    FlashDataLabel = placed<QLabel>(FlashData, "FlashDataLabel", 10, 6, 639, 20);
    FlashDataLabel->setText(QStringLiteral("Flash Data"));
    FlashDataLabel->setAlignment(Qt::AlignCenter);
    FlashDataLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    auto *grids = group(FlashData, "FlashDataGrids", 10, 26, 640, 226);
    // The heads sit in a table of their own, so they stay in view while the rows below are
    // scrolled.
    FlashDataHexEditHead = placed<QTableWidget>(grids, "FlashDataHexEditHead", 5, 8, 630, 31);
    FlashDataHexEditHead->setRowCount(2);
    FlashDataHexEditHead->setColumnCount(4);
    FlashDataHexEditHead->horizontalHeader()->hide();
    FlashDataHexEditHead->verticalHeader()->hide();
    FlashDataHexEditHead->verticalHeader()->setDefaultSectionSize(26);
    const int headWidths[4] = {73, 343, 206, 3};
    for (int c = 0; c < 4; ++c)
        FlashDataHexEditHead->setColumnWidth(c, headWidths[c]);
    FlashDataHexEditHead->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FlashDataHexEditHead->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FlashDataHexEditHead->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlashDataHexEdit = placed<QTableWidget>(grids, "FlashDataHexEdit", 5, 40, 630, 180);
    FlashDataHexEdit->setColumnCount(boot::flashColumns);
    FlashDataHexEdit->setRowCount(2);
    FlashDataHexEdit->horizontalHeader()->hide();
    FlashDataHexEdit->verticalHeader()->hide();
    FlashDataHexEdit->verticalHeader()->setDefaultSectionSize(15);
    FlashDataHexEdit->setColumnWidth(0, 73);
    for (int c = 1; c <= 16; ++c)
        FlashDataHexEdit->setColumnWidth(c, 18);
    // Set after the loop, which gave this column 18 like the other byte columns. The extra width
    // makes a gap between the last byte and the characters in columns 17 to 32.
    FlashDataHexEdit->setColumnWidth(16, 58);
    for (int c = 17; c <= 32; ++c)
        FlashDataHexEdit->setColumnWidth(c, 11);
    FlashDataHexEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FlashDataHexEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FlashDataHexEdit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont terminal(QStringLiteral("Terminal"));
    terminal.setStyleHint(QFont::TypeWriter);
    terminal.setBold(true);
    terminal.setPointSize(8);
    FlashDataHexEdit->setFont(terminal);
    auto *bottom = group(FlashData, "FlashDataButtonGroup", 10, 255, 640, 52);
    FlashDataOK = button(bottom, "FlashDataOK", 75, 16, 120, 25, "&OK");
    FlashDataCancel = button(bottom, "FlashDataCancel", 270, 16, 120, 25, "&Cancel");
    FlashDataHelp = button(bottom, "FlashDataHelp", 465, 16, 120, 25, "&Help");
    FlashDataHelp->setEnabled(false);
}

// --- opening and closing ----------------------------------------------------

void TBootForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // availableGeometry leaves out the system's panels. Taking half the dialog's size off the
    // centre gives its top left corner: on a free area of 1920 by 1080 a dialog of 692 by 453 goes
    // to (614, 313).
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    gui::guarded("TBootForm::FormShow", [this] { FormShow(); });
    // The first activation prepares the buffers; on a platform that
    // activates no window it comes once the dialog shows. A timer, not a
    // posted call: the library's events are posted calls, and those posted
    // while a posted call is handled wait until it has ended.
    QTimer::singleShot(1, this, [this] {
        // changeEvent passes over activations while the count is 0, so the first one is handled
        // here and later ones there.
        if (m_activations == 0)
            idleOnly("TBootForm::FormActivate", [this] { FormActivate(); });
    });
}

void TBootForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes when the window gains activation and when it loses it; isActiveWindow lets
    // only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && m_activations > 0)
        idleOnly("TBootForm::FormActivate", [this] { FormActivate(); });
}

void TBootForm::FormShow()
{
    InitExecute();
}

void TBootForm::InitExecute()
{
    InitLanguageExecute();
    InitComponentsExecute();
    LoadLastRegistryOptionsExecute();
}

void TBootForm::FormActivate()
{
    ++m_activations;
    // Has to come before the test of m_tag: it sets m_tag to 1 when the stored file is empty or
    // gone, and the preparation is then left out.
    LoadLastRegistryOptionsExecute();
    // FormClose sets the tag back to 0, so the buffers are prepared once after each opening and
    // not at every return to the window.
    if (m_tag == 0)
        BootInitBuffer(0);
    m_tag = 1;
}

void TBootForm::closeEvent(QCloseEvent *event)
{
    if (m_callRunning || m_busy > 0) {
        // Under a running library call the boot object must stay: stop the
        // call and close once the handler around it has ended.
        BootCancelClick();
        // idleOnly takes this up when its outermost handler has ended and closes the dialog then.
        m_closePending = true;
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject for a visible dialog. The flag tells reject that the close
    // box was used and the waiting is settled, so it skips the panels and goes straight to
    // FormClose.
    m_closing = true;
    QDialog::closeEvent(event); // through reject()
    m_closing = false;
}

void TBootForm::reject()
{
    // With a panel open, Escape closes only that panel and the dialog stays. The extended options
    // are looked at before the flash data.
    if (!m_closing) {
        // Escape: the open panel's Cancel, else as the close box.
        if (BootEnhancedFutures->isVisible()) {
            idleOnly("FileNewCancelClick", [this] { FileNewCancelClick(); });
            return;
        }
        if (FlashData->isVisible()) {
            idleOnly("FlashDataCancelClick", [this] { FlashDataCancelClick(); });
            return;
        }
        if (m_callRunning || m_busy > 0) {
            BootCancelClick();
            m_closePending = true;
            return;
        }
    }
    gui::guarded("TBootForm::FormClose", [this] { FormClose(); });
    QDialog::reject();
}

void TBootForm::FormClose()
{
    // The library function may be unset, so it is tested before the call. Both ways into FormClose
    // have first made sure that no library call or handler is active, so the buffer is not deleted
    // under one.
    if (library.deleteBootBuffer)
        library.deleteBootBuffer();
    m_tag = 0;
    SaveRegistryOptionsExecute();
}

void TBootForm::idleOnly(const char *name, const std::function<void()> &handler)
{
    // The window keeps its events during a library call, but no second call
    // may start under it.
    if (m_callRunning)
        return;
    // Only a running library call turns a handler away. Handlers can still nest, since a message
    // box turns an event loop of its own, so they are counted and a wished-for close waits for the
    // outermost one.
    ++m_busy;
    gui::guarded(name, handler);
    --m_busy;
    if (m_busy == 0 && m_closePending) {
        m_closePending = false;
        // Goes through a timer, so the close starts from the event loop after this handler and its
        // sender have returned, and not while they are still on the stack.
        QTimer::singleShot(1, this, &QWidget::close);
    }
}

bool TBootForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CommunicationOptionsAppFile) {
        // The filter sees a press before the widget does, also on a disabled edit, so the enabled
        // state has to be tested here. Starting to edit goes by the action alone; ending it goes
        // through idleOnly, because it may prepare the buffers.
        if (event->type() == QEvent::MouseButtonPress && CommunicationOptionsAppFileOnClick->isEnabled() &&
            CommunicationOptionsAppFile->isEnabled())
            CommunicationOptionsAppFileOnClick->trigger();
        else if (event->type() == QEvent::FocusOut && CommunicationOptionsAppFileOnExit->isEnabled())
            idleOnly("CommunicationOptionsAppFileOnExitExecute",
                     [this] { CommunicationOptionsAppFileOnExitExecute(); });
    }
    // The event is passed on, so the edit still places its cursor and handles its focus as usual.
    return QDialog::eventFilter(watched, event);
}

// --- language and components ---------------------------------------------

void TBootForm::widenBy(int pixels)
{
    // The dialog has a fixed size, so it has to be fixed anew. The groups on the left and those of
    // full width grow, and the flash monitor on the right moves by the same amount. Calls add up:
    // 208 and then 30 widen it by 238.
    setFixedSize(width() + pixels, height());
    for (QWidget *w : std::initializer_list<QWidget *>{
             BootDisplayMainGroup, CommunicationOptions, BootMessageBoxStateDeviceState, CommunicationMessage,
             BootControllGrid, CommunicationButtons, CommunicationStatus, BootStateProgressBar, BootStateLine,
             BootDisplayButtonGroup})
        w->resize(w->width() + pixels, w->height());
    BootPictureTitle->move(BootPictureTitle->x() + pixels, BootPictureTitle->y());
    BootDisplayFlashPicture->move(BootDisplayFlashPicture->x() + pixels, BootDisplayFlashPicture->y());
}

void TBootForm::fitVersionGrid()
{
    // Each head written by InitLanguageExecute signals dataChanged; while the hold is set those
    // signals measure nothing.
    if (m_holdGridFit)
        return;
    // Texts wider than all the grid's columns can hold widen the dialog by
    // what is missing; it never narrows again while open.
    if (const int missing = fitGridColumns(BootControllGrid, gridColumnWidth); missing > 0) {
        widenBy(missing);
        // The second pass spreads the columns over the wider view. In the case of 135 missing
        // pixels the view grows from 415 to 550, which the texts of 200, 150, 100 and 100 fill
        // exactly.
        fitGridColumns(BootControllGrid, gridColumnWidth);
    }
}

void TBootForm::InitLanguageExecute()
{
    if (!haveReader())
        return;
    // One fit once every head is there and the Dremo 200's grid is wide.
    m_holdGridFit = true;
    setWindowTitle(qs(getLangHeadline(boot::section)));
    const std::pair<QWidget *, const char *> captions[] = {
        {CommunicationOptions, "boot_options"},
        {CommunicationOptionsAppFileLabel, "boot_file"},
        {CommunicationOptionsAppFileButto, "browse_button"},
        {CommunicationOptionsBaudLabel, "boot_baud_rate"},
        {CommunicationMessage, "boot_info"},
        {BootMessageBoxStateDeviceStateLa, "device_state"},
        {CommunicationStatus, "boot_state"},
        {BootStateProgressBarName, "boot_progress"},
        {BootStateLineName, "boot_action"},
        {BootPerformBoot, "boot_button"},
        {BootPictureTitle, "flash_monitor_title"},
        {BootDisplayFlashBox, "b_flash_box"},
        {BootOptionsLabel, "b_acc_dialog"},
        {BootAOBootModeLabel, "b_acc_boot_mode"},
        {BootAODeviceTypeLabel, "b_acc_dev_type"},
        {BootAOFillCharacterLabel, "b_acc_fill_character"},
        {BootAOAppPC20Checkbox, "b_acc_app_factroy_default"},
        {BootAOAppStartLabel, "b_acc_kernel_start"},
        {BootAOAppContBlockLabel, "b_acc_app_controll_block"},
        {BootAODspContBlockLabel, "b_acc_dsp_controll_block"},
        {BootAOBootContBlockLabel, "b_acc_app_boot_loader"},
        {StartLabel, "b_acc_kernel_start"},
        {PathLabel, "b_acc_kernel_path"},
        {kernelRows[kernelBoot].label, "b_acc_boot_kernel"},
        {kernelRows[kernelConfig].label, "b_acc_config_kernel"},
        {kernelRows[kernelErase].label, "b_acc_eraze_kernel"},
        {kernelRows[kernelWrite].label, "b_acc_write_kernel"},
        {kernelRows[kernelRead].label, "b_acc_read_kernel"},
        {kernelRows[kernelInfo].label, "b_acc_info_kernel"},
        {CommunicationOptionsVerify, "b_acc_read_verification"},
        {CommunicationOptionsDisplayRead, "b_acc_read_display"},
        {FlashDataLabel, "b_flash_data"},
    };
    for (const auto &[widget, key] : captions) {
        const QString text = lang(key);
        // Captions have no setter in a common base class, so the kind of widget is found by casts.
        // A check box is also an abstract button, and it is the only kind of button resized to its
        // text.
        if (auto *l = qobject_cast<QLabel *>(widget)) {
            l->setText(text);
            // These three are centred in a given width; adjustSize would shrink them to their text
            // and take it out of the centre.
            if (l != BootPictureTitle && l != BootOptionsLabel && l != FlashDataLabel)
                l->adjustSize();
        } else if (auto *g = qobject_cast<QGroupBox *>(widget)) {
            g->setTitle(text);
        } else if (auto *b = qobject_cast<QAbstractButton *>(widget)) {
            b->setText(text);
            if (qobject_cast<QCheckBox *>(widget))
                b->adjustSize();
        }
    }
    const std::pair<QPushButton *, const char *> buttons[] = {
        {BootCancel, "cancel"},
        {BootDisplayFormExit, "close"},
        {BootDisplayFormAccess, "properties"},
        {BootDisplayFormHelp, "help"},
        {FileNewOK, "ok"},
        {FileNewCancel, "cancel"},
        {FileNewHelp, "help"},
        {FlashDataOK, "ok"},
        {FlashDataCancel, "cancel"},
        {FlashDataHelp, "help"},
    };
    for (const auto &[b, key] : buttons)
        b->setText(lang(key, "BUTTONS"));
    BootMessageBoxStateDeviceState->setItemText(0, lang("device_state_normal_boot"));
    BootMessageBoxStateDeviceState->setItemText(1, lang("device_state_user_boot"));
    BootMessageBoxStateDeviceState->setItemText(2, lang("device_state_primary_boot"));
    BootAOBootMode->setItemText(0, lang("b_acc_boot_mode_user"));
    BootAOBootMode->setItemText(1, lang("b_acc_boot_mode_primary_boot"));
    const char *pages[] = {"b_acc_general", "b_acc_app", "b_acc_kernel", "b_acc_read"};
    for (int i = 0; i < 4; ++i)
        TabbedNotebook1->setTabText(i, lang(pages[i]));
    const char *rowNames[] = {"boot_data_name", "boot_data_version", "boot_data_date", "boot_data_checksum"};
    for (int row = 1; row <= 4; ++row)
        setCell(BootControllGrid, row, 0, lang(rowNames[row - 1]));
    const char *flashHeads[] = {"b_flash_data_address", "b_flash_data_hex", "b_flash_data_ascii"};
    for (int c = 0; c < 3; ++c)
        setCell(FlashDataHexEditHead, 0, c, lang(flashHeads[c]));

    // 0 is none of the known type codes, so without a device the three heads of the ordinary
    // devices are used and the boot selection is hidden.
    const std::int16_t code = BootDevice ? boot::typeCodeOf(BootDevice->getDeviceType()) : 0;
    const bool dremo = code == boot::typecode::dremo200;
    if (dremo) {
        const char *heads[] = {"boot_data_boot_file_sh", "boot_data_boot_file_dsp",
                               "boot_data_boot_kernel_sh", "boot_data_application_sh",
                               "boot_data_application_dsp"};
        for (int c = 1; c <= 5; ++c)
            setCell(BootControllGrid, 0, c, lang(heads[c - 1]));
        // Two more headed columns of 103 pixels take 206 of the 208 added, so all six columns fit
        // into the view at their design width.
        widenBy(208);
        BootAODspContBlockLabel->show();
    } else {
        const char *heads[] = {"boot_data_boot_file", "boot_data_boot_kernel", "boot_data_application"};
        for (int c = 1; c <= 3; ++c)
            setCell(BootControllGrid, 0, c, lang(heads[c - 1]));
        // The boot loader row moves up from 120 to the place of the DSP row, which stays hidden
        // for these devices.
        BootAOBootContBlockLabel->move(BootAOBootContBlockLabel->x(), 90);
        BootAOBootContBlockStart->move(BootAOBootContBlockStart->x(), 88);
    }
    m_holdGridFit = false;
    fitVersionGrid();
    BootSelectionRadioGroup->setVisible(boot::hasBootSelection(code));
    const QString browse = lang("browse_button");
    for (KernelRow &row : kernelRows)
        row.browse->setText(browse);
}

void TBootForm::InitComponentsExecute()
{
    // Qt paints every widget double-buffered; there is nothing to switch off.
    if (!BootDevice)
        return;
    const std::int16_t code = boot::typeCodeOf(BootDevice->getDeviceType());
    // A type code without a list item gives -1, which leaves the box without a selection.
    BootAODeviceType->setCurrentIndex(boot::deviceListItem(code));
    if (const std::optional<boot::ControlBlocks> blocks =
            boot::controlBlocks(code, BootDevice->getVersionText())) {
        BootAOAppContBlockStart->setText(qs(blocks->application));
        BootAOBootContBlockStart->setText(qs(blocks->bootLoader));
        if (blocks->dsp) {
            // Only the Dremo 200 brings a DSP address, so its field appears together with a value
            // that belongs to the device.
            BootAODspContBlockStart->setText(qs(*blocks->dsp));
            BootAODspContBlockStart->show();
        }
    }
}

// --- stored options --------------------------------------------------------

void TBootForm::LoadLastRegistryOptionsExecute()
{
    // The value's name depends on the device type, so switching between devices brings back the
    // file last used for each. Without a device the plain "Path" is used.
    const std::string pathValue = boot::pathValueName(
        BootDevice ? std::optional(boot::typeCodeOf(BootDevice->getDeviceType())) : std::nullopt);
    try {
        KelRegistry registry;
        if (!registry.openKey(BootRegistryKey, true))
            return;
        if (registry.valueExists(BootBaudrateValue)) {
            const std::int32_t rate = registry.readInteger(BootBaudrateValue);
            // A stored rate that is not in the list is not found and gives -1. The box is then
            // empty, and bootBaudRate turns to its fallback.
            CommunicationOptionsBaudComboBox->setCurrentIndex(
                CommunicationOptionsBaudComboBox->findText(QString::number(rate)));
        } else {
            CommunicationOptionsBaudComboBox->setCurrentIndex(boot::defaultBaudItem);
            // Stored at once, so the next load finds a value. The number must agree with the text
            // of defaultBaudItem.
            registry.writeInteger(BootBaudrateValue, 57600);
        }
        if (registry.valueExists(pathValue)) {
            const std::string stored = registry.readString(pathValue);
            if (!fileExists(boot::storedPath(stored))) {
                // The stored name is emptied and the tag keeps FormActivate from preparing with a
                // file that is not there. The old name is still shown in the edit.
                registry.writeString(pathValue, "");
                m_tag = 1;
            }
            const boot::FileNameDisplay shown = boot::showStoredFileName(stored);
            CommunicationOptionsAppFile->setText(qs(shown.text));
            CommunicationOptionsAppFile->setToolTip(qs(shown.hint));
        } else {
            CommunicationOptionsAppFile->clear();
            CommunicationOptionsAppFile->setToolTip(QString());
            registry.writeString(pathValue, "");
        }
        if (registry.valueExists(BootFactoryDefaultValue)) {
            BootAOAppPC20Checkbox->setChecked(registry.readInteger(BootFactoryDefaultValue) == 1);
        } else {
            BootAOAppPC20Checkbox->setChecked(false);
            registry.writeInteger(BootFactoryDefaultValue, 0);
        }
    } catch (...) {
        // Item 3 is "9600". The exception may come after some fields were filled, so rate and file
        // are both put to a known state; the factory default box is left as it is.
        CommunicationOptionsBaudComboBox->setCurrentIndex(3);
        CommunicationOptionsAppFile->clear();
        CommunicationOptionsAppFile->setToolTip(QString());
    }
}

void TBootForm::SaveRegistryOptionsExecute()
{
    const std::string pathValue = boot::pathValueName(
        BootDevice ? std::optional(boot::typeCodeOf(BootDevice->getDeviceType())) : std::nullopt);
    KelRegistry registry;
    try {
        if (!registry.openKey(BootRegistryKey, true))
            return;
    } catch (...) {
        return;
    }
    // Each value on its own: one that fails loses none of the others.
    const auto write = [](const std::function<void()> &step) {
        try {
            step();
        } catch (...) {
        }
    };
    bool isNumber = false;
    const int rate = CommunicationOptionsBaudComboBox->currentText().toInt(&isNumber);
    // Without a selection the text is empty and no number, and the stored rate stays untouched.
    if (isNumber)
        write([&] { registry.writeInteger(BootBaudrateValue, rate); });
    write([&] {
        // The tooltip of a long path holds the whole path and "|", while the edit shows only its
        // end. Storing the edit's text for such a path would lose the folder.
        registry.writeString(pathValue, CommunicationOptionsAppFile->toolTip().isEmpty()
                                            ? ss(CommunicationOptionsAppFile->text())
                                            : ss(CommunicationOptionsAppFile->toolTip()));
    });
    write(
        [&] { registry.writeInteger(BootFactoryDefaultValue, BootAOAppPC20Checkbox->isChecked() ? 1 : 0); });
}

// --- files -------------------------------------------------------------------

void TBootForm::showPath(QLineEdit *edit, const std::string &path)
{
    // Text and tooltip are written as a pair, because fileInUse prefers the tooltip: an old one
    // left beside a new text would still name the old file.
    const boot::FileNameDisplay shown = boot::showFileName(path);
    edit->setText(qs(shown.text));
    edit->setToolTip(qs(shown.hint));
}

std::string TBootForm::pathInUse(const QLineEdit *edit)
{
    return boot::fileInUse({ss(edit->text()), ss(edit->toolTip())});
}

std::string TBootForm::projectFolder() const
{
    // Learns the folder from the title of the first main window found. "Tool [ /data/plant.cfg ]"
    // gives "/data" when that file exists; no main window, no brackets or no such file gives an
    // empty string.
    QWidget *main = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(top)) {
            main = top;
            break;
        }
    if (!main)
        return {};
    const QString caption = main->windowTitle();
    const int open = caption.indexOf(QStringLiteral("[ "));
    // The search starts behind the opening bracket and its blank, so a closing bracket further to
    // the left is not taken.
    const int close = open < 0 ? -1 : caption.indexOf(QStringLiteral(" ]"), open + 2);
    if (close < 0)
        return {};
    const std::string file = ss(caption.mid(open + 2, close - open - 2));
    return fileExists(file) ? std::filesystem::path(file).parent_path().string() : std::string();
}

std::string TBootForm::chooseFile(const std::string &initialFolder)
{
    // An empty folder leaves the file dialog where it was. An empty result means that nothing was
    // chosen, and the callers then change nothing.
    if (!initialFolder.empty())
        BootOpenFile->setDirectory(qs(initialFolder));
    BootOpenFile->selectFile(QString());
    const std::optional<QString> chosen = gui::chosenFile(*BootOpenFile);
    return chosen ? ss(*chosen) : std::string();
}

void TBootForm::CommunicationOptionsAppFileButtoClick()
{
    // The start folder is looked for in turn: the text of the edit if it names a file, then the
    // path in the tooltip, then the folder of the open project.
    std::string folder;
    const std::string text = ss(CommunicationOptionsAppFile->text());
    const std::string hint = ss(CommunicationOptionsAppFile->toolTip());
    // Drops the closing "|". The empty hint is handled apart, because size() - 1 would wrap
    // around.
    const std::string hinted = hint.empty() ? hint : hint.substr(0, hint.size() - 1);
    if (fileExists(text))
        folder = std::filesystem::path(text).parent_path().string();
    else if (fileExists(hinted))
        folder = std::filesystem::path(hinted).parent_path().string();
    else
        folder = projectFolder();
    const std::string chosen = chooseFile(folder);
    if (!chosen.empty()) {
        // Comes before the preparation, which reads the file name back from the edit through
        // dialogValues.
        showPath(CommunicationOptionsAppFile, chosen);
        BootInitBuffer(boot::selectionArgument(BootSelectionRadioGroup->ItemIndex()));
    }
    update();
}

void TBootForm::CommunicationOptionsAppFileOnClickExecute()
{
    // A long path is shown shortened, so the whole path is put into the edit before the user may
    // change it.
    if (!CommunicationOptionsAppFile->toolTip().isEmpty())
        CommunicationOptionsAppFile->setText(qs(pathInUse(CommunicationOptionsAppFile)));
    // Kept for the exit handler, which goes back to it after a wrong name and compares with it to
    // see whether anything changed.
    BootPreviousAppFile = ss(CommunicationOptionsAppFile->text());
    CommunicationOptionsAppFile->setReadOnly(false);
    // Otherwise the next press inside the edit would start over and write the old path over what
    // was typed.
    CommunicationOptionsAppFileOnClick->setEnabled(false);
    CommunicationOptionsAppFileOnExit->setEnabled(true);
}

void TBootForm::CommunicationOptionsAppFileOnExitExecute()
{
    CommunicationOptionsAppFile->setReadOnly(true);
    std::string text = ss(CommunicationOptionsAppFile->text());
    if (!text.empty()) {
        // With "/a.mot" before and a typed "/b.mot" that does not exist, the error box appears and
        // the text becomes "/a.mot" again. It then equals the previous name, so no new preparation
        // starts.
        if (!fileExists(text)) {
            BootShowResult(boot::applicationFileCode);
            m_sequence.ready = false;
            text = BootPreviousAppFile;
        }
        showPath(CommunicationOptionsAppFile, text);
        if (text != BootPreviousAppFile)
            BootInitBuffer(boot::selectionArgument(BootSelectionRadioGroup->ItemIndex()));
    } else {
        // An empty edit changes nothing: the hint keeps the previous path.
        CommunicationOptionsAppFile->setText(qs(boot::showFileName(BootPreviousAppFile).text));
    }
    CommunicationOptionsAppFileOnClick->setEnabled(true);
    CommunicationOptionsAppFileOnExit->setEnabled(false);
    update();
}

void TBootForm::BootAOKernelPathBrowseClick(int row)
{
    // Starts without a folder of its own. The choice is only shown here; the panel's OK button
    // prepares the buffers with it.
    const std::string chosen = chooseFile({});
    if (!chosen.empty())
        showPath(kernelRows[row].path, chosen);
}

void TBootForm::CommunicationOptionsBaudComboBoxChange()
{
    // The rate is one of the values a preparation is built from, so a new choice needs a new
    // preparation.
    BootInitBuffer(boot::selectionArgument(BootSelectionRadioGroup->ItemIndex()));
}

// --- extended options ------------------------------------------------------

void TBootForm::BootAdwancedOptionClick()
{
    // The groups are not opened again at the end of this method. A cancelled access dialog enables
    // them; after the right word they stay locked under the panel, whose OK and Cancel enable
    // them.
    CommunicationOptions->setEnabled(false);
    CommunicationButtons->setEnabled(false);
    BootDisplayButtonGroup->setEnabled(false);
    BootDisplayFlashBox->setEnabled(false);
    std::unique_ptr<TBootOptionsAccessForm> access;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Gives the cursor back also when building the dialog throws. The block ends before exec,
        // so the wait cursor is gone while the user types.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        access = std::make_unique<TBootOptionsAccessForm>(this, this);
    }
    access->exec();
}

void TBootForm::openExtendedOptions()
{
    BootEnhancedFutures->move(50, 50);
    BootEnhancedFutures->show();
    // The flash data panel was made later in the same parent and would lie on top; raising puts
    // this panel above it.
    BootEnhancedFutures->raise();
}

// Undoes the lock of BootAdwancedOptionClick, so both must name the same four widgets.
void TBootForm::enableOptionGroups()
{
    CommunicationOptions->setEnabled(true);
    CommunicationButtons->setEnabled(true);
    BootDisplayButtonGroup->setEnabled(true);
    BootDisplayFlashBox->setEnabled(true);
}

void TBootForm::FileNewOKClick()
{
    BootEnhancedFutures->hide();
    // Done before the preparation: a button inside a disabled group cannot be clicked, and Cancel
    // has to work while the library prepares.
    enableOptionGroups();
    BootInitBuffer(boot::selectionArgument(BootSelectionRadioGroup->ItemIndex()));
    SaveRegistryOptionsExecute();
}

void TBootForm::FileNewCancelClick()
{
    BootEnhancedFutures->hide();
    enableOptionGroups();
}

// Opens what showFlashData locked, and also the file button and the rate box. Cancel does the
// same, since the panel only displays data.
void TBootForm::FlashDataOKClick()
{
    FlashData->hide();
    BootDisplayFlashBox->setEnabled(true);
    BootDisplayButtonGroup->setEnabled(true);
    CommunicationOptions->setEnabled(true);
    CommunicationButtons->setEnabled(true);
    CommunicationOptionsAppFileButto->setEnabled(true);
    CommunicationOptionsBaudComboBox->setEnabled(true);
}

void TBootForm::FlashDataCancelClick()
{
    FlashDataOKClick();
}

// --- runs -----------------------------------------------------------------

void TBootForm::BootInitBuffer(int argument)
{
    m_sequence.initBuffer(argument);
    if (m_busyCursor) {
        m_busyCursor = false;
        setGroupCursors(false);
    }
}

void TBootForm::BootPerformBootClick()
{
    m_sequence.performBoot();
}

void TBootForm::BootCancelClick()
{
    // Sets a flag in the shared state and returns; no library function is called here. initBuffer,
    // beginRun and endRun each reset it, so a click does not carry over into the next preparation
    // or run.
    m_progress.state.cancel = true;
}

void TBootForm::BootShowResult(std::uint8_t code)
{
    const boot::ResultBox result = boot::resultBox(code);
    if (!result.title.empty() && !result.message.empty())
        gui::messageBox(this, result.message, result.title, 16);
}

void TBootForm::showRunResult(std::uint8_t code, const std::string &deviceState)
{
    const boot::ResultBox result = boot::resultBox(code);
    if (result.title.empty() || result.message.empty())
        return;
    // The device's state follows after a blank line; without such a text the message stands alone.
    gui::messageBox(this, deviceState.empty() ? result.message : result.message + "\n\n" + deviceState,
                    result.title, 16);
}

boot::BootDialogValues TBootForm::dialogValues() const
{
    // Collected afresh at each call, with nothing checked here: list boxes and radio groups
    // without a selection give -1, and text fields are passed on as typed.
    boot::BootDialogValues values;
    values.typeCode = BootDevice ? boot::typeCodeOf(BootDevice->getDeviceType()) : 0;
    values.deviceItem = BootAODeviceType->currentIndex();
    values.baudItem = CommunicationOptionsBaudComboBox->currentIndex();
    values.bootModeItem = BootAOBootMode->ItemIndex();
    values.selectionItem = BootSelectionRadioGroup->ItemIndex();
    values.fillCharacter = ss(BootAOFillCharacter->text());
    values.applicationControlBlock = ss(BootAOAppContBlockStart->text());
    values.bootLoaderControlBlock = ss(BootAOBootContBlockStart->text());
    // The records' order: info, read, write, erase, config, boot kernel.
    const int order[6] = {kernelInfo, kernelRead, kernelWrite, kernelErase, kernelConfig, kernelBoot};
    // Entry 0 therefore comes from the info row and entry 5 from the boot kernel's row. Start
    // address and file take the same index, so they stay together.
    for (std::size_t i = 0; i < 6; ++i) {
        values.kernelStarts[i] = ss(kernelRows[order[i]].start->text());
        values.kernelFiles[i] = pathInUse(kernelRows[order[i]].path);
    }
    values.applicationFile = pathInUse(CommunicationOptionsAppFile);
    return values;
}

KommControls TBootForm::communicationControls() const
{
    // Without a communication dialog, controls in their default state are returned, and the caller
    // takes its port from those.
    return BootCommDialog ? BootCommDialog->controls() : KommControls{};
}

bool TBootForm::verificationChecked() const
{
    return CommunicationOptionsVerify->isChecked();
}

bool TBootForm::displayReadChecked() const
{
    return CommunicationOptionsDisplayRead->isChecked();
}

void TBootForm::applyOptions()
{
    // m_progress has no access to the widgets, so their state is copied when a library call
    // starts. A widget changed while the call runs has no effect on it.
    boot::BootProgressOptions &options = m_progress.options;
    options.typeCode = BootDevice ? boot::typeCodeOf(BootDevice->getDeviceType()) : 0;
    options.deviceItem = BootAODeviceType->currentIndex();
    options.flashBox = BootDisplayFlashBox->isChecked();
    options.displayRead = CommunicationOptionsDisplayRead->isChecked();
    options.factoryDefault = BootAOAppPC20Checkbox->isChecked();
}

std::uint8_t TBootForm::runOnWorker(const std::function<std::uint8_t()> &call)
{
    // 255 stands for a call that could not be made. The descriptor is tested as well because
    // without it no wake-up would arrive, and the loop below would not end.
    if (!call || m_wakeFd < 0)
        return 255;
    applyOptions();
    // From here on idleOnly turns handlers away, so the events handled in the loop cannot start a
    // second library call.
    m_callRunning = true;
    QEventLoop loop;
    // Points to a local object: onMailbox ends the loop through it, and it is cleared again before
    // this method returns.
    m_callLoop = &loop;
    std::uint8_t result = 255;
    {
        std::lock_guard lock(m_mailbox.lock);
        // The mark of the previous call is taken back before the job is handed over. Afterwards it
        // could wipe out the mark of a quick job, and the loop would wait without end.
        m_mailbox.callEnded = false;
    }
    // call and result are captured by reference, which holds because the loop keeps this method
    // from returning until the job has reported its end.
    m_worker->run([this, &call, &result] {
        result = call();
        // The result is stored before the mark is set under the lock. The window thread reads the
        // mark under the same lock, so it also sees the finished result.
        std::lock_guard lock(m_mailbox.lock);
        m_mailbox.callEnded = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    });
    loop.exec();
    m_callLoop = nullptr;
    m_callRunning = false;
    return result;
}

void TBootForm::deliverFromWorker(const boot::BootEvent &event, std::uint8_t &answer)
{
    // Runs on the worker thread and holds the library inside its callback until the window has
    // answered. Whatever the event points to therefore stays in place while it is handled.
    std::unique_lock lock(m_mailbox.lock);
    m_mailbox.event = event;
    // The library's present answer goes along, so a handler that does not set one returns it
    // unchanged.
    m_mailbox.answer = answer;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    // Waiting gives up the lock, without which onMailbox could not read the mailbox. The condition
    // also catches a wake-up that comes without a reason.
    m_mailbox.answered.wait(lock, [this] { return !m_mailbox.event; });
    answer = m_mailbox.answer;
}

void TBootForm::onMailbox()
{
    // Reading sets the counter back to zero. Several writes can arrive as one wake-up, so both an
    // event and the end of the call are looked for afterwards.
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(m_wakeFd, &count, sizeof count);
    std::optional<boot::BootEvent> event;
    std::uint8_t answer = 0;
    bool ended = false;
    {
        // The mailbox is copied under the lock and handled outside it, since handling can take
        // long and may show boxes.
        std::lock_guard lock(m_mailbox.lock);
        event = m_mailbox.event;
        answer = m_mailbox.answer;
        ended = m_mailbox.callEnded;
    }
    if (event) {
        // The worker waits: no further wake-up comes while this is handled,
        // also inside the boxes' own loops.
        m_wakeNotifier->setEnabled(false);
        gui::guarded("BootProgressCallback", [&] { handleEvent(*event, answer); });
        // Switched on before the worker is released, because it may write its next wake-up
        // straight away.
        m_wakeNotifier->setEnabled(true);
        {
            std::lock_guard lock(m_mailbox.lock);
            // The answer must be in place before the event is cleared: the cleared event is the
            // sign on which the worker goes on and reads it.
            m_mailbox.answer = answer;
            m_mailbox.event.reset();
        }
        m_mailbox.answered.notify_all();
    }
    // The mark stays set after a call, so the pointer is tested too; between calls it is null and
    // there is no loop to end.
    if (ended && m_callLoop)
        m_callLoop->quit();
}

std::uint8_t TBootForm::initBootBuffer(std::uint8_t deviceCode, const boot::CommRecord &comm,
                                       const boot::ParameterRecord &parameter)
{
    // Tested here because the lambda below is never empty, so runOnWorker could not notice the
    // missing function.
    if (!library.initBootBuffer)
        return 255;
    return runOnWorker(
        [&] { return library.initBootBuffer(deviceCode, comm, parameter, &BootProgressCallback); });
}

std::uint8_t TBootForm::startApplicationBoot()
{
    // The function is passed as it is, so an unset one arrives empty and gives 255.
    return runOnWorker(library.startApplicationBoot);
}

std::uint8_t TBootForm::verifyApplicationCode()
{
    return runOnWorker(library.verifyApplicationCode);
}

std::uint8_t TBootForm::setFactoryDefault()
{
    return runOnWorker(library.setFactoryDefault);
}

void TBootForm::setGroupCursors(bool busy)
{
    // A widget with a cursor of its own no longer follows its parent. The same widgets therefore
    // have to be set both when work starts and when it ends.
    const QCursor cursor = busy ? QCursor(Qt::WaitCursor) : QCursor(Qt::ArrowCursor);
    for (QWidget *w : std::initializer_list<QWidget *>{this, BootDisplayMainGroup, CommunicationOptions,
                                                       CommunicationMessage, CommunicationStatus,
                                                       CommunicationButtons, BootDisplayButtonGroup})
        w->setCursor(cursor);
}

void TBootForm::beginInit()
{
    BootDisplayFlashBox->setEnabled(false);
    BootPerformBoot->setEnabled(false);
    BootAdwancedOption->setEnabled(false);
    CommunicationOptions->setEnabled(false);
    BootDisplayFormExit->setEnabled(false);
    BootDisplayFormAccess->setEnabled(false);
    BootDisplayFormHelp->setEnabled(false);
    BootCancel->setEnabled(true);
    setGroupCursors(true);
    update();
}

void TBootForm::endInit(bool prepared)
{
    // After a failure the button stays disabled as beginInit left it, so no run can start from a
    // refused preparation.
    if (prepared)
        BootPerformBoot->setEnabled(true);
    BootDisplayFlashBox->setEnabled(true);
    BootAdwancedOption->setEnabled(true);
    CommunicationOptions->setEnabled(true);
    BootDisplayFormExit->setEnabled(true);
    BootDisplayFormAccess->setEnabled(true);
    BootCancel->setEnabled(false);
    BootDisplayFormHelp->setEnabled(false);
    setGroupCursors(false);
    update();
}

void TBootForm::beginRun()
{
    draw(boot::blankMonitor());
    lockRun();
}

void TBootForm::lockRun()
{
    // The file button is locked by itself as well as through its group. endInit enables only the
    // group, so the button stays locked until reopenOptions.
    for (QWidget *w : std::initializer_list<QWidget *>{
             BootDisplayFlashBox, BootPerformBoot, BootDisplayFormExit, BootDisplayFormAccess,
             BootDisplayFormHelp, CommunicationOptionsAppFileButto, BootCancel, CommunicationOptions})
        w->setEnabled(false);
    BootAdwancedOption->setEnabled(false);
    // Cancel is the way out of a run: it stays reachable.
    BootCancel->setEnabled(true);
    setGroupCursors(true);
    update();
}

void TBootForm::reopenOptions()
{
    CommunicationOptionsAppFileButto->setEnabled(true);
    BootAdwancedOption->setEnabled(true);
    // The flash-data panel's OK and Cancel open the options again.
    if (!FlashData->isVisible()) {
        CommunicationOptions->setEnabled(true);
        BootDisplayFlashBox->setEnabled(true);
    }
}

void TBootForm::showFlashData()
{
    // The rows are filled in before the panel appears.
    showFlashRows();
    FlashData->move(10, 50);
    FlashData->show();
    FlashData->raise();
    // The groups below the panel are locked until its OK or Cancel. reopenOptions follows while
    // the panel is already visible and for that reason leaves the options group alone.
    BootDisplayButtonGroup->setEnabled(false);
    CommunicationOptions->setEnabled(false);
    CommunicationButtons->setEnabled(false);
    BootDisplayFlashBox->setEnabled(false);
    update();
}

void TBootForm::endRun()
{
    draw(boot::blankMonitor());
    BootDisplayFlashBox->setEnabled(true);
    // Enabled whatever the result was, so the user can start again after a failed run.
    BootPerformBoot->setEnabled(true);
    BootDisplayFormExit->setEnabled(true);
    BootDisplayFormAccess->setEnabled(true);
    BootDisplayFormHelp->setEnabled(false);
    BootCancel->setEnabled(false);
    setGroupCursors(false);
    // An event may have asked for the busy cursor and the call ended without taking it back.
    // m_overrideCursor makes sure that only a cursor set by this form is removed.
    if (m_busyCursor) {
        m_busyCursor = false;
        if (m_overrideCursor) {
            QApplication::restoreOverrideCursor();
            m_overrideCursor = false;
        }
    }
}

void TBootForm::refresh()
{
    showGrid();
    showState();
    update();
}

void TBootForm::showGrid()
{
    // Begins at 1 in both directions, since row 0 and column 0 hold the captions. The grid takes
    // the column first, the table the row.
    const boot::VersionGrid &grid = m_progress.state.grid;
    for (int c = 1; c < boot::VersionGrid::columns; ++c)
        for (int r = 1; r < boot::VersionGrid::rows; ++r)
            setCell(BootControllGrid, r, c, qs(grid.at(c, r)));
}

void TBootForm::showState()
{
    const boot::BootProgress::State &state = m_progress.state;
    // Each value is compared with the widget first, so an event that changes nothing causes no
    // repainting.
    if (BootStateLine->text() != qs(state.stateLine))
        BootStateLine->setText(qs(state.stateLine));
    if (BootStateProgressBar->value() != state.progress)
        BootStateProgressBar->setValue(state.progress);
    // A state of -1 unchecks all buttons.
    if (BootMessageBoxStateDeviceState->ItemIndex() != state.deviceState)
        BootMessageBoxStateDeviceState->setItemIndex(state.deviceState);
}

void TBootForm::showFlashRows()
{
    const boot::BootProgress::State &state = m_progress.state;
    // An empty head is passed over, so the caption from the language file stays.
    for (int c = 0; c < 3; ++c)
        if (!state.flashHeads[static_cast<std::size_t>(c)].empty())
            setCell(FlashDataHexEditHead, 0, c, qs(state.flashHeads[static_cast<std::size_t>(c)]));
    const int rows = static_cast<int>(state.flashRows.size());
    // Adapts to the rows read this time, so none remain from a longer read before.
    FlashDataHexEdit->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < boot::flashColumns; ++c) {
            const std::string &text =
                state.flashRows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // Column 0 is the address, 1 to 16 are bytes in their text form, and from 17 on each
            // cell is a single character that may need a picture.
            setCell(FlashDataHexEdit, r, c, c > 16 ? byteCharacter(text) : qs(text));
        }
}

void TBootForm::draw(const boot::Drawing &drawing)
{
    {
        // Paints onto the kept picture, so one drawing adds to those before it. The block ends the
        // painter before the pixmap is handed to the label.
        QPainter painter(&m_flash);
        const QColor colour = colourOf(drawing.colour);
        // The platform's rectangle and line leave out their right and
        // bottom edge, and a line its last point.
        if (drawing.shape == boot::Drawing::Shape::Rectangle) {
            // A QRect made of two points includes both, so one is taken off each end: from 10 to
            // 20 the pixels 10 to 19 are filled.
            painter.fillRect(QRect(QPoint(drawing.x1, drawing.y1), QPoint(drawing.x2 - 1, drawing.y2 - 1)),
                             colour);
        } else if (drawing.x2 > drawing.x1) {
            // A line is filled as a strip one pixel high at y1; y2 is not looked at. When x2 is
            // not greater than x1 nothing is drawn.
            painter.fillRect(QRect(QPoint(drawing.x1, drawing.y1), QPoint(drawing.x2 - 1, drawing.y1)),
                             colour);
        }
    }
    // The label keeps a pixmap of its own, so it has to be given the picture again after each
    // change.
    BootDisplayFlashPicture->setPixmap(m_flash);
}

void TBootForm::handleEvent(const boot::BootEvent &event, std::uint8_t &answer)
{
    // Measures how long one event keeps the library waiting, with the time an open box takes
    // included; m_longestEvent keeps the greatest value.
    QElapsedTimer timer;
    timer.start();
    const boot::BootProgress::Reaction reaction = m_progress.handle(event, answer, *this);
    // The reaction names the parts that changed, so grid and flash rows are rewritten only when
    // needed. Progress, state line and device state are compared each time.
    for (const boot::Drawing &drawing : reaction.drawings)
        draw(drawing);
    if (reaction.gridChanged)
        showGrid();
    if (reaction.flashRowsChanged)
        showFlashRows();
    showState();
    const auto spent = std::chrono::nanoseconds(timer.nsecsElapsed());
    if (spent > m_longestEvent)
        m_longestEvent = spent;
}

bool TBootForm::question(const std::string &title, const std::string &text, int flags)
{
    // Anything other than Yes counts as No, so verification starts only on a clear consent.
    return gui::messageBox(this, text, title, flags) == gui::IdYes;
}

void TBootForm::box(const std::string &title, const std::string &text, int flags)
{
    gui::messageBox(this, text, title, flags);
}

void TBootForm::busyCursor(bool busy)
{
    // Override cursors form a stack, and each one set must be restored once. The flag lets
    // repeated calls pass: two calls with true set one cursor, and a single call with false
    // removes it.
    if (busy && !m_overrideCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_overrideCursor = true;
    } else if (!busy && m_overrideCursor) {
        QApplication::restoreOverrideCursor();
        m_overrideCursor = false;
    }
    m_busyCursor = busy;
}

// The function given to the library in initBootBuffer, called for its events. On the window thread
// an event is handled directly, because waiting for onMailbox there would block the very thread
// that has to answer. From the worker it goes through the mailbox. The unnamed third argument is
// not used.
extern "C" void BootProgressCallback(const char *text, std::uint8_t event, std::int32_t, std::uint8_t *answer,
                                     std::uint32_t a, std::uint32_t b)
{
    TBootForm *form = BootForm;
    if (!form || !answer)
        return;
    const boot::BootEvent bootEvent{event, text, a, b};
    if (gui::onWindowThread())
        gui::guarded("BootProgressCallback", [&] { form->handleEvent(bootEvent, *answer); });
    else
        form->deliverFromWorker(bootEvent, *answer);
}

// --- access dialog ---------------------------------------------------------

TBootOptionsAccessForm::TBootOptionsAccessForm(TBootForm *boot, QWidget *owner) : QDialog(owner), m_boot(boot)
{
    setObjectName(QStringLiteral("BootOptionsAccessForm"));
    setWindowTitle(QStringLiteral("Access code"));
    setFixedSize(392, 133);
    BootOptionsAccessLabel = label(this, "BootOptionsAccessLabel", 20, 20, "Enter access code");
    Password = placed<QLineEdit>(this, "Password", 20, 45, 352, 21);
    Password->setEchoMode(QLineEdit::Password);
    Password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    OKBtn = button(this, "OKBtn", 100, 90, 90, 25, "&OK");
    // Enter in the password field is to press OK, so the setting that button() switches off is
    // switched on again for this one.
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    CancelBtn = button(this, "CancelBtn", 210, 90, 90, 25, "&Cancel");
    connect(OKBtn, &QPushButton::clicked, this,
            [this] { gui::guarded("OKBtnClick", [this] { OKBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this,
            [this] { gui::guarded("CancelBtnClick", [this] { CancelBtnClick(); }); });
}

void TBootOptionsAccessForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TBootOptionsAccessForm::FormShow()
{
    Password->setFocus();
    // The English captions stay when there is no reader.
    if (!haveReader())
        return;
    setWindowTitle(QString());
    BootOptionsAccessLabel->setText(lang("enter_access_code"));
    BootOptionsAccessLabel->adjustSize();
    OKBtn->setText(lang("ok", "BUTTONS"));
    CancelBtn->setText(lang("cancel", "BUTTONS"));
}

void TBootOptionsAccessForm::OKBtnClick()
{
    // Read again at each try, under the registry key of the main dialog.
    const std::string setting = boot::storedAccessWordSetting(m_boot->BootRegistryKey);
    const bool right = boot::accessWordMatches(setting, ss(Password->text()));
    // The field is emptied after a right and a wrong word alike. A wrong one leaves the dialog
    // open for another try, without a message.
    Password->clear();
    if (!right)
        return;
    // Must be set before close: FormClose would otherwise enable the groups that have to stay
    // locked under the opened panel.
    m_opened = true;
    hide();
    m_boot->openExtendedOptions();
    close();
}

void TBootOptionsAccessForm::CancelBtnClick()
{
    // The panel is hidden and the groups are enabled here. m_opened is still false, so FormClose
    // enables them once more, which changes nothing.
    hide();
    m_boot->BootEnhancedFutures->hide();
    m_boot->enableOptionGroups();
    close();
}

void TBootOptionsAccessForm::reject()
{
    // Escape takes the same way as the Cancel button, so the locked groups are enabled again.
    CancelBtnClick();
}

void TBootOptionsAccessForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
    // reject is overridden and does not reach QDialog::reject, so the result is set here.
    // BootAdwancedOptionClick does not look at it.
    QDialog::done(QDialog::Rejected);
}

void TBootOptionsAccessForm::FormClose()
{
    // Closed without the right word (also by its close box): the groups the
    // question locked are enabled again.
    if (!m_opened)
        m_boot->enableOptionGroups();
}
