/*
 * Shows a device's configuration parameters as a tree with a name column and a choice of value
 * columns. DisplayFormExecute walks the layout's top-level parameters, addRow gives each visible
 * one the next row number, and DisplayParameter fills its cells and descends into its members.
 * That row number ties together the item, parameter and format lists and the picture tables, so
 * they have to grow and be cleared together. Later updates redraw existing rows: the current one
 * after a format change, one after a parameter notification, the value rows after a load. The
 * first show registers the notification callback and builds the tree, and closing unregisters it
 * and frees the two dialogs.
 */
#include "TTreeConfigForm.h"

#include "GuiBoundary.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "NotificationItem.h"
#include "NotificationMsgBase.h"
#include "SkarnCfgConfigManager.h"
#include "TTreeConfigOptionsForm.h"
#include "TTreeConfigParameterForm.h"
#include "TreeValueText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <stdexcept>

// A QPointer turns null when the form is destroyed. The static notification callback depends on
// this, since its queued call may run after the form is gone.
QPointer<TTreeConfigForm> TreeConfigForm;

// A row without a picture is an error here and throws; the -1 that marks an empty slot is not
// handed out.
int RowPictures::at(int row) const
{
    if (!has(row))
        throw std::out_of_range("no picture for row " + std::to_string(row));
    return m_slots[std::size_t(row)];
}

// Slots are indexed by row and -1 marks an empty one. Setting picture 2 for row 5 in an empty
// table makes six slots, of which 0 to 4 hold -1, and a size of 1. A negative picture removes the
// entry.
void RowPictures::set(int row, int picture)
{
    if (row < 0 || picture < 0) {
        erase(row);
        return;
    }
    if (static_cast<std::size_t>(row) >= m_slots.size())
        m_slots.resize(std::size_t(row) + 1, -1);
    // Only a slot that was empty adds to the count, so replacing a picture leaves m_size right.
    if (m_slots[std::size_t(row)] < 0)
        ++m_size;
    m_slots[std::size_t(row)] = picture;
}

// Returns how many entries went, 0 or 1. The slot itself stays, so the other rows keep their
// positions.
std::size_t RowPictures::erase(int row)
{
    if (!has(row))
        return 0;
    m_slots[std::size_t(row)] = -1;
    --m_size;
    return 1;
}

void RowPictures::clear()
{
    m_slots.clear();
    m_size = 0;
}

// A copy in ascending row order, so a caller may change the table while walking the result.
std::vector<std::pair<int, int>> RowPictures::entries() const
{
    std::vector<std::pair<int, int>> result;
    result.reserve(m_size);
    for (std::size_t row = 0; row < m_slots.size(); ++row)
        if (m_slots[row] >= 0)
            result.emplace_back(static_cast<int>(row), m_slots[row]);
    return result;
}

namespace {

// The format texts of one pass over every row, each looked up once and
// known to DisplayParameter while the pass lasts.
class FormatTextPass {
public:
    // Points the caller's pointer at this object's texts for as long as the object lives. The
    // destructor resets it even when the pass ends with an exception, so DisplayParameter never
    // sees a dangling pointer. Passes must not nest, because the end of the inner one would also
    // end the sharing of the outer one.
    explicit FormatTextPass(std::vector<std::optional<std::string>> *&slot)
        : m_slot(slot), m_texts(treevalue::formatKeys.size())
    {
        m_slot = &m_texts;
    }
    ~FormatTextPass() { m_slot = nullptr; }
    // The slot holds the address of this object's own vector, which a copy would not take over.
    FormatTextPass(const FormatTextPass &) = delete;
    FormatTextPass &operator=(const FormatTextPass &) = delete;

private:
    std::vector<std::optional<std::string>> *&m_slot;
    std::vector<std::optional<std::string>> m_texts;
};

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

constexpr const char *notificationName = "TreeConfig";
constexpr const char *formSection = "CONFIG_TREE_FORM";
constexpr const char *optionsSection = "CONFIG_TREE_OPTIONS_FORM";
// Qt::UserRole itself returns the row number in column 0, so the status picture needs a role of
// its own.
constexpr int statusRole = Qt::UserRole + 2;
constexpr int picturePadding = 2;
// The least width of a value column after a resize.
constexpr int resizeMinimum = 100;

QString lang(const char *section, const char *key)
{
    return QString::fromStdString(getLangText(section, key));
}

// The types whose value is read as a number and can be shown in the different formats. STRING is
// handled apart by the callers; STRUCTURE and SELECTION_ITEM rows get no value text.
bool isNumberType(std::uint32_t type)
{
    switch (type) {
    case Layout::WORD:
    case Layout::DWORD:
    case Layout::BIT:
    case Layout::BYTE:
    case Layout::BITFIELD:
    case Layout::WORD_SELECTION:
    case Layout::BYTE_SELECTION:
    case Layout::CHARACTER:
    case Layout::THREE_BYTE_SELECTION:
        return true;
    default:
        return false;
    }
}

// The results are indices into ConfigTreeImageList and depend on the order in which the
// constructor adds the icons. -1 means that the row gets no type picture.
int typePicture(std::uint32_t type)
{
    switch (type) {
    case Layout::STRUCTURE:
        return 0;
    case Layout::BIT:
        return 1;
    case Layout::WORD:
    case Layout::DWORD:
    case Layout::BYTE:
    case Layout::BITFIELD:
        return 2;
    case Layout::STRING:
        return 3;
    case Layout::WORD_SELECTION:
    case Layout::SELECTION_ITEM:
    case Layout::BYTE_SELECTION:
    case Layout::CHARACTER:
    case Layout::THREE_BYTE_SELECTION:
        return 4;
    default:
        return -1;
    }
}

// A row of the tree. Its number (Qt::UserRole of column 0), the centred
// cells right of column 0, the cell backgrounds and the two pictures of
// column 0 come from the row itself rather than from data stored cell by
// cell, which a tree of thousands of rows would allocate and free.
class TreeRow : public QTreeWidgetItem {
public:
    // The name column and up to six value columns make seven, which fits the eight bits of
    // m_backgroundSet. Columns beyond this limit would fall back to the data stored by
    // QTreeWidgetItem.
    static constexpr int ownColumns = 8;

    // Without a parent the row belongs to nobody until it is added to the tree; the other
    // constructor appends it to its parent at once.
    explicit TreeRow(int row) : m_row(row) {}
    TreeRow(QTreeWidgetItem *parent, int row) : QTreeWidgetItem(parent), m_row(row) {}
    QVariant data(int column, int role) const override
    {
        // The row number comes first and is fixed at construction, so a value stored under this
        // role in column 0 would not be seen.
        if (role == Qt::UserRole && column == 0)
            return m_row;
        if (role == Qt::TextAlignmentRole && column > 0)
            return int(Qt::AlignCenter);
        // Without its bit a column falls through to the stored data, so a background set through
        // setData still shows.
        if (role == Qt::BackgroundRole && owned(column) && hasBackground(column))
            return m_backgrounds[std::size_t(column)];
        if (column == 0 && role == Qt::DecorationRole && !m_type.isNull())
            return m_type;
        // A missing picture is returned as an empty variant, not as a variant holding a null icon.
        if (column == 0 && role == statusRole)
            return m_status.isNull() ? QVariant() : QVariant(m_status);
        return QTreeWidgetItem::data(column, role);
    }
    // Whoever sets these roles the usual way replaces the row's own value.
    void setData(int column, int role, const QVariant &value) override
    {
        // Dropping the brush and its bit lets the value stored below show through. For column 3
        // the mask is the complement of 8, so only bit 3 is cleared.
        if (role == Qt::BackgroundRole && owned(column)) {
            m_backgrounds[std::size_t(column)] = QBrush();
            m_backgroundSet &= static_cast<std::uint8_t>(~(1U << column));
        } else if (column == 0 && role == Qt::DecorationRole)
            m_type = QIcon();
        else if (column == 0 && role == statusRole) {
            // The status picture lives in the member and is not stored a second time by the base
            // class, so the change has to be announced here. An empty variant converts to a null
            // icon, which is how a refresh removes the picture.
            m_status = value.value<QIcon>();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    // A copy of one of the form's shared brushes shares its data: the row
    // keeps it alive, since the tree may still lay its rows out while the
    // form's members are gone.
    void setBackground(int column, const QBrush &brush)
    {
        // This hides the base class's function of the same name, which is not virtual, so the row
        // has to be addressed as a TreeRow to get here. For the row's own columns nothing is
        // announced; the caller ends its changes with changed().
        if (owned(column)) {
            m_backgrounds[std::size_t(column)] = brush;
            m_backgroundSet |= static_cast<std::uint8_t>(1U << column);
        } else
            QTreeWidgetItem::setBackground(column, brush);
    }
    // Emits nothing. The build sets the picture before DisplayParameter, whose final changed()
    // covers it.
    void setTypePicture(const QIcon &icon) { m_type = icon; }
    bool hasStatusPicture() const { return !m_status.isNull(); }
    void setStatusPicture(const QIcon &icon) { m_status = icon; }
    // One repaint for all the cells changed above.
    void changed() { emitDataChanged(); }

private:
    static bool owned(int column) { return column >= 0 && column < ownColumns; }
    // Ask owned() first: a negative column or one beyond the width of the type must not be used as
    // a shift count.
    bool hasBackground(int column) const { return (m_backgroundSet >> column) & 1U; }

    int m_row;
    std::array<QBrush, ownColumns> m_backgrounds;
    std::uint8_t m_backgroundSet = 0; // a bit per column whose brush was set here
    static_assert(ownColumns <= 8);
    QIcon m_type;
    QIcon m_status;
};

// The cast is unchecked and holds because addRow creates the tree's items as TreeRow. An item of
// another class must not be put into this tree. Null stays null.
TreeRow *treeRow(QTreeWidgetItem *item)
{
    return static_cast<TreeRow *>(item);
}

// Draws a row's status picture left of column 0's type picture, so that the
// column indices stay those of the cells.
class StatusPictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The cell is drawn shifted to the right, and the status picture then goes into the strip left
    // free. With a decoration height of 16 the shift is 18 pixels, and in a row 20 pixels high the
    // picture starts 2 pixels down. The strip is kept even without a picture, so names stay
    // aligned.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int side = option.decorationSize.height() > 0 ? option.decorationSize.height() : 16;
        const QIcon status = index.data(statusRole).value<QIcon>();
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() + side + picturePadding);
        QStyledItemDelegate::paint(painter, shifted, index);
        if (!status.isNull())
            status.paint(painter, QRect(option.rect.left(),
                                        option.rect.top() + (option.rect.height() - side) / 2, side, side));
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Counts the status strip into the wanted width, 18 pixels for a decoration height of 16,
        // so that the shifted text still has room.
        size.rwidth() += option.decorationSize.height() + picturePadding;
        return size;
    }
};

} // namespace

// The order matters: the icon lists come before the actions that take icons from them, the actions
// before the menus that hold them, and the two dialogs last. Until the options dialog exists,
// shownColumns works with its built-in choice and FormResize leaves the tree alone.
TTreeConfigForm::TTreeConfigForm(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TreeConfigForm"));
    setWindowTitle(QStringLiteral("Tree configuration"));
    setAutoFillBackground(true);
    resize(692, 427);
    ParameterTree = new QTreeWidget(this);
    ParameterTree->setObjectName(QStringLiteral("ParameterTree"));
    ParameterTree->setGeometry(0, 0, 692, 427);
    ParameterTree->setColumnCount(1);
    // Setting a delegate does not hand over its ownership, so the tree is made its parent and
    // frees it.
    ParameterTree->setItemDelegateForColumn(0, new StatusPictureDelegate(ParameterTree));
    ParameterTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Otherwise the header would stretch the last column and override the width computed for it.
    ParameterTree->header()->setStretchLastSection(false);
    // Lets the view take the height of one row for all of them instead of asking each of thousands
    // of rows.
    ParameterTree->setUniformRowHeights(true);

    // The positions in this list are the numbers typePicture returns: 0 for structures, 1 for
    // bits, 2 for plain numbers, 3 for texts, 4 for selections and characters.
    const std::array<std::pair<const char *, QColor>, 5> types{{{"tree", Qt::darkYellow},
                                                                {"B", Qt::darkBlue},
                                                                {"#", Qt::darkGreen},
                                                                {"T", Qt::darkMagenta},
                                                                {"list", Qt::darkCyan}}};
    for (const auto &[symbol, colour] : types)
        ConfigTreeImageList.add(gui::paintedIcon(QString::fromLatin1(symbol), colour, 16));
    for (const char *symbol : {"arrow-up", "arrow-down", "page", "cross"})
        ToolsTreeConfigImageList.add(gui::paintedIcon(QString::fromLatin1(symbol), Qt::darkCyan, 16));

    // Builds an action owned by the form and connects it to a member function that receives the
    // action as its sender. The name passed to gui::guarded is the action's name with Execute
    // added, and the lambda keeps its own copy because the connection outlives this call.
    const auto action = [this](const char *name, const char *text,
                               void (TTreeConfigForm::*handler)(QObject *), bool enabled) {
        auto *a = new QAction(QString::fromLatin1(text), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
        const std::string handlerName = std::string(name) + "Execute";
        connect(a, &QAction::triggered, this, [this, a, handler, handlerName] {
            gui::guarded(handlerName.c_str(), [&] { (this->*handler)(a); });
        });
        return a;
    };
    using F = TTreeConfigForm;
    // The format actions and ParameterChangeValue start disabled, as no row is current yet;
    // ParameterTreeCaretChange switches them with each change of row.
    ParameterChangeFormatDec =
        action("ParameterChangeFormatDec", "Dec", &F::ParameterChangeFormatDecExecute, false);
    ParameterChangeFormatHex =
        action("ParameterChangeFormatHex", "Hex", &F::ParameterChangeFormatHexExecute, false);
    ParameterChangeFormatOct =
        action("ParameterChangeFormatOct", "Oct", &F::ParameterChangeFormatOctExecute, false);
    ParameterChangeFormatBin =
        action("ParameterChangeFormatBin", "Bin", &F::ParameterChangeFormatBinExecute, false);
    ParameterChangeFormatDataSpec = action("ParameterChangeFormatDataSpec", "Data specific",
                                           &F::ParameterChangeFormatDataSpecExecute, false);
    ParameterChangeValue =
        action("ParameterChangeValue", "Change...", &F::ParameterChangeValueExecute, false);
    ParameterDisplayOptions =
        action("ParameterDisplayOptions", "Options...", &F::ParameterDisplayOptionsExecute, true);
    CollapsTree = action("CollapsTree", "Collapse", &F::CollapsTreeExecute, true);
    ExpandTree = action("ExpandTree", "Expand", &F::ExpandTreeExecute, true);
    ExpandTreeStd = action("ExpandTreeStd", "Expand changes", &F::ExpandTreeStdExecute, true);
    ExpandTreeErr = action("ExpandTreeErr", "Expand errors", &F::ExpandTreeErrExecute, true);
    for (auto [a, image] :
         {std::pair{CollapsTree, 0}, {ExpandTree, 1}, {ExpandTreeStd, 2}, {ExpandTreeErr, 3}})
        a->setIcon(ToolsTreeConfigImageList.icon(image));

    // The window's own menus; the manager shows its own in their place.
    MainMenueParameterTree = new QMenu(QStringLiteral("Tree"), this);
    MainMenueParameterTree->setObjectName(QStringLiteral("MainMenueParameterTree"));
    MainMenueParameterTree->addAction(CollapsTree);
    MainMenueParameterTree->addSeparator();
    MainMenueParameterTree->addActions({ExpandTree, ExpandTreeStd, ExpandTreeErr});
    MainMenueParameterTree->addSeparator();
    MainMenueParameterTree->addAction(ParameterDisplayOptions);
    MainMenueParameter = new QMenu(QStringLiteral("Parameter"), this);
    MainMenueParameter->setObjectName(QStringLiteral("MainMenueParameter"));
    // The same action objects serve both the menu and the popup, so enabling or renaming one takes
    // effect in both places. The two Format submenus have entries of their own, which are switched
    // separately.
    const QList<QAction *> formats{ParameterChangeFormatDec, ParameterChangeFormatHex,
                                   ParameterChangeFormatOct, ParameterChangeFormatBin,
                                   ParameterChangeFormatDataSpec};
    MainMenueParameterFormat = MainMenueParameter->addMenu(QStringLiteral("&Format"));
    MainMenueParameterFormat->setObjectName(QStringLiteral("MainMenueParameterFormat"));
    MainMenueParameterFormat->addActions(formats);
    MainMenueParameterFormat->menuAction()->setEnabled(false);
    MainMenueParameter->addSeparator();
    MainMenueParameter->addAction(ParameterChangeValue);
    ParameterPopupMenu = new QMenu(this);
    ParameterPopupMenu->setObjectName(QStringLiteral("ParameterPopupMenu"));
    PopUpFormat = ParameterPopupMenu->addMenu(QStringLiteral("Format"));
    PopUpFormat->setObjectName(QStringLiteral("PopUpFormat"));
    PopUpFormat->addActions(formats);
    PopUpFormat->menuAction()->setEnabled(false);
    ParameterPopupMenu->addAction(ParameterChangeValue);

    // The current item can become null, for instance when the tree is emptied. Row -1 has no
    // parameter, so the edit actions are then disabled.
    connect(ParameterTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        gui::guarded("ParameterTreeCaretChange",
                     [&] { ParameterTreeCaretChange(item ? item->data(0, Qt::UserRole).toInt() : -1); });
    });
    connect(ParameterTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
        gui::guarded("ParameterTreeItemDblClick",
                     [&] { ParameterTreeItemDblClick(item->data(0, Qt::UserRole).toInt(), column); });
    });
    // The row under the mouse becomes current before the menu opens, so the actions are enabled
    // for that row and act on it. A click beside the rows opens the menu for the row that was
    // current before.
    connect(ParameterTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        gui::guarded("ParameterTreeItemClick", [&] {
            if (QTreeWidgetItem *item = ParameterTree->itemAt(point))
                ParameterTreeItemClick(item->data(0, Qt::UserRole).toInt(),
                                       ParameterTree->columnAt(point.x()), Qt::RightButton);
            ParameterPopupMenu->popup(ParameterTree->viewport()->mapToGlobal(point));
        });
    });

    TreeConfigOptionsForm = new TTreeConfigOptionsForm(this);
    TreeConfigParameterForm = new TTreeConfigParameterForm(this);
}

// The callback is removed first, and exceptions end here because a destructor must not let them
// out. The dialogs are deleted by hand while this form's members still exist; as mere children
// they would go only in the base class's destructor.
TTreeConfigForm::~TTreeConfigForm()
{
    try {
        if (m_registered)
            UnregisterConfigurationNotificationExecute();
    } catch (...) {
    }
    // After FormClose these pointers are null, and deleting null does nothing.
    delete TreeConfigOptionsForm.data();
    delete TreeConfigParameterForm.data();
    // The global pointer is cleared only if it still names this form, so another form that has
    // taken its place stays reachable.
    if (TreeConfigForm == this)
        TreeConfigForm = nullptr;
}

// Red sits in the lowest byte and blue in the third, the reverse of Qt's own RGB integers; the top
// byte is ignored. 0x00FF8000 gives red 0, green 128 and blue 255.
QColor TTreeConfigForm::toColor(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QColor TTreeConfigForm::buttonFace() const
{
    return palette().color(QPalette::Button);
}

// The key is the colour's 8-bit RGBA value, so equal colours from different sources, such as the
// palette and toColor, share one brush.
const QBrush &TTreeConfigForm::brush(const QColor &color)
{
    // Cells share the brush of their colour instead of each making its own.
    auto found = m_brushes.find(color.rgba());
    if (found == m_brushes.end())
        found = m_brushes.emplace(color.rgba(), QBrush(color)).first;
    return found->second;
}

// Hands out column numbers from left to right after the name column. With the built-in choice
// address, actual and standard value get 1, 2 and 3. A hidden column keeps a negative number,
// which the callers test for. The actual value is not optional, so at least one value column
// exists.
TTreeConfigForm::Columns TTreeConfigForm::shownColumns() const
{
    Columns columns;
    const TTreeConfigOptionsForm *options = TreeConfigOptionsForm;
    const auto shown = [&](QCheckBox *box, bool designValue, int &index) {
        // The box is null only when the dialog is missing, and in that case the fixed choice is
        // used without touching it.
        if (options ? box->isChecked() : designValue)
            index = columns.count++;
    };
    shown(options ? options->Format : nullptr, false, columns.format);
    shown(options ? options->Address : nullptr, true, columns.address);
    columns.actual = columns.count++;
    shown(options ? options->StandardParameter : nullptr, true, columns.standard);
    shown(options ? options->MinValue : nullptr, false, columns.min);
    shown(options ? options->MaxValue : nullptr, false, columns.max);
    return columns;
}

// Without the dialog format 4 applies, which is the data specific one in the order of the format
// actions.
int TTreeConfigForm::optionsFormat() const
{
    return treevalue::normalFormat(TreeConfigOptionsForm ? TreeConfigOptionsForm->formatIndex() : 4);
}

// Clearing the tree deletes the items m_rows points to, and the other lists are indexed by the
// same row numbers, so none of them may outlive the rest. The width caches go too, so that the
// next build measures with the tree's current font.
void TTreeConfigForm::clearRows()
{
    ParameterTree->clear();
    m_textWidths.clear();
    m_charWidths.clear();
    m_rows.clear();
    m_parameters.clear();
    m_firstRow.clear();
    RowFormats.clear();
    StatusPictures.clear();
    TypePictures.clear();
}

// Shares the room right of the name column equally; an address column takes a fixed 50 pixels.
// With a tree of 692, a name column of 200 and address, actual and standard value shown, each
// value column gets (692 - 200 - 50) / 2 = 221. The divisor is at least 1, because the actual
// value is always shown.
int TTreeConfigForm::setColumnWidths(int minimum)
{
    const Columns columns = shownColumns();
    const int tree = ParameterTree->width();
    const int first = ParameterTree->columnWidth(0);
    double w = columns.address >= 0 ? double(tree - first - 50) / (columns.count - 2)
                                    : double(tree - first) / (columns.count - 1);
    // Returned before the minimum is applied, so the caller can see whether the room was enough. A
    // name column wider than the tree makes it negative.
    const int computed = static_cast<int>(w);
    const int width = std::max(computed, minimum);
    for (int column = 1; column < columns.count; ++column) {
        ParameterTree->setColumnWidth(column, column == columns.address ? 50 : width);
        ParameterTree->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    }
    // Comes last because the shared width is only a starting point: columns with longer texts grow
    // beyond it.
    fitValueColumns();
    return computed;
}

void TTreeConfigForm::fitValueColumns()
{
    // A value is read whole: its column grows to its longest text, and the
    // tree scrolls sideways when the window is too narrow for them all. A
    // refresh leaves the widths as the user set them.
    const int columns = ParameterTree->columnCount();
    // With the name column alone there is nothing to fit.
    if (columns < 2)
        return;
    // Shaping every cell costs more than the build itself: the sum of the
    // characters' advances ranks the texts, and only the widest few are
    // measured whole.
    std::vector<std::vector<Measure>> texts(std::size_t(columns), std::vector<Measure>{});
    for (QTreeWidgetItemIterator it(ParameterTree); *it; ++it)
        for (int column = 1; column < columns; ++column)
            if (QString text = (*it)->text(column); !text.isEmpty()) {
                // Measured before the text is moved into the list.
                const int rough = roughWidth(text);
                texts[std::size_t(column)].push_back({rough, 0, std::move(text)});
            }
    std::vector<int> longest(std::size_t(columns), 0);
    for (int column = 1; column < columns; ++column)
        if (!texts[std::size_t(column)].empty())
            longest[std::size_t(column)] = widestOf(texts[std::size_t(column)]) + 8;
    // Widens columns but never narrows them; the 8 pixels added above keep the longest text off
    // the edge.
    for (int column = 1; column < columns; ++column)
        if (longest[std::size_t(column)] > ParameterTree->columnWidth(column))
            ParameterTree->setColumnWidth(column, longest[std::size_t(column)]);
}

// Returns the largest sum of lead and text width, or 0 for an empty list, and reorders the
// caller's list on the way. Of 1000 texts the 64 widest by estimate come to the front in no
// particular order and are measured; the other 936 count with their estimate.
int TTreeConfigForm::widestOf(std::vector<Measure> &texts)
{
    // The widest by their rough widths are measured; the rest count with
    // their rough width, which kerning only makes a few pixels too wide.
    constexpr std::size_t measured = 64;
    const auto wider = [](const Measure &a, const Measure &b) { return a.lead + a.rough > b.lead + b.rough; };
    if (texts.size() > measured)
        std::nth_element(texts.begin(), texts.begin() + measured, texts.end(), wider);
    int widest = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
        widest = std::max(widest, texts[i].lead + (i < measured ? textWidth(texts[i].text) : texts[i].rough));
    return widest;
}

// Adds up single character widths from a table of 256 entries, where -1 means not measured yet. A
// character with a code of 256 or more sends the whole text to textWidth, so its result is exact
// and not an estimate.
int TTreeConfigForm::roughWidth(const QString &text)
{
    if (m_charWidths.empty())
        m_charWidths.assign(256, -1);
    int width = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= m_charWidths.size())
            return textWidth(text);
        int &known = m_charWidths[code];
        if (known < 0)
            known = ParameterTree->fontMetrics().horizontalAdvance(c);
        width += known;
    }
    return width;
}

// Many cells repeat the same text, so each distinct text is measured once until clearRows empties
// the cache.
int TTreeConfigForm::textWidth(const QString &text)
{
    if (const auto known = m_textWidths.constFind(text); known != m_textWidths.constEnd())
        return *known;
    const int width = ParameterTree->fontMetrics().horizontalAdvance(text);
    m_textWidths.insert(text, width);
    return width;
}

// The order has to match the one in which shownColumns numbers the columns; otherwise the titles
// would stand over the wrong values.
QStringList TTreeConfigForm::headerLabels(const Columns &columns)
{
    QStringList headers(lang(formSection, "parameter"));
    for (auto [index, key] : {std::pair{columns.format, "format"},
                              {columns.address, "address"},
                              {columns.actual, "act_val"},
                              {columns.standard, "std_val"},
                              {columns.min, "min_val"},
                              {columns.max, "max_val"}})
        if (index >= 0)
            headers << lang(formSection, key);
    return headers;
}

// Rebuilds everything from the layout, which also drops the current row, the expansion and the
// formats chosen for single rows. The column count is set before the first row, since addRow makes
// room for that many cells.
void TTreeConfigForm::DisplayFormExecute(QObject *)
{
    clearRows();
    const Columns columns = shownColumns();
    ParameterTree->setColumnCount(columns.count);
    // Remembers where the actual value stands in this build; the double click and the two expand
    // filters look at this column.
    ActualColumn = columns.actual;
    // A count of 2 with the address shown leaves nothing for w.
    const int w = setColumnWidths(std::numeric_limits<int>::min());
    // Columns as a resize of this window would make them count as fitted.
    m_columnsFitKey =
        w >= resizeMinimum && ParameterTree->width() == std::max(0, width() - 8) ? columnsFitKey() : -1;
    ParameterTree->setHeaderLabels(headerLabels(columns));

    // Without a device configuration or a configuration manager the tree keeps its headers and
    // stays empty.
    if (!DeviceConfig || !KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return;
    KelSingleInstance<SkarnCfgConfigManager>::User manager;
    // The rows are filled while they are outside the tree, so that the tree
    // takes them in one go instead of updating itself for every cell.
    QList<QTreeWidgetItem *> topLevel;
    // Covers the whole loop including the descent into members, so a format's name is looked up
    // once and not once per row.
    const FormatTextPass pass(m_formatTexts);
    try {
        for (const auto &parameter : manager->getLayout().getParameters()) {
            if (!parameter->IsVisible())
                continue;
            const int row = addRow(parameter.get(), nullptr);
            topLevel.append(rowItem(row));
            // One entry per addRow, and before DisplayParameter, which adds the rows of the
            // members. Pushed later, the entry would land behind theirs and the indices of
            // RowFormats would no longer be the row numbers.
            RowFormats.push_back(-1);
            treeRow(rowItem(row))->setTypePicture(ConfigTreeImageList.icon(0));
            TypePictures.set(row, 0);
            DisplayParameter(parameter.get(), row, true);
        }
    } catch (...) {
        // After an error the finished rows still go to the tree, which then owns them. Otherwise
        // m_rows would point to items that nobody frees. The error itself is passed on.
        ParameterTree->addTopLevelItems(topLevel);
        throw;
    }
    ParameterTree->addTopLevelItems(topLevel);
    // Widening the name column fits the value columns as well.
    if (!fitNameColumn())
        fitValueColumns();
}

// Returns true if the name column had to grow. The value columns have then been shared out and
// fitted again by setColumnWidths, so the caller need not do it.
bool TTreeConfigForm::fitNameColumn()
{
    // An icon takes its width plus a gap of 4; without a set icon size this assumes 16 + 4.
    const int pictures = ParameterTree->iconSize().isValid() ? ParameterTree->iconSize().width() + 4 : 20;
    const auto lead = [&](const QTreeWidgetItem *item) {
        int depth = ParameterTree->rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            ++depth;
        // The space before a name is one indentation per level plus the icon. With an indentation
        // of 20, a decorated root and icons of 16, it is 40 for a top-level row and 60 for its
        // members.
        return depth * ParameterTree->indentation() + (item->icon(0).isNull() ? 0 : pictures);
    };
    // As for the values: only the widest names are measured whole.
    std::vector<Measure> texts;
    for (QTreeWidgetItemIterator it(ParameterTree); *it; ++it) {
        QString text = (*it)->text(0);
        const int rough = roughWidth(text);
        texts.push_back({rough, lead(*it), std::move(text)});
    }
    const int names = texts.empty() ? 0 : widestOf(texts) + 8;
    // A name column that is wide enough is kept, including one the user has widened.
    if (names <= ParameterTree->columnWidth(0))
        return false;
    ParameterTree->setColumnWidth(0, names);
    // As the build shares them: a resize brings the values' least width.
    setColumnWidths(std::numeric_limits<int>::min());
    return true;
}

// The new row's number is the number of rows so far, and the item, the parameter and the lookup
// entry are stored under it. The caller has to add the matching RowFormats entry itself, because
// the format differs between top-level rows and members.
int TTreeConfigForm::addRow(const Parameter *parameter, QTreeWidgetItem *parent)
{
    // A top-level row stays outside the tree until the build hands it over.
    const int row = static_cast<int>(m_rows.size());
    auto *item = parent ? new TreeRow(parent, row) : new TreeRow(row);
    // The last cell first, so that the row makes room for its cells once.
    if (const int last = ParameterTree->columnCount() - 1; last > 0)
        item->setText(last, QString());
    item->setText(0, QString::fromStdString(parameter->GetDisplayText()));
    m_rows.push_back(item);
    m_parameters.push_back(parameter);
    m_firstRow.emplace_back(parameter, row);
    // Sorting is put off until findRow needs it, so a build of thousands of rows does not sort
    // after each one.
    m_firstRowSorted = false;
    return row;
}

void TTreeConfigForm::InitConfigTreeExecute(QObject *)
{
    DisplayFormExecute();
}

// Gives null for a number outside the tree, including the -1 that currentRow, parentRow and
// findRow return for no row, so their results can be passed in directly.
QTreeWidgetItem *TTreeConfigForm::rowItem(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

int TTreeConfigForm::currentRow() const
{
    QTreeWidgetItem *item = ParameterTree->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// An unknown row leaves the current one as it is. A real change runs ParameterTreeCaretChange,
// which sets the actions for the new row.
void TTreeConfigForm::setCurrentRow(int row)
{
    if (QTreeWidgetItem *item = rowItem(row))
        ParameterTree->setCurrentItem(item);
}

const Parameter *TTreeConfigForm::rowParameter(int row) const
{
    return row >= 0 && row < rowCount() ? m_parameters[static_cast<std::size_t>(row)] : nullptr;
}

// Gives -1 both for a top-level row and for a row that does not exist.
int TTreeConfigForm::parentRow(int row) const
{
    QTreeWidgetItem *item = rowItem(row);
    return item && item->parent() ? item->parent()->data(0, Qt::UserRole).toInt() : -1;
}

int TTreeConfigForm::findRow(const Parameter *parameter) const
{
    // By parameter, and among the rows of one parameter the first.
    const auto before = [](const std::pair<const Parameter *, int> &a,
                           const std::pair<const Parameter *, int> &b) {
        // std::less is used because comparing unrelated pointers with < gives no guaranteed order,
        // and the sort and the search need the same one.
        return std::less<const Parameter *>()(a.first, b.first) ||
               (a.first == b.first && a.second < b.second);
    };
    if (!m_firstRowSorted) {
        std::sort(m_firstRow.begin(), m_firstRow.end(), before);
        m_firstRowSorted = true;
    }
    // INT_MIN sorts before any real row number, so the search lands on the parameter's lowest row.
    // If a parameter has rows 4 and 9, the result is 4; a parameter without a row gives -1.
    const auto found =
        std::lower_bound(m_firstRow.begin(), m_firstRow.end(), std::pair{parameter, INT_MIN}, before);
    return found == m_firstRow.end() || found->first != parameter ? -1 : found->second;
}

// Reads the background the row currently shows. An unknown row gives an invalid colour, which
// matches none of the configured ones.
QColor TTreeConfigForm::cellColor(int row, int column) const
{
    QTreeWidgetItem *item = rowItem(row);
    return item ? item->background(column).color() : QColor();
}

// Keeps the StatusPictures table and the icon in the row in step. A negative index, or a missing
// image list, removes both. The row must exist, which DisplayParameter has checked before it calls
// this.
void TTreeConfigForm::setStatusPicture(int row, int index)
{
    // The row repaints when DisplayParameter is done with it.
    TreeRow *item = treeRow(rowItem(row));
    if (index < 0 || !StatusImageList) {
        StatusPictures.erase(row);
        item->setStatusPicture(QIcon());
        return;
    }
    StatusPictures.set(row, index);
    item->setStatusPicture(StatusImageList->icon(index));
}

// Fills the cells of one row and returns the number of the last row it filled. With build set it
// uses the format from the options and appends the rows of a structure's members; without it the
// row keeps its own format and no rows are added. A structure in row 0 with three plain members
// fills rows 1 to 3 and returns 3.
int TTreeConfigForm::DisplayParameter(const Parameter *parameter, int row, bool build)
{
    if (!parameter || !parameter->IsVisible())
        return row;
    TreeRow *item = treeRow(rowItem(row));
    if (!item)
        return row;
    const std::int32_t min = parameter->GetMinValue();
    const std::int32_t max = parameter->GetMaxValue();
    const QColor face = buttonFace();
    const QColor rowColor = parameter->IsReadOnly() ? face : toColor(NormalColor);
    // A refresh takes the format stored for the row and falls back to the options if there is no
    // entry. The -1 stored for top-level rows goes through normalFormat like any other value.
    int format = build
                     ? optionsFormat()
                     : (row < static_cast<int>(RowFormats.size()) ? RowFormats[static_cast<std::size_t>(row)]
                                                                  : optionsFormat());
    format = treevalue::normalFormat(format);

    const std::uint32_t type = parameter->GetType();
    std::int32_t actual = 0;
    std::int32_t standard = 0;
    std::string actualText;
    std::string standardText;
    std::string minText;
    std::string maxText;
    bool outOfRange = false;
    if (isNumberType(type) || type == Layout::STRING) {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        const std::string key = Layout::getParameterKey(parameter);
        std::string actualValue;
        std::string standardValue;
        // The last argument chooses the set of values: 0 is shown as the actual value, 2 as the
        // standard value.
        manager->getParameter(key, actualValue, 0);
        manager->getParameter(key, standardValue, 2);
        if (type == Layout::STRING) {
            // The data set holds the text filled up with zero bytes.
            actualText = actualValue.substr(0, actualValue.find('\0'));
            // Without a zero byte find returns npos and the whole text is kept. The bytes "ab"
            // followed by zeros become a text of length 2.
            standardText = standardValue.substr(0, standardValue.find('\0'));
            // A text is within its limits by its length.
            const auto length = static_cast<std::int64_t>(actualText.size());
            outOfRange = treevalue::outsideLimits(*parameter, length);
        } else {
            actual = treevalue::toNumber(actualValue);
            standard = treevalue::toNumber(standardValue);
            actualText = treevalue::valueText(*parameter, actual, format);
            standardText = treevalue::valueText(*parameter, standard, format);
            outOfRange = treevalue::outsideLimits(*parameter, actual);
            // The message takes the place of the number, so an invalid value is not shown as if it
            // were usable.
            if (outOfRange)
                actualText = getLangText("CONFIGURATION", "data_out_of_range");
        }
    }

    const Columns columns = shownColumns();
    if (isNumberType(type) || type == Layout::STRING) {
        // The limits only when their columns show.
        if (columns.min >= 0)
            minText = treevalue::valueText(*parameter, min, format);
        if (columns.max >= 0)
            maxText = treevalue::valueText(*parameter, max, format);
    }
    const bool structure = type == Layout::STRUCTURE;
    // A hidden column has a negative number and is skipped here, so the calls below need no checks
    // of their own.
    const auto cell = [&](int column, const std::string &text, const QColor &background) {
        if (column < 0)
            return;
        item->setText(column, QString::fromStdString(text));
        item->setBackground(column, brush(background));
    };
    std::string formatText;
    if (!structure) {
        // Within a pass the first row of each format fills the entry and later rows copy it. A
        // single refresh has no pass and looks the text up directly.
        std::optional<std::string> *known = m_formatTexts ? &(*m_formatTexts)[std::size_t(format)] : nullptr;
        if (known && *known)
            formatText = **known;
        else
            formatText = getLangText(optionsSection, treevalue::formatKeys[format]);
        if (known && !*known)
            *known = formatText;
    }
    cell(columns.format, formatText, face);
    if (columns.address >= 0) {
        std::string address;
        if (!structure) {
            // A bit also shows its position: address 12 with addition 3 reads 12.3.
            address = std::to_string(parameter->GetAddress());
            if (type == Layout::BIT)
                address += "." + std::to_string(parameter->GetAddition());
        }
        // A colour of 0 counts as not set and gives the button colour.
        cell(columns.address, address, parameter->GetColor() != 0 ? toColor(parameter->GetColor()) : face);
    }
    cell(columns.standard, standardText, face);
    cell(columns.min, minText, face);
    cell(columns.max, maxText, face);
    item->setText(columns.actual, QString::fromStdString(actualText));
    // The order of the cases decides: a value out of range is marked as an error even if it also
    // differs from the standard. For texts both numbers stay 0, so the comparison of the texts
    // decides. Structures get no status picture.
    if (structure) {
        item->setBackground(columns.actual, brush(toColor(NormalColor)));
    } else if (outOfRange) {
        item->setBackground(columns.actual, brush(toColor(ErrorColor)));
        setStatusPicture(row, ErrorImageIndex);
    } else if (actual != standard || actualText != standardText) {
        item->setBackground(columns.actual, brush(toColor(StdDiffColor)));
        setStatusPicture(row, StdDiffImageIndex);
    } else {
        item->setBackground(columns.actual, brush(rowColor));
        setStatusPicture(row, -1);
    }
    // The background and picture setters used above emit nothing themselves, so without this call
    // a new colour or picture might not be painted.
    item->changed();

    // A refresh ends here. Going on would append the members a second time.
    if (!build || !structure || parameter->GetSubParameters().empty())
        return row;
    int last = row;
    for (const auto &member : parameter->GetSubParameters()) {
        // An invisible member is left out together with everything below it, and no row number is
        // used up.
        if (!member->IsVisible())
            continue;
        const int added = addRow(member.get(), item);
        const int picture = typePicture(member->GetType());
        if (picture >= 0) {
            treeRow(rowItem(added))->setTypePicture(ConfigTreeImageList.icon(picture));
            TypePictures.set(added, picture);
        }
        // Has to come before the descent, so that the entry's index equals the new row's number.
        // It records the format of this build, which a later refresh of the single row reads back.
        RowFormats.push_back(format);
        last = DisplayParameter(member.get(), added, true);
    }
    item->setExpanded(false);
    return last;
}

// Works without the build flag, so the format chosen for the row stays in force.
void TTreeConfigForm::RefreshParameterInConfigTreeExecute(QObject *)
{
    const int row = currentRow();
    if (row >= 0)
        DisplayParameter(rowParameter(row), row, false);
}

// Redraws the value rows of the existing tree, so expansion and column widths stay. The status
// pictures are removed first and set again where a row still needs one.
void TTreeConfigForm::RefreshAllParameterInTheConfigTreeExecute(QObject *)
{
    for (const auto &[row, picture] : StatusPictures.entries())
        if (QTreeWidgetItem *item = rowItem(row))
            item->setData(0, statusRole, QVariant());
    StatusPictures.clear();
    const FormatTextPass pass(m_formatTexts);
    for (int row = 0; row < rowCount(); ++row) {
        const Parameter *parameter = rowParameter(row);
        // The build flag makes the rows follow the format of the options. Leaving out structures
        // is essential here, because with that flag they would append their members again.
        if (parameter && (isNumberType(parameter->GetType()) || parameter->GetType() == Layout::STRING))
            DisplayParameter(parameter, row, true);
    }
}

// Renames the window, menus, actions and headers in place; the texts in the rows stay until they
// are next drawn.
void TTreeConfigForm::InitFormWithActualLanguageExecute(QObject *)
{
    setWindowTitle(QString::fromStdString(getLangHeadline(formSection)));
    MainMenueParameterTree->setTitle(lang(formSection, "main_menu_tree"));
    MainMenueParameter->setTitle(lang(formSection, "main_menu_parameter"));
    MainMenueParameterFormat->setTitle(lang(optionsSection, "data_format"));
    PopUpFormat->setTitle(lang(optionsSection, "data_format"));
    for (auto [a, key] : {std::pair{CollapsTree, "main_menu_tree_collaps"},
                          {ExpandTree, "main_menu_tree_exp"},
                          {ExpandTreeStd, "main_menu_tree_exp_std"},
                          {ExpandTreeErr, "main_menu_tree_exp_err"}})
        a->setText(lang(formSection, key));
    const std::array<QAction *, 5> formats{ParameterChangeFormatDec, ParameterChangeFormatHex,
                                           ParameterChangeFormatOct, ParameterChangeFormatBin,
                                           ParameterChangeFormatDataSpec};
    // The actions stand in the order of treevalue::formatKeys, so one index serves both lists; a
    // new format has to be added at the same place in each.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        formats[i]->setText(lang(optionsSection, treevalue::formatKeys[i]));
        formats[i]->setToolTip(
            QString::fromStdString(getLangDescription(optionsSection, treevalue::formatKeys[i])));
    }
    for (auto [a, key] : {std::pair{ParameterChangeValue, "action_para_change"},
                          {ParameterDisplayOptions, "action_tree_options"}}) {
        a->setText(lang(formSection, key));
        a->setToolTip(QString::fromStdString(getLangDescription(formSection, key)));
    }
    const QStringList headers = headerLabels(shownColumns());
    // Before the first build the tree has a single column, and setting more labels than columns
    // would add columns. The build then sets the labels itself.
    if (ParameterTree->columnCount() == headers.size())
        ParameterTree->setHeaderLabels(headers);
}

void TTreeConfigForm::FormShow()
{
    // Qt shows a docked form again each time its page comes back (a tab
    // change, a transfer's locked pages); the form was shown once, so rows,
    // expansion and column widths stay.
    if (m_built)
        return;
    // Set before the work starts, so another show event neither runs it twice nor repeats it after
    // an error.
    m_built = true;
    // A failure of the language texts or the registration is dropped here so that the tree is
    // still built.
    try {
        if (KelSingleInstance<LangReader>::instanceExists())
            setWindowTitle(QString::fromStdString(getLangHeadline(formSection)));
        RegisterConfigurationNotificationExecute();
        InitFormWithActualLanguageExecute();
    } catch (...) {
    }
    // Has to precede the build, because setColumnWidths shares out what the name column leaves.
    ParameterTree->setColumnWidth(0, 200);
    for (int column = 1; column < ParameterTree->columnCount(); ++column)
        ParameterTree->setColumnWidth(column, 100);
    DisplayFormExecute();
    // Inside a QMdiSubWindow the position belongs to that frame; moving the form would shift it
    // within the frame.
    if (!qobject_cast<QMdiSubWindow *>(parentWidget()))
        move(0, 0);
    FormResize();
}

// Takes the size the surrounding program offers, lays out the tree and refits the columns when the
// width to fit has changed. A maximised window keeps its size, and so does one without a given
// available size.
void TTreeConfigForm::FormResize()
{
    constexpr int bevel = 1;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    const bool maximised = sub ? sub->isMaximized() : isMaximized();
    if (!maximised && AvailableHeight > 0 && AvailableWidth > 0) {
        const QSize size(AvailableWidth - 4 * bevel, AvailableHeight - 4 * bevel);
        // The frame's borders and title bar are added so that the inside gets the wanted size. If
        // the frame measures 300 across and its contents 288, 12 pixels are added.
        if (sub)
            sub->resize(size + (sub->size() - sub->contentsRect().size()));
        else if (this->size() != size)
            resize(size);
    }
    // Without the options dialog, before the constructor has made it or after FormClose has
    // deleted it, the tree keeps its geometry.
    if (!TreeConfigOptionsForm)
        return;
    ParameterTree->setGeometry(0, 0, std::max(0, width() - 8), std::max(0, height() - 34));
    // The value columns follow the width the window is given. A change of
    // height alone (the status bar during a transfer) or of the window's
    // maximised state, which follows the other tools' windows as their
    // pages are chosen, leaves the widths as the user set them.
    if (columnsFitKey() == m_columnsFitKey)
        return;
    // Stored before the columns are set, so the next resize with the same width returns above.
    m_columnsFitKey = columnsFitKey();
    setColumnWidths(resizeMinimum);
}

// The offered width takes precedence over the form's own, so resizing the form alone does not
// refit columns while an offered width is known.
int TTreeConfigForm::columnsFitKey() const
{
    return AvailableWidth > 0 ? AvailableWidth : width();
}

// Brings the form's page to the front when the form becomes active. Without the comparison the
// page would be set again at each activation.
void TTreeConfigForm::FormActivate()
{
    if (ToolPageControl && ToolTabSheet && ToolPageControl->currentWidget() != ToolTabSheet)
        ToolPageControl->setCurrentWidget(ToolTabSheet);
}

// Once the dialogs are gone, shownColumns falls back to the fixed choice and FormResize no longer
// lays out the tree. The action that announces the closing runs before that, while the form is
// still complete.
void TTreeConfigForm::FormClose()
{
    if (CloseNotificationAction)
        CloseNotificationAction->trigger();
    UnregisterConfigurationNotificationExecute();
    delete TreeConfigOptionsForm.data();
    TreeConfigOptionsForm = nullptr;
    delete TreeConfigParameterForm.data();
    TreeConfigParameterForm = nullptr;
}

void TTreeConfigForm::closeEvent(QCloseEvent *event)
{
    // A second close event must not trigger the close action and the unregistering again.
    if (!m_closed) {
        m_closed = true;
        gui::guarded("FormClose", [this] { FormClose(); });
    }
    event->accept();
    // With Tag at 0 the form frees itself, later from the event loop because it is still handling
    // this event. Any other value leaves the deletion to whoever set it.
    if (Tag == 0) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->hide();
        deleteLater();
    }
}

void TTreeConfigForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and do not count as showing the form.
    if (!event->spontaneous())
        gui::guarded("FormShow", [this] { FormShow(); });
}

void TTreeConfigForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    gui::guarded("FormResize", [this] { FormResize(); });
}

bool TTreeConfigForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::FocusIn)
        gui::guarded("FormActivate", [this] { FormActivate(); });
    return QWidget::event(event);
}

// ---- actions ----

void TTreeConfigForm::ParameterTreeCaretChange(int row)
{
    // Both start as false and stay so for a missing parameter or an error, so in doubt the actions
    // are disabled. Numbers allow formats and changes, texts only changes, structures neither.
    bool formats = false;
    bool change = false;
    try {
        if (const Parameter *parameter = rowParameter(row)) {
            const std::uint32_t type = parameter->GetType();
            formats = isNumberType(type);
            change = formats || type == Layout::STRING;
        }
    } catch (...) {
    }
    // The entry of a submenu is enabled through its menu action, separately from the actions
    // inside it.
    MainMenueParameterFormat->menuAction()->setEnabled(formats);
    PopUpFormat->menuAction()->setEnabled(formats);
    for (QAction *a : {ParameterChangeFormatDec, ParameterChangeFormatHex, ParameterChangeFormatOct,
                       ParameterChangeFormatBin, ParameterChangeFormatDataSpec})
        a->setEnabled(formats);
    ParameterChangeValue->setEnabled(change);
}

void TTreeConfigForm::ParameterTreeItemClick(int row, int, Qt::MouseButton button)
{
    // A left click already makes the row current through the tree itself.
    if (button == Qt::RightButton)
        setCurrentRow(row);
}

void TTreeConfigForm::ParameterTreeItemDblClick(int, int column)
{
    ParameterTreeLButtonDblClkCell(column);
}

void TTreeConfigForm::ParameterTreeLButtonDblClkCell(int column)
{
    // Only the cell of the actual value opens the change dialog. The action's state already says
    // whether the current row has a value that can be edited.
    if (ParameterChangeValue->isEnabled() && column == ActualColumn)
        ParameterChangeValueExecute(ParameterChangeValue);
}

void TTreeConfigForm::ParameterTreeRButtonDownTree(int row)
{
    setCurrentRow(row);
}

// The format is stored for the current row alone and lasts until the next build; members of a
// structure do not follow it.
void TTreeConfigForm::setRowFormat(int format)
{
    const int row = currentRow();
    if (row < 0 || row >= static_cast<int>(RowFormats.size()))
        return;
    RowFormats[static_cast<std::size_t>(row)] = format;
    RefreshParameterInConfigTreeExecute();
}

void TTreeConfigForm::ParameterChangeValueExecute(QObject *)
{
    const Parameter *parameter = rowParameter(currentRow());
    if (!parameter)
        return;
    KelSingleInstance<SkarnCfgConfigManager>::User manager;
    // The action is enabled by type alone, so a read-only parameter is turned away only here.
    if (parameter->IsReadOnly() || !TreeConfigParameterForm)
        return;
    TreeConfigParameterForm->DisplayParameterForChangesExecute();
}

void TTreeConfigForm::ParameterDisplayOptionsExecute(QObject *)
{
    if (TreeConfigOptionsForm)
        TreeConfigOptionsForm->DisplayTreeConfigOptionsExecute();
}

namespace {

// The hourglass while the body runs, the default cursor on every way out;
// errors are dropped.
template <typename Body> void withWaitCursor(Body body)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        body();
    } catch (...) {
    }
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

void TTreeConfigForm::CollapsTreeExecute(QObject *)
{
    withWaitCursor([this] { ParameterTree->collapseAll(); });
}

void TTreeConfigForm::ExpandTreeExecute(QObject *)
{
    withWaitCursor([this] { ParameterTree->expandAll(); });
}

// Collapses the tree, then opens each row whose actual value has the given background, together
// with its ancestors. The match rests on the colour DisplayParameter painted, so after a change of
// colour rows are found only once they have been redrawn, and two marks of equal colour cannot be
// told apart.
void TTreeConfigForm::expandChainsOf(const QColor &color, int passes)
{
    withWaitCursor([&] {
        ParameterTree->collapseAll();
        // Every pass opens the same chains; one is enough for the result,
        // the others keep the filter's known behaviour.
        for (int pass = 0; pass < passes; ++pass)
            for (int row = 0; row < rowCount(); ++row) {
                if (cellColor(row, ActualColumn) != color)
                    continue;
                for (QTreeWidgetItem *item = rowItem(row); item; item = item->parent())
                    item->setExpanded(true);
            }
    });
}

// Values out of range carry the error colour even when they differ from the standard, so with
// distinct colours this filter leaves them closed.
void TTreeConfigForm::ExpandTreeStdExecute(QObject *)
{
    expandChainsOf(toColor(StdDiffColor), 10);
}

void TTreeConfigForm::ExpandTreeErrExecute(QObject *)
{
    expandChainsOf(toColor(ErrorColor), 5);
}

// ---- notifications ----

void TTreeConfigForm::RegisterConfigurationNotificationExecute(QObject *)
{
    if (!KelSingleInstance<NotificationBase>::instanceExists())
        return;
    KelSingleInstance<NotificationBase>::User notification;
    notification->registerItem(
        NotificationItem(notificationName, &TTreeConfigForm::TreeConfigNotificationCallback));
    // Set only after the registration has succeeded, so the destructor does not try to remove an
    // item that was never added.
    m_registered = true;
}

void TTreeConfigForm::UnregisterConfigurationNotificationExecute(QObject *)
{
    if (!KelSingleInstance<NotificationBase>::instanceExists())
        return;
    KelSingleInstance<NotificationBase>::User notification;
    // Cleared before the call, so that the destructor does not repeat it if it throws. The item is
    // built from the same name and callback as at registration.
    m_registered = false;
    notification->unregisterItem(
        NotificationItem(notificationName, &TTreeConfigForm::TreeConfigNotificationCallback));
}

// May run on a thread other than the window's, so it only filters and copies here and leaves
// touching widgets to the window thread.
void TTreeConfigForm::TreeConfigNotificationCallback(NotificationMsgBase *message)
{
    if (!message)
        return;
    const std::uint32_t kind = message->getKind();
    // The kind is a set of bits, so one message can carry several events at once; a message with
    // none of these three is ignored.
    if (!(kind & (NotificationMsgBase::KindParameterChanged | NotificationMsgBase::KindStored |
                  NotificationMsgBase::KindLoaded)))
        return;
    std::string text = message->getMessageText();
    // Captures copies, because a queued call runs after this function has returned. The form is
    // looked up when the call runs, not when the message arrives.
    const auto handle = [kind, text] {
        if (TreeConfigForm)
            gui::guarded("TreeConfigNotificationCallback",
                         [&] { TreeConfigForm->HandleNotification(kind, text); });
    };
    // On the window thread the change is handled before this returns; from elsewhere it is queued
    // there. Without an application object the message is dropped.
    if (gui::onWindowThread())
        handle();
    else if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, handle, Qt::QueuedConnection);
}

// For a changed parameter the text is the path to look up in the layout, and its first row is
// redrawn in its own format. A path that is unknown or has no row changes nothing.
void TTreeConfigForm::HandleNotification(std::uint32_t kind, const std::string &text)
{
    if ((kind & NotificationMsgBase::KindParameterChanged) &&
        KelSingleInstance<SkarnCfgConfigManager>::instanceExists()) {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        if (const Parameter *parameter = manager->getLayout().findParameter(text)) {
            const int row = findRow(parameter);
            if (row >= 0)
                DisplayParameter(parameter, row, false);
        }
    }
    // A load can change any value, so the value rows are all redrawn, even if the same message
    // also named a single parameter.
    if (kind & NotificationMsgBase::KindLoaded)
        RefreshAllParameterInTheConfigTreeExecute();
}
