#pragma once

#include "ImageList.h"
#include "SkarnCfgConfigLayout.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CfgQuilbyDevice;

// Row to picture index for the rows of the tree, numbered from 0: one slot
// per row rather than a node per entry, since a build fills it for thousands
// of rows at once. Reads as a map of the rows that have a picture.
class RowPictures {
public:
    std::size_t size() const { return m_size; }
    std::size_t count(int row) const { return has(row) ? 1 : 0; }
    // std::out_of_range for a row without a picture.
    int at(int row) const;
    void set(int row, int picture);
    std::size_t erase(int row);
    void clear();
    // The rows with a picture, in row order.
    std::vector<std::pair<int, int>> entries() const;
    bool operator==(const RowPictures &other) const { return entries() == other.entries(); }

private:
    bool has(int row) const
    {
        return row >= 0 && static_cast<std::size_t>(row) < m_slots.size() && m_slots[std::size_t(row)] >= 0;
    }
    std::vector<int> m_slots; // -1: none
    std::size_t m_size = 0;
};
class NotificationMsgBase;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The parameter tree window: every visible parameter of the configuration
// manager's layout as one row, with its display format, address, actual and
// standard values and limits; structures hold their members one level
// deeper. The act_val cell's colour and the status picture in front of the
// row tell a value outside its limits or different from its standard.
//
// Rows are counted depth first in the order they were built (row i is the
// i-th row built); RowFormats, StatusPictures and TypePictures index by that
// number. The window follows the configuration manager's notifications
// (item "TreeConfig") on the window thread.
//
// The manager fills in the public handles, then calls InitConfigTreeExecute.
// Tag 1 keeps the window from freeing itself when it closes.
class TTreeConfigForm : public QWidget {
    Q_OBJECT
public:
    using Parameter = SkarnCfgConfigLayout::Parameter;

    explicit TTreeConfigForm(QWidget *owner = nullptr);
    ~TTreeConfigForm() override;

    // --- handed in by the manager ---
    QPointer<QAction> CloseNotificationAction;
    QPointer<QTabWidget> ToolPageControl;
    QPointer<QWidget> ToolTabSheet;
    const gui::ImageList *StatusImageList = nullptr;
    CfgQuilbyDevice *DeviceConfig = nullptr;
    std::int32_t AvailableHeight = 0;
    std::int32_t AvailableWidth = 0;
    int Tag = 0;

    // --- the rows ---
    std::vector<std::int32_t> RowFormats;
    // Row to the index of the picture shown (status: StatusImageList, type:
    // ConfigTreeImageList); the icons themselves are the lists' own.
    RowPictures StatusPictures;
    RowPictures TypePictures;
    std::int32_t ActualColumn = 0;

    static constexpr int StdDiffImageIndex = 1;
    static constexpr int ErrorImageIndex = 0;
    static constexpr std::uint32_t StdDiffColor = 0xB3F2F1;
    static constexpr std::uint32_t ErrorColor = 0x0000FF;
    static constexpr std::uint32_t NormalColor = 0xFFFFFF;
    // 0x00BBGGRR as a colour.
    static QColor toColor(std::uint32_t bgr);
    QColor buttonFace() const;

    // --- operations ---
    void DisplayFormExecute(QObject *sender = nullptr);
    void InitConfigTreeExecute(QObject *sender = nullptr);
    int DisplayParameter(const Parameter *parameter, int row, bool build);
    void RefreshParameterInConfigTreeExecute(QObject *sender = nullptr);
    void RefreshAllParameterInTheConfigTreeExecute(QObject *sender = nullptr);
    void InitFormWithActualLanguageExecute(QObject *sender = nullptr);
    void FormShow();
    void FormResize();
    void FormActivate();
    void FormClose();

    // --- actions (the manager forwards its own to these) ---
    void ParameterTreeCaretChange(int row);
    void ParameterTreeItemClick(int row, int column, Qt::MouseButton button);
    void ParameterTreeItemDblClick(int row, int column);
    void ParameterTreeLButtonDblClkCell(int column);
    void ParameterTreeRButtonDownTree(int row);
    void ParameterChangeFormatDecExecute(QObject * = nullptr) { setRowFormat(0); }
    void ParameterChangeFormatHexExecute(QObject * = nullptr) { setRowFormat(1); }
    void ParameterChangeFormatOctExecute(QObject * = nullptr) { setRowFormat(2); }
    void ParameterChangeFormatBinExecute(QObject * = nullptr) { setRowFormat(3); }
    void ParameterChangeFormatDataSpecExecute(QObject * = nullptr) { setRowFormat(4); }
    void ParameterChangeValueExecute(QObject *sender = nullptr);
    void ParameterDisplayOptionsExecute(QObject *sender = nullptr);
    void CollapsTreeExecute(QObject *sender = nullptr);
    void ExpandTreeExecute(QObject *sender = nullptr);
    void ExpandTreeStdExecute(QObject *sender = nullptr);
    void ExpandTreeErrExecute(QObject *sender = nullptr);
    void RegisterConfigurationNotificationExecute(QObject *sender = nullptr);
    void UnregisterConfigurationNotificationExecute(QObject *sender = nullptr);
    static void TreeConfigNotificationCallback(NotificationMsgBase *message);
    // What the callback does, on the window thread.
    void HandleNotification(std::uint32_t kind, const std::string &text);

    // --- the tree's index of rows ---
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    QTreeWidgetItem *rowItem(int row) const;
    int currentRow() const;
    void setCurrentRow(int row);
    const Parameter *rowParameter(int row) const;
    int parentRow(int row) const;
    // The first row showing the parameter, -1 when none.
    int findRow(const Parameter *parameter) const;
    // The background of a cell as set (the filters read it back).
    QColor cellColor(int row, int column) const;

    QTreeWidget *ParameterTree;
    gui::ImageList ConfigTreeImageList{16};
    gui::ImageList ToolsTreeConfigImageList{16};
    QMenu *MainMenueParameterTree;
    QMenu *MainMenueParameter;
    QMenu *MainMenueParameterFormat;
    QMenu *ParameterPopupMenu;
    QMenu *PopUpFormat;
    QAction *ParameterChangeFormatDec;
    QAction *ParameterChangeFormatHex;
    QAction *ParameterChangeFormatOct;
    QAction *ParameterChangeFormatBin;
    QAction *ParameterChangeFormatDataSpec;
    QAction *ParameterChangeValue;
    QAction *ParameterDisplayOptions;
    QAction *CollapsTree;
    QAction *ExpandTree;
    QAction *ExpandTreeStd;
    QAction *ExpandTreeErr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Columns {
        int count = 1;
        int format = -1, address = -1, actual = -1, standard = -1, min = -1, max = -1;
    };
    Columns shownColumns() const;
    // Column 0's label and those of the shown columns, in their order.
    static QStringList headerLabels(const Columns &columns);
    int optionsFormat() const;
    void setRowFormat(int format);
    // The value columns' widths, at least minimum; the width before that limit.
    int setColumnWidths(int minimum);
    // The name column as wide as its longest name (collapsed rows too),
    // never narrower than it is; the value columns share the rest. True
    // when it widened the column (and so fitted the value columns too).
    bool fitNameColumn();
    // The value columns at least as wide as their texts, at the build and
    // when the window's width lays them out.
    void fitValueColumns();
    // A cell text's width in the tree's font, measured once per build: a
    // tree of thousands of rows repeats most of its values.
    int textWidth(const QString &text);
    // The sum of the characters' advances: near a text's shaped width (kerning
    // takes a few pixels off), at a fraction of its cost.
    int roughWidth(const QString &text);
    struct Measure {
        int rough; // roughWidth of the text
        int lead;  // room left of the text in its column
        QString text;
    };
    // The widest lead + text width of texts (which it reorders).
    int widestOf(std::vector<Measure> &texts);
    void clearRows();
    int addRow(const Parameter *parameter, QTreeWidgetItem *parent);
    void setStatusPicture(int row, int index);
    void expandChainsOf(const QColor &color, int passes);
    const QBrush &brush(const QColor &color);

    std::vector<QTreeWidgetItem *> m_rows;
    std::vector<const Parameter *> m_parameters; // by row, as m_rows
    // Parameter to its first row, sorted when first asked after a build.
    mutable std::vector<std::pair<const Parameter *, int>> m_firstRow;
    mutable bool m_firstRowSorted = true;
    std::unordered_map<QRgb, QBrush> m_brushes;
    // While every row is displayed: the format column's text by format, each
    // looked up once.
    std::vector<std::optional<std::string>> *m_formatTexts = nullptr;
    bool m_registered = false;
    // FormShow ran: the form's first showing.
    bool m_built = false;
    // The width the value columns were last fitted to (the width the manager
    // gives, else the window's); -1 when they fit none.
    int columnsFitKey() const;
    QHash<QString, int> m_textWidths;
    std::vector<int> m_charWidths; // by code below 256, -1 until measured
    int m_columnsFitKey = -1;
    bool m_closed = false;
};

extern QPointer<TTreeConfigForm> TreeConfigForm;
