#pragma once

#include "EigeneExport.h"
#include "SkarnCfgConfigLayout.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class VUNDCfgManager;

// Where the label stands relative to the editor.
enum TCmpLabelPosition : std::uint8_t { lpLeft = 0, lpRight = 1, lpTop = 2, lpBottom = 3 };
// rcIgnore: no validity display; rcCoerce: validity display, and values typed
// into the editor are clamped into the limits; rcNotify: display only.
enum TCmpRangeChecking : std::uint8_t { rcIgnore = 0, rcCoerce = 1, rcNotify = 2 };
// 0 valid (equals the standard, or no range checking), 1 out of range,
// 2 differs from the standard value.
using TValidState = int;
// A colour as 0x00BBGGRR.
using TColor = std::uint32_t;

// The failures of the components: the message is one of the two texts of
// TVUND_CfgBase.
class EIGENE_EXPORT EX_VUNDComponent : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of the parameter-edit components: a panel with a 16 x 16 status image,
// a label and a component container that holds the member's editor and a
// small radix panel. Binds to one parameter by its dotted key (CmpCfgManName)
// through the one VUNDCfgManager that the loaded package installs, and shows
// whether the value is valid, out of range or differs from its standard.
//
// A form that builds a component calls beginLoading before it sets the
// properties and Loaded after them: in between the writers only store, and
// Loaded reads the parameter and lays out once. Without them every writer
// lays out at once. Window thread only.
class EIGENE_EXPORT TVUND_CfgBase : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TVUND_CfgBase *sender)>;
    using TMethod = std::function<void(TVUND_CfgBase *sender)>;

    static constexpr bool STORE_STATUS = true;
    static constexpr const char *EX_COMPONENT_CAN_NOT_BE_CREATED = "Can not create a TVUND_CfgBase component";
    static constexpr const char *EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR =
        "Error in a base component member function";
    static constexpr const char *RECOURCE_FILE_NAME = "eigene.so";
    static constexpr int RECOURCE_IMAGE_STATE_INDEX_OK = 0;
    static constexpr int RECOURCE_IMAGE_STATE_INDEX_OUT_OF_RANGE = 1;
    static constexpr int RECOURCE_IMAGE_STATE_INDEX_STANDARD_DIFF = 2;
    static constexpr int RECOURCE_BUTTON_ARROW_DOWN = 3;
    static constexpr int RECOURCE_BUTTON_ARROW_UP = 4;
    static constexpr int STATUS_IMAGE_OFFSET = 1;
    static constexpr int STATUS_IMAGE_SIZE = 16;
    static constexpr int COMPONENT_BASE_CONTAINER_OFFSET = 1;
    static constexpr int LABEL_POSITION_OFFSET = 1;
    static constexpr int COMPONENT_CONTAINER_OFFSET = 1;
    static constexpr int RADIX_SIZE = 12;
    static constexpr int RADIX_POSITION_OFFSET = 1;
    static constexpr TColor clRed = 0x0000FF;
    static constexpr TColor clYellow = 0x00FFFF;

    explicit TVUND_CfgBase(QWidget *owner = nullptr);
    ~TVUND_CfgBase() override;

    bool CmpStatusImageVisible() const { return cmp_status_image_visible_; }
    void SetCmpStatusImageVisible(bool visible);
    // Pictures of the states by index (1 out of range, 2 differs); not owned.
    const QList<QPixmap> *CmpStatusImageList() const { return cmp_status_image_list_; }
    void SetCmpStatusImageList(const QList<QPixmap> *list) { cmp_status_image_list_ = list; }
    const std::string &CmpLabelCaption() const { return cmp_label_caption_; }
    void SetCmpLabelCaption(const std::string &caption);
    TCmpLabelPosition CmpLabelPosition() const { return cmp_label_position_; }
    void SetCmpLabelPosition(TCmpLabelPosition position);
    int CmpLabelSize() const { return cmp_label_size_; }
    void SetCmpLabelSize(int size);
    int CmpComponentSize() const { return cmp_component_size_; }
    void SetCmpComponentSize(int size);
    int CmpComponentHeight() const { return cmp_component_height_; }
    void SetCmpComponentHeight(int height);
    bool CmpRadixVisible() const { return cmp_radix_visible_; }
    void SetCmpRadixVisible(bool visible);
    TCmpRangeChecking CmpRangeChecking() const { return cmp_range_checking_; }
    void SetCmpRangeChecking(TCmpRangeChecking checking) { cmp_range_checking_ = checking; }
    const std::string &CmpCfgManName() const { return cmp_cfg_man_name_; }
    // A non-empty new name reads the parameter; its failure passes on.
    void SetCmpCfgManName(const std::string &name);
    bool CmpCfgManEnabled() const { return cmp_cfg_man_enabled_; }
    void SetCmpCfgManEnabled(bool enabled);
    TColor CmpStatusColorOoR() const { return cmp_status_color_oor_; }
    void SetCmpStatusColorOoR(TColor color) { cmp_status_color_oor_ = color; }
    TColor CmpStatusColorStdDiff() const { return cmp_status_color_std_diff_; }
    void SetCmpStatusColorStdDiff(TColor color) { cmp_status_color_std_diff_ = color; }

    // Handlers a form sets; the sender is the component.
    TNotifyEvent OnComponentChange;
    TNotifyEvent OnComponentOutOfRange;
    TNotifyEvent OnComponentStdDifferent;

    // A form's own mark; the drop-down members use it as their busy mark.
    int Tag = 0;

    // Writers only store from here until Loaded.
    void beginLoading() { loading_ = true; }
    // Ends loading, then re-reads (failures dropped) and lays out.
    virtual void Loaded();

    // False without a re-read method or when the re-read fails.
    bool reInitFromCongigManager();
    bool refreshProperty();
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    void displayValidState(TValidState state);
    // The state last drawn.
    TValidState validState() const { return valid_state_; }

    static void SetVUNDComponentConfigManagerPtr(VUNDCfgManager *manager) { vund_cfg_manager_ = manager; }
    static VUNDCfgManager *GetVUNDComponentConfigManagerPtr() { return vund_cfg_manager_; }
    // The installed manager, null when none; set by the loaded package.
    static VUNDCfgManager *vund_cfg_manager_;

    // Colour value of the system to a Qt colour.
    static QColor toQColor(TColor color);

protected:
    virtual void ComponentResize();
    virtual void CfgManagerChange();
    virtual void CfgManagerEnabled();
    void ComponentChange();
    void ComponentOutOfRange();
    void ComponentStdDifferent();

    void init();
    void clear();
    void initStatusGraphiks();
    void createStatusImage();
    void createComponentBaseContainer();
    void createComponentLabel();
    void createComponentContainer();
    void resizeBasicComponent();

    // Writers lay out only when neither loading nor constructing.
    bool relayoutAllowed() const { return !loading_ && !constructing_; }
    // A name is set and a manager installed.
    bool isBound() const { return !cmp_cfg_man_name_.empty() && vund_cfg_manager_ != nullptr; }
    // The bound parameter; throws when the layout does not know the name.
    SkarnCfgConfigLayout::Parameter &boundParameter() const;
    // The value text of the parameter in the data set; empty when unreadable.
    std::string parameterValue(const SkarnCfgConfigLayout::Parameter &parameter, unsigned char dataSetId) const;
    // Writes the text into the actual data set with the base container
    // disabled and the focus kept; fires OnComponentChange when the manager
    // took it, and re-reads the parameter when it refused.
    void writeBack(const SkarnCfgConfigLayout::Parameter &parameter, const std::string &text);
    bool writingBack() const { return writing_back_; }
    // The component's visibility becomes the parameter's visible flag (a
    // component without a parent is never shown as a window of its own).
    void showAsParameter(const SkarnCfgConfigLayout::Parameter &parameter);
    // The character code of a key press as the key filters see it: -1 for a
    // key that types nothing (arrows, Delete, Tab), 8 Backspace, 13 Enter,
    // else the character (above 255 for characters beyond Latin-1).
    static int keyPressCharacter(const QKeyEvent *event);
    // True for the mouse events that would paste (the middle button).
    static bool refusesPastingMouse(const QEvent *event);
    // The widget opens the property popup menu on a right click.
    void showsPropertyMenu(QWidget *widget);
    // The property popup menu also opens from the frame: base container,
    // status image and label.
    void attachPropertyMenuToFrame();
    // One row of a property panel: a caption label and a value label.
    struct PanelRow {
        const char *captionName; // object names of the two labels
        const char *valueName;
        const char *key; // COMPONENT key of the caption
        const char *builtIn;
        QString value;
    };
    // Builds property_panel_ (a dialog): the bound parameter's name as title
    // and its description in a memo (hidden when empty or unbound), then the
    // rows. valueLeftFromCaption: the value labels start 50 after the widest
    // caption measured from the caption labels' left, else from 0.
    void createPropertyPanelForm(const std::vector<PanelRow> &rows, bool valueLeftFromCaption);
    // The member's panel: createPropertyPanelForm with its rows.
    virtual void createPropertyPanel() {}
    // Frees the panel; throws without one.
    void deletePropertyPanel();
    // Shows the panel modally (show false: nothing), then frees it.
    void notifyPropertyPanel(bool show);
public:
    // ---- shared by the members that hold an integer value ----
    enum class NumberRadix { Dec, Hex, Oct, Bin, None };
    // Digit counts and binary mask by the maximum: below 255, up to 65534,
    // from 65535 on (where octal takes widestOctal digits).
    struct DigitCounts {
        int dec, hex, oct, bin;
        std::uint32_t mask;
    };
    struct RadixItem {
        const char *letter;
        const char *key;
        const char *builtIn;
    };

protected:
    static DigitCounts digitCounts(std::int32_t maximum, int widestOctal);
    // Decimal, hexadecimal, octal and binary for the ordinals from
    // firstNumber on, in this order; None for any other ordinal.
    static NumberRadix numberRadixOf(int ordinal, int firstNumber);
    // Ends a member's construction: installs its three methods, clears
    // constructing_ and lays out once (no form streaming follows).
    void finishConstruction(std::function<void()> resize, std::function<void()> reinit,
                            std::function<void()> resave);
    // Decimal unpadded; hexadecimal (upper case) and octal zero-filled to
    // their count, negative values as 32-bit patterns; binary exactly its
    // count of digits, masked. None gives the empty text.
    static std::string formatNumber(NumberRadix radix, std::int32_t value, const DigitCounts &counts);
    // A typed or chosen text back to a value: decimal, hexadecimal or octal
    // by stream extraction (leading blanks skipped, 0 without a number; a
    // hexadecimal or octal pattern of up to 32 bits as that pattern, wider
    // 0), binary with the first character as the highest bit.
    static std::int32_t readNumber(NumberRadix radix, const std::string &text);
    // Clamped into the limits under rcCoerce, else unchanged.
    std::int32_t coerced(std::int32_t value, std::int32_t minimum, std::int32_t maximum) const;
    // The valid state of an integer value, with its events: out of range
    // (1), differs from standard (2), else 0; always 0 under rcIgnore.
    void checkIntegerRange(std::int32_t actual, std::int32_t minimum, std::int32_t maximum,
                           std::int32_t standard);
    // The write-back of an integer value as signed decimal text: with
    // CmpCfgManEnabled false only OnComponentChange, unbound nothing, bound
    // only when the stored value differs.
    void writeIntegerBack(std::int32_t actual);
    // The standard and actual integer of the parameter.
    std::int32_t storedInteger(const SkarnCfgConfigLayout::Parameter &parameter, unsigned char dataSetId) const;
    // A menu item with a COMPONENT caption (menuText) whose handler runs guarded.
    QAction *addMenuItem(QMenu *menu, const char *key, const char *builtIn, std::function<void()> handler);
    // "Display radix mode": toggles CmpRadixVisible and its own mark.
    void addRadixVisibleItem(QMenu *menu);
    // Fills the radix popup menu; choosing item i calls choose(i).
    void fillRadixMenu(const std::vector<RadixItem> &items, int current, std::function<void(int)> choose);
    // Checks item radix alone and shows its letter (none for a radix beyond
    // the items).
    void markRadix(const std::vector<RadixItem> &items, int radix);
    // ---- shared by the drop-down members ----
    static constexpr int COMBO_OFFSTE_HEIGHT = 4;
    static constexpr int COMBO_OFFSTE_POST = 2;
    static constexpr int COMBO_OFFSTE_COMP_HEIGHT = 4;
    // A drop-down list without free text in the component container; chosen
    // calls onChoice for the user's choices only (never for a selection made
    // from code), guarded.
    QComboBox *createListEditor(std::function<void()> onChoice);
    // The drop-down member's editor, radix menu (choosing item i calls
    // chooseRadix(i)), property menu and height.
    QComboBox *createListMember(const std::vector<RadixItem> &radixItems, int radix,
                                std::function<void(int)> chooseRadix, std::function<void()> onChoice,
                                std::function<void()> copyStandard);
    // Frees the property menu and the list, and nulls both.
    void clearListMember(QComboBox *&list);
    // Lays the list out after the radix panel.
    void resizeListEditor(QComboBox *list);
    // The property menu of the drop-down members: property, radix visible,
    // set standard value.
    void createListPropertyMenu(QComboBox *list, std::function<void()> copyStandard);
    // Selects the first item whose text equals text, ignoring case (none: no
    // selection); returns the index.
    static int selectText(QComboBox *list, const std::string &text);
    // Gives a list the items `texts`, clearing and refilling it only when
    // they differ from the ones it holds: a re-read mostly brings the same
    // items, and a refill is far dearer than the comparison.
    static void replaceItems(QComboBox *list, const QStringList &texts);
    // Runs a list's change handler under the Tag busy mark: nothing while
    // Tag is set; Tag is 1 while it runs and 0 on every way out.
    void whileBusy(const std::function<void()> &handler);
    // The name of a character code (0 to 127) in a section, keyed by the
    // prefix and three upper-case hexadecimal digits.
    static std::string characterName(const char *section, const char *prefix, std::int32_t code);
    // The minimum, maximum and standard rows of the property panel.
    static std::vector<PanelRow> integerPanelRows(const std::string &minimum, const std::string &maximum,
                                                  const std::string &standard);
    // A COMPONENT menu caption: the language text when a manager is
    // installed (even empty), else the built-in one.
    static QString menuText(const char *key, const char *builtIn);
    // A COMPONENT panel caption: the language text, the built-in one when empty.
    static QString panelText(const char *key, const char *builtIn);
    // Runs a handler reached from a Qt event: no exception may pass the event
    // loop, so each is dropped with a warning.
    static void guarded(const std::function<void()> &handler) noexcept;
    // Integer of a value text (decimal, optionally signed) as 32 bits; throws
    // EX_VUNDComponent for text that is not an integer.
    static std::int32_t toInteger(const std::string &text);
    // Parameter values are bytes, one character each.
    static QString toQString(const std::string &text) { return QString::fromLatin1(text.c_str(), text.size()); }
    static std::string fromQString(const QString &text) { return text.toLatin1().toStdString(); }
    // Language files are UTF-8, unlike parameter values, which are bytes.
    static QString fromLanguageText(const std::string &text)
    {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    static std::string toLanguageText(const QString &text) { return text.toUtf8().toStdString(); }

    bool constructing_ = true;
    QLabel *status_image_ = nullptr;
    QFrame *component_base_container_ = nullptr;
    QLabel *component_label_ = nullptr;
    QFrame *component_container_ = nullptr;
    QLabel *radix_panel_ = nullptr;
    QMenu *radix_popup_menu_ = nullptr;
    QDialog *property_panel_ = nullptr;
    QMenu *property_popup_menu_ = nullptr;
    // The property panel's parts while it exists.
    QPlainTextEdit *memo_ = nullptr;
    std::vector<QLabel *> panel_caption_labels_;
    std::vector<QLabel *> panel_value_labels_;
    TMethod resize_method_;
    TMethod reinit_method_;
    TMethod resave_method_;

    // Images, not pixmaps: they outlive the application object when the
    // library is unloaded or the process ends.
    static QImage status_image_error_;
    static QImage status_image_std_dif_;

private:
    bool cmp_status_image_visible_ = true;
    const QList<QPixmap> *cmp_status_image_list_ = nullptr;
    std::string cmp_label_caption_;
    TCmpLabelPosition cmp_label_position_ = lpLeft;
    int cmp_label_size_ = 150;
    int cmp_component_size_ = 150;
    int cmp_component_height_ = 30;
    bool cmp_radix_visible_ = false;
    TCmpRangeChecking cmp_range_checking_ = rcCoerce;
    std::string cmp_cfg_man_name_;
    bool cmp_cfg_man_enabled_ = true;
    TColor cmp_status_color_oor_ = clRed;
    TColor cmp_status_color_std_diff_ = clYellow;

    void freePropertyPanel();

    bool loading_ = false;
    bool writing_back_ = false;
    TValidState valid_state_ = 0;

    // What the state display last gave, so that an edit that keeps its state
    // (or goes back to an earlier one) sets no palette and paints no picture
    // again: a palette change walks every child widget.
    QColor panel_colour_given_;
    QColor label_colour_given_;
    struct StatePicture {
        bool fromList = false;
        qint64 source = 0; // cache key of the image it was drawn from
        QPixmap picture;
    };
    StatePicture state_pictures_[3];
    const QPixmap &statePicture(int index, const QImage &own);
};
