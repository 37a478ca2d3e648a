/*
 * Builds and runs the common part of a configuration widget: a status picture, a caption label and
 * a framed container with a radix marker, laid out by resizeBasicComponent. init creates these
 * children in the base constructor; a member class then adds its editor and hands over its resize,
 * re-read and re-save hooks through finishConstruction. Values are read through the shared static
 * manager pointer and go back through writeBack, which reports a stored value or re-reads a
 * refused one. displayValidState turns the result of a range check into colours and a picture.
 * Failures leave most methods as EX_VUNDComponent, while handlers started by Qt signals run inside
 * guarded.
 */
#include "TVUND_CfgBase.h"

#include "ComponentResources.h"
#include "VUNDCfgManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtDebug>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <cstdlib>
#include <limits>

// Shared by all components. While it is null, boundParameter throws, parameterValue gives empty
// text and the menus and panels use their built-in texts.
VUNDCfgManager *TVUND_CfgBase::vund_cfg_manager_ = nullptr;
QImage TVUND_CfgBase::status_image_error_;
QImage TVUND_CfgBase::status_image_std_dif_;

namespace {

// TColor holds blue in the high byte and red in the low one (see toQColor), so 0xE0E0F0 is a light
// red and 0xB0F0F0 a light yellow.
constexpr TColor labelColor = 0xF0F0F0;
constexpr TColor labelColorOutOfRange = 0xE0E0F0;
constexpr TColor labelColorStdDiff = 0xB0F0F0;

// Gives the widget the window colour unless it still shows the one it was
// last given (given remembers it).
void fillWith(QWidget *widget, const QColor &color, QColor &given)
{
    // Setting a palette makes Qt update the widget and its children, so it is skipped when nothing
    // would change. The remembered colour alone is not enough: someone else may have set another
    // palette since, so all three colour groups are compared too.
    const QPalette &current = widget->palette();
    if (given == color && widget->testAttribute(Qt::WA_SetPalette) &&
        current.color(QPalette::Active, QPalette::Window) == color &&
        current.color(QPalette::Inactive, QPalette::Window) == color &&
        current.color(QPalette::Disabled, QPalette::Window) == color)
        return;
    // Start from the current palette so that only the window colour changes and text and button
    // colours stay.
    QPalette palette = current;
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    given = color;
}

} // namespace

// Only the base part exists after this. The hooks are set later by finishConstruction, so the
// layout done by init runs without the member's own resize step.
TVUND_CfgBase::TVUND_CfgBase(QWidget *owner) : QWidget(owner)
{
    init();
}

TVUND_CfgBase::~TVUND_CfgBase()
{
    try {
        clear();
    } catch (...) {
        // A destructor lets nothing out; Qt frees what is left with the panel.
    }
}

QColor TVUND_CfgBase::toQColor(TColor color)
{
    // The lowest byte is red: 0xB0F0F0 gives red 0xF0, green 0xF0, blue 0xB0.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void TVUND_CfgBase::init()
{
    try {
        // No bevel, the parent's colour, no caption.
        setAutoFillBackground(false);
        // The order matters: the pictures must be loaded before the status label uses one, the
        // base container must exist before the label and the container that are its children, and
        // layout and state display need all of them.
        initStatusGraphiks();
        createStatusImage();
        createComponentBaseContainer();
        createComponentLabel();
        createComponentContainer();
        resizeBasicComponent();
        displayValidState(0);
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
}

void TVUND_CfgBase::initStatusGraphiks()
{
    // The images are static, so the first component loads them for all. One that failed to load
    // stays null and is tried again by the next component.
    if (status_image_error_.isNull())
        status_image_error_ = eigene::resourceBitmap(RECOURCE_IMAGE_STATE_INDEX_OUT_OF_RANGE);
    if (status_image_std_dif_.isNull())
        status_image_std_dif_ = eigene::resourceBitmap(RECOURCE_IMAGE_STATE_INDEX_STANDARD_DIFF);
}

void TVUND_CfgBase::createStatusImage()
{
    status_image_ = new QLabel(this);
    status_image_->setObjectName(QStringLiteral("status_image_"));
    status_image_->setAccessibleName(QStringLiteral("status_image_"));
    status_image_->setGeometry(0, 0, STATUS_IMAGE_SIZE, STATUS_IMAGE_SIZE);
    // Visibility follows the property from the start; SetCmpStatusImageVisible changes it later.
    // The picture set below is only a first one, as displayValidState(0) at the end of init
    // replaces it.
    status_image_->setVisible(cmp_status_image_visible_);
    if (cmp_status_image_visible_ && !status_image_error_.isNull())
        status_image_->setPixmap(QPixmap::fromImage(status_image_error_));
}

void TVUND_CfgBase::createComponentBaseContainer()
{
    component_base_container_ = new QFrame(this);
    component_base_container_->setObjectName(QStringLiteral("component_base_container_"));
    component_base_container_->setFrameShape(QFrame::NoFrame);
    component_base_container_->setAutoFillBackground(false);
}

void TVUND_CfgBase::createComponentLabel()
{
    component_label_ = new QLabel(component_base_container_);
    component_label_->setObjectName(QStringLiteral("component_label_"));
    component_label_->setText(fromLanguageText(cmp_label_caption_));
    // The width comes from the property and not from the text, so captions of different length
    // still line up. The height is taken from the text once, here; SetCmpLabelSize keeps it.
    component_label_->resize(cmp_label_size_, component_label_->sizeHint().height());
    fillWith(component_label_, toQColor(labelColor), label_colour_given_);
    // The colour is prepared but not painted: the label stays see-through until displayValidState
    // reports a state other than valid.
    component_label_->setAutoFillBackground(false);
}

void TVUND_CfgBase::createComponentContainer()
{
    component_container_ = new QFrame(component_base_container_);
    component_container_->setObjectName(QStringLiteral("component_container_"));
    component_container_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    component_container_->setLineWidth(1);
    // These sizes are what resizeBasicComponent reads back, so the layout depends on the widget's
    // size and not on the properties directly.
    component_container_->resize(cmp_component_size_, cmp_component_height_);

    radix_panel_ = new QLabel(component_container_);
    radix_panel_->setObjectName(QStringLiteral("radix_panel_"));
    radix_panel_->setAccessibleName(QStringLiteral("radix_panel_"));
    radix_panel_->setAlignment(Qt::AlignCenter);
    radix_panel_->resize(RADIX_SIZE, RADIX_SIZE);
    radix_panel_->setVisible(cmp_radix_visible_);
    radix_panel_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is a child of the radix panel, which is why clear() deletes it before the panel. It
    // starts empty and is filled by fillRadixMenu; until then the handler below shows nothing.
    radix_popup_menu_ = new QMenu(radix_panel_);
    radix_popup_menu_->setObjectName(QStringLiteral("radix_popup_menu_"));
    connect(radix_panel_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (radix_popup_menu_ && !radix_popup_menu_->isEmpty())
            radix_popup_menu_->popup(radix_panel_->mapToGlobal(at));
    });
}

// Places the children from their present sizes and then fits the component around them. Sizes of
// label and container must be set before the call; the setters do this. The member's resize hook
// runs last, when the container has its final place.
void TVUND_CfgBase::resizeBasicComponent()
{
    try {
        // During construction or after clear() some children may be missing; then nothing is
        // placed, but the hook below is still called.
        if (status_image_ && component_base_container_ && component_label_ && component_container_ &&
            radix_panel_) {
            QLabel *image = status_image_;
            QFrame *base = component_base_container_;
            QLabel *label = component_label_;
            QFrame *container = component_container_;
            int baseLeft = COMPONENT_BASE_CONTAINER_OFFSET;
            // A hidden picture takes no room: the base container then starts at its own offset
            // instead of to the right of the picture.
            if (cmp_status_image_visible_) {
                image->move(STATUS_IMAGE_OFFSET, image->y());
                baseLeft = STATUS_IMAGE_OFFSET + STATUS_IMAGE_SIZE + COMPONENT_BASE_CONTAINER_OFFSET;
            }
            const int labelWidth = label->width();
            const int labelHeight = label->height();
            const int containerWidth = container->width();
            const int containerHeight = container->height();
            int baseHeight = 0;
            int baseWidth = 0;
            int panelHeight = 0;
            int imageTop = 0;
            QPoint labelAt;
            QPoint containerAt;
            switch (cmp_label_position_) {
            case lpRight:
                baseHeight = containerHeight;
                // The base container sits one pixel below the top edge, so two more pixels leave
                // one free above and one below. A container of height 24 gives a panel of 26. The
                // other positions do the same.
                panelHeight = baseHeight + 2;
                containerAt = QPoint(COMPONENT_CONTAINER_OFFSET, 0);
                imageTop = (baseHeight - image->height()) / 2;
                labelAt = QPoint(containerAt.x() + containerWidth + 5, (panelHeight - labelHeight) / 2);
                baseWidth = labelAt.x() + labelWidth;
                break;
            case lpTop:
            case lpBottom:
                // With the label above or below, the heights add up: a label of 16 and a container
                // of 24 give a base height of 40 and a panel of 42.
                baseHeight = labelHeight + containerHeight;
                panelHeight = baseHeight + 2;
                imageTop = (baseHeight - image->height()) / 2;
                if (cmp_label_position_ == lpTop) {
                    labelAt = QPoint(LABEL_POSITION_OFFSET, 0);
                    containerAt = QPoint(COMPONENT_CONTAINER_OFFSET, labelHeight);
                } else {
                    labelAt = QPoint(LABEL_POSITION_OFFSET, containerHeight);
                    containerAt = QPoint(COMPONENT_CONTAINER_OFFSET, 0);
                }
                // The wider of the two decides the width, counted from its own left offset, as
                // label and container have different offsets.
                baseWidth = containerWidth > labelWidth ? containerAt.x() + containerWidth
                                                        : labelAt.x() + labelWidth;
                break;
            case lpLeft:
            // An unknown position is laid out like lpLeft, so sizes and places are set in any
            // case.
            default:
                baseHeight = containerHeight;
                panelHeight = baseHeight + 2;
                imageTop = (panelHeight - image->height()) / 2;
                // Label and container are children of the base container, so their places are
                // relative to it. A label of height 16 beside a container of 24 goes to 4.
                labelAt = QPoint(LABEL_POSITION_OFFSET, (baseHeight - labelHeight) / 2);
                containerAt = QPoint(labelAt.x() + labelWidth + COMPONENT_CONTAINER_OFFSET, 0);
                baseWidth = containerAt.x() + containerWidth;
                break;
            }
            image->move(image->x(), imageTop);
            label->move(labelAt);
            container->move(containerAt);
            base->setGeometry(baseLeft, 1, baseWidth, baseHeight);
            // A hidden radix panel keeps its horizontal place but is still centred, so it is right
            // at once when it becomes visible.
            radix_panel_->move(cmp_radix_visible_ ? RADIX_POSITION_OFFSET : radix_panel_->x(),
                               (containerHeight - radix_panel_->height()) / 2);
            resize(baseLeft + baseWidth + COMPONENT_BASE_CONTAINER_OFFSET, panelHeight);
        }
        // Calls the member's hook, which places its editor in the container. A hook that changes a
        // size property may start this method again; it must come to rest, as resizeListEditor
        // does by asking for more height only while there is too little.
        ComponentResize();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

// Gives the picture for a state, looking first in this component's own entry, then in the
// application-wide QPixmapCache, and drawing only if both fail. The reference points into
// state_pictures_ and holds the new picture once a later call replaces the same entry.
const QPixmap &TVUND_CfgBase::statePicture(int index, const QImage &own)
{
    // The valid state shows no picture, whatever the list holds.
    const bool fromList = index != RECOURCE_IMAGE_STATE_INDEX_OK && cmp_status_image_list_ &&
                          index < cmp_status_image_list_->size();
    // A cache key changes when the picture's content does, so an exchanged list picture is noticed
    // here without comparing pixels. The fromList flag is compared as well because keys of pixmaps
    // and of images are numbered separately.
    const qint64 source = fromList ? cmp_status_image_list_->at(index).cacheKey() : own.cacheKey();
    StatePicture &cached = state_pictures_[index];
    if (!cached.picture.isNull() && cached.fromList == fromList && cached.source == source)
        return cached.picture;
    // The components of a form show a handful of pictures: each is drawn
    // once and shared, not drawn again by every component's first display.
    const QString key = QStringLiteral("kel-state-picture-%1-%2").arg(fromList ? 1 : 0).arg(source);
    QPixmap picture;
    // QPixmapCache may drop entries at any time, so a miss is normal and leads to drawing again;
    // the copy kept in the component's entry is not affected.
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(STATUS_IMAGE_SIZE, STATUS_IMAGE_SIZE);
        // Cleared to see-through, so that the panel's colour shows.
        picture.fill(Qt::transparent);
        // Without a source the picture stays fully transparent. This is how the valid state looks:
        // a real pixmap of the usual size with nothing on it.
        if (fromList || !own.isNull()) {
            QPainter painter(&picture);
            if (fromList)
                painter.drawPixmap(0, 0, cmp_status_image_list_->at(index));
            else
                painter.drawImage(0, 0, own);
        }
        QPixmapCache::insert(key, picture);
    }
    cached = {fromList, source, picture};
    return cached.picture;
}

// State 1 means out of range, 2 differs from the standard value, anything else is shown as valid.
// The state is also kept in valid_state_, except when there is no status label to show it.
void TVUND_CfgBase::displayValidState(TValidState state)
{
    if (!status_image_)
        return;
    try {
        valid_state_ = state;
        // The two warning states differ only in colours and picture. The lambda returns a copy of
        // the pixmap, which is cheap because Qt shares the pixel data.
        auto show = [&](TColor panelColor, int index, const QImage &own, TColor labelColour) {
            fillWith(this, toQColor(panelColor), panel_colour_given_);
            setAutoFillBackground(true);
            if (component_label_) {
                fillWith(component_label_, toQColor(labelColour), label_colour_given_);
                component_label_->setAutoFillBackground(true);
            }
            return statePicture(index, own);
        };
        QPixmap picture;
        if (state == 1) {
            picture = show(cmp_status_color_oor_, RECOURCE_IMAGE_STATE_INDEX_OUT_OF_RANGE, status_image_error_,
                           labelColorOutOfRange);
        } else if (state == 2) {
            picture = show(cmp_status_color_std_diff_, RECOURCE_IMAGE_STATE_INDEX_STANDARD_DIFF,
                           status_image_std_dif_, labelColorStdDiff);
        } else {
            // The valid state paints no background, so the parent shows through. The palette is
            // still reset, so that no warning colour remains in it.
            fillWith(this, QApplication::palette().color(QPalette::Button), panel_colour_given_);
            setAutoFillBackground(false);
            if (component_label_)
                component_label_->setAutoFillBackground(false);
            picture = statePicture(RECOURCE_IMAGE_STATE_INDEX_OK, QImage());
        }
        // Setting the same picture again would make the label update for nothing; range checks
        // that end in the same state leave it alone.
        if (status_image_->pixmap().cacheKey() != picture.cacheKey())
            status_image_->setPixmap(picture);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

// ---- property writers ----

void TVUND_CfgBase::SetCmpStatusImageVisible(bool visible)
{
    // The property writers share a pattern: an unchanged value returns at once, which also ends
    // loops between hooks and setters; otherwise the value is stored, the child is updated if it
    // exists, and the layout is redone only if relayoutAllowed() permits it.
    if (visible == cmp_status_image_visible_)
        return;
    try {
        cmp_status_image_visible_ = visible;
        if (status_image_)
            status_image_->setVisible(visible);
        if (relayoutAllowed())
            resizeBasicComponent();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBase::SetCmpLabelCaption(const std::string &caption)
{
    if (caption == cmp_label_caption_)
        return;
    // The label keeps its width, so a new caption needs no new layout; a longer text is cut off
    // unless CmpLabelSize is raised.
    cmp_label_caption_ = caption;
    if (component_label_)
        component_label_->setText(fromLanguageText(caption));
}

void TVUND_CfgBase::SetCmpLabelPosition(TCmpLabelPosition position)
{
    if (position == cmp_label_position_)
        return;
    try {
        cmp_label_position_ = position;
        if (relayoutAllowed())
            resizeBasicComponent();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBase::SetCmpLabelSize(int size)
{
    if (size == cmp_label_size_)
        return;
    try {
        cmp_label_size_ = size;
        // Only the width changes; the height found at creation stays. The widget must have its new
        // size before the layout, which reads it from there.
        if (component_label_)
            component_label_->resize(size, component_label_->height());
        if (relayoutAllowed())
            resizeBasicComponent();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBase::SetCmpComponentSize(int size)
{
    if (size == cmp_component_size_)
        return;
    try {
        cmp_component_size_ = size;
        if (component_container_)
            component_container_->resize(size, component_container_->height());
        if (relayoutAllowed())
            resizeBasicComponent();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBase::SetCmpComponentHeight(int height)
{
    if (height == cmp_component_height_)
        return;
    try {
        cmp_component_height_ = height;
        // resizeListEditor and createListMember use this setter to make room for the list, so the
        // new height has to reach the container before the layout starts.
        if (component_container_)
            component_container_->resize(component_container_->width(), height);
        if (relayoutAllowed())
            resizeBasicComponent();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBase::SetCmpRadixVisible(bool visible)
{
    if (visible == cmp_radix_visible_)
        return;
    try {
        cmp_radix_visible_ = visible;
        if (radix_panel_)
            radix_panel_->setVisible(visible);
        // The editor shares the container with the radix panel, so the layout must run again for
        // the member's hook to give it the freed or needed space.
        if (relayoutAllowed())
            resizeBasicComponent();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBase::SetCmpCfgManName(const std::string &name)
{
    if (name == cmp_cfg_man_name_)
        return;
    try {
        cmp_cfg_man_name_ = name;
        // A new name makes the member read its value again through the re-read hook. An empty name
        // only removes the binding: there is nothing to read, and the shown value stays.
        if (!name.empty())
            CfgManagerChange();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBase::SetCmpCfgManEnabled(bool enabled)
{
    if (enabled == cmp_cfg_man_enabled_)
        return;
    try {
        cmp_cfg_man_enabled_ = enabled;
        // Runs the re-save hook for both directions, on and off; the hook has to look at the
        // property itself.
        if (relayoutAllowed())
            CfgManagerEnabled();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

// ---- hooks and events ----

void TVUND_CfgBase::ComponentResize()
{
    if (resize_method_)
        resize_method_(this);
}

void TVUND_CfgBase::CfgManagerChange()
{
    // An exception from the hook passes through to the caller here. reInitFromCongigManager runs
    // the same hook but turns a failure into false.
    if (reinit_method_)
        reinit_method_(this);
}

void TVUND_CfgBase::CfgManagerEnabled()
{
    if (resave_method_)
        resave_method_(this);
}

void TVUND_CfgBase::ComponentChange()
{
    // Held back while relayoutAllowed() says no, so values set during that time do not look like
    // changes to the owner. The two state events below have no such condition.
    if (OnComponentChange && relayoutAllowed())
        OnComponentChange(this);
}

void TVUND_CfgBase::ComponentOutOfRange()
{
    if (OnComponentOutOfRange)
        OnComponentOutOfRange(this);
}

void TVUND_CfgBase::ComponentStdDifferent()
{
    if (OnComponentStdDifferent)
        OnComponentStdDifferent(this);
}

void TVUND_CfgBase::Loaded()
{
    // Cleared first, so that the reading and the layout started by refreshProperty already run as
    // for a loaded component.
    loading_ = false;
    refreshProperty();
}

bool TVUND_CfgBase::reInitFromCongigManager()
{
    // True only if a hook exists and ran without an exception. The cause of a failure is dropped,
    // so callers learn no more than that the value was not read.
    if (!reinit_method_)
        return false;
    try {
        reinit_method_(this);
    } catch (...) {
        return false;
    }
    return true;
}

bool TVUND_CfgBase::refreshProperty()
{
    const bool read = reInitFromCongigManager();
    // The layout is done even if the reading failed, so an unbound component is still shown
    // properly.
    resizeBasicComponent();
    return read;
}

// Every child goes before its parent, because a parent deletes the children it still has and would
// leave the pointers here dangling. Thus each menu goes before the widget it belongs to and the
// base container comes last. With all pointers null afterwards, a second call does nothing.
void TVUND_CfgBase::clear()
{
    try {
        // Children go in this order; each reference is cleared with it.
        delete status_image_;
        status_image_ = nullptr;
        delete component_label_;
        component_label_ = nullptr;
        delete radix_popup_menu_;
        radix_popup_menu_ = nullptr;
        delete radix_panel_;
        radix_panel_ = nullptr;
        delete property_popup_menu_;
        property_popup_menu_ = nullptr;
        delete component_container_;
        component_container_ = nullptr;
        delete component_base_container_;
        component_base_container_ = nullptr;
        freePropertyPanel();
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
}

// ---- the binding ----

SkarnCfgConfigLayout::Parameter &TVUND_CfgBase::boundParameter() const
{
    // An unknown name and a missing manager are treated alike: both throw, so callers get a valid
    // reference and need no null test. Callers that may run unbound ask isBound() first.
    SkarnCfgConfigLayout::Parameter *parameter =
        vund_cfg_manager_ ? vund_cfg_manager_->findParameter(cmp_cfg_man_name_) : nullptr;
    if (!parameter)
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    return *parameter;
}

std::string TVUND_CfgBase::parameterValue(const SkarnCfgConfigLayout::Parameter &parameter,
                                          unsigned char dataSetId) const
{
    std::string text;
    // The call's result is not looked at: if it leaves the text alone, the caller gets an empty
    // string, which toInteger then refuses with an exception.
    if (vund_cfg_manager_)
        vund_cfg_manager_->getParameterValue(SkarnCfgConfigLayout::getParameterKey(&parameter), text, dataSetId);
    return text;
}

void TVUND_CfgBase::writeBack(const SkarnCfgConfigLayout::Parameter &parameter, const std::string &text)
{
    // Disabling the container would move the focus out of the editor, and
    // leaving the editor commits: the focus comes back, and nothing commits
    // while the value is being written.
    QPointer<QWidget> focused = QApplication::focusWidget();
    // Focus outside this component is none of its business and must not be pulled back after the
    // write.
    if (focused && !isAncestorOf(focused))
        focused = nullptr;
    writing_back_ = true;
    // A destructor does the clean-up so that it also runs when the manager or a hook throws;
    // otherwise the component would stay disabled. It runs at the end of the method, so
    // writing_back_ is still set while ComponentChange or CfgManagerChange is at work.
    struct Restore {
        TVUND_CfgBase &self;
        QPointer<QWidget> &focus;
        ~Restore()
        {
            // Enabled before the focus returns, as a disabled widget cannot take it. The QPointer
            // is null by then if a hook deleted the editor.
            if (self.component_base_container_)
                self.component_base_container_->setEnabled(true);
            self.writing_back_ = false;
            if (focus && focus->isEnabled() && focus->isVisible())
                focus->setFocus(Qt::OtherFocusReason);
        }
    } restore{*this, focused};
    if (component_base_container_)
        component_base_container_->setEnabled(false);
    // The value goes to the data set that is current at this moment. Without a manager nothing is
    // written, and it counts as refused.
    const bool written = vund_cfg_manager_ &&
                         vund_cfg_manager_->setParameterValue(SkarnCfgConfigLayout::getParameterKey(&parameter),
                                                              text, vund_cfg_manager_->actualDataSetId());
    if (written) {
        ComponentChange();
    } else {
        // A refused value must not stay shown as if it were stored.
        CfgManagerChange();
    }
}

void TVUND_CfgBase::showAsParameter(const SkarnCfgConfigLayout::Parameter &parameter)
{
    // A component without a parent is not shown, since Qt would open it as a window of its own.
    if (!parameter.IsVisible())
        hide();
    else if (parentWidget())
        show();
}

// Gives the character a key press would enter, or -1 if there is none, so that input filters can
// work on plain character codes. Both Enter keys become 13 and Backspace 8.
int TVUND_CfgBase::keyPressCharacter(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        return '\b';
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return '\r';
    // These keys may carry a control character as their text; they are sorted out here so that a
    // filter does not take them for input.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return -1;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return -1;
    // Only the first UTF-16 unit counts, which is enough for comparing with digits and letters.
    return text.at(0).unicode();
}

bool TVUND_CfgBase::refusesPastingMouse(const QEvent *event)
{
    // On X11 a middle click pastes the selection past any key filter. The event type is tested
    // first because the cast to QMouseEvent is valid only for mouse events.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return static_cast<const QMouseEvent *>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

void TVUND_CfgBase::showsPropertyMenu(QWidget *widget)
{
    // The menu is looked up at the time of the click, so it may be created later, replaced or
    // missing. The position arrives in the widget's own coordinates and is mapped through that
    // same widget. Each call adds a connection, so call it once per widget.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint &at) {
        if (property_popup_menu_)
            property_popup_menu_->popup(widget->mapToGlobal(at));
    });
}

void TVUND_CfgBase::attachPropertyMenuToFrame()
{
    // Does nothing unless all four exist, so it must come after the property menu has been made,
    // as in createListMember.
    if (component_base_container_ && status_image_ && component_label_ && property_popup_menu_) {
        showsPropertyMenu(component_base_container_);
        showsPropertyMenu(status_image_);
        showsPropertyMenu(component_label_);
    }
}

// Builds the dialog in two passes: first all labels with their built-in captions, then, if a
// parameter is bound, the configured texts and the final places. The label vectors must be empty
// at the start, since the second pass uses the row number as index into them; freePropertyPanel
// empties them.
void TVUND_CfgBase::createPropertyPanelForm(const std::vector<PanelRow> &rows, bool valueLeftFromCaption)
{
    try {
        auto *form = new QDialog(this);
        // Stored at once, so that freePropertyPanel can remove a half-built dialog if something
        // below throws.
        property_panel_ = form;
        form->setObjectName(QStringLiteral("property_panel_"));
        form->setModal(true);
        memo_ = new QPlainTextEdit(form);
        memo_->setObjectName(QStringLiteral("memo_"));
        memo_->setReadOnly(true);
        memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo_->setGeometry(10, 10, memo_->width(), 100);
        memo_->setBackgroundVisible(false);
        memo_->hide();
        // The memo takes 10 to 110, so the rows start at 120 below it.
        int top = memo_->y() + memo_->height() + 10;
        for (const PanelRow &row : rows) {
            auto *caption = new QLabel(QString::fromLatin1(row.builtIn), form);
            caption->setObjectName(QString::fromLatin1(row.captionName));
            caption->adjustSize();
            caption->move(10, top);
            auto *value = new QLabel(row.value, form);
            value->setObjectName(QString::fromLatin1(row.valueName));
            value->adjustSize();
            value->move(0, top);
            panel_caption_labels_.push_back(caption);
            panel_value_labels_.push_back(value);
            top += caption->height() + 10;
        }
        QString title = QStringLiteral("Property");
        if (isBound()) {
            // boundParameter throws if there is no manager, so the pointer can be used directly in
            // the lines after it.
            const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
            const std::string name = vund_cfg_manager_->getParameterText("CONFIGURATION", &parameter);
            if (!name.empty())
                title = fromLanguageText(name);
            const std::string description = vund_cfg_manager_->getDescription(
                "CONFIGURATION", SkarnCfgConfigLayout::getParameterKey(&parameter));
            if (!description.empty()) {
                memo_->setPlainText(fromLanguageText(description));
                memo_->show();
            } else {
                // Without a description the memo stays hidden and the rows move up into its place.
                // With captions 16 high they stand at 10, 36 and 62.
                top = 10;
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    panel_caption_labels_[i]->move(10, top);
                    panel_value_labels_[i]->move(0, top);
                    top += panel_caption_labels_[i]->height() + 10;
                }
            }
            // Done after the rows are placed; only the width of the captions is used from here on,
            // so the new texts have to be set before the widths are measured.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                panel_caption_labels_[i]->setText(panelText(rows[i].key, rows[i].builtIn));
                panel_caption_labels_[i]->adjustSize();
            }
        }
        form->setWindowTitle(title);
        // The title's width, measured in the first caption label.
        int w = 0;
        int captionWidth = 0;
        int valueWidth = 0;
        if (!panel_caption_labels_.empty()) {
            // Borrowing the label gives the title's width in the dialog's font without creating
            // another widget; its own text is put back straight away.
            QLabel *first = panel_caption_labels_.front();
            const QString own = first->text();
            first->setText(title);
            w = first->sizeHint().width();
            first->setText(own);
            for (QLabel *label : panel_caption_labels_)
                captionWidth = std::max(captionWidth, label->width());
            for (QLabel *label : panel_value_labels_)
                valueWidth = std::max(valueWidth, label->width());
        }
        // Example with the extra 10: captions 60 wide put the values at 60 + 10 + 50 = 120. With
        // values 40 wide and a title of 100, the dialog is the larger of 170 and 175 wide, and the
        // memo 150.
        const int valueLeft = captionWidth + (valueLeftFromCaption ? 10 : 0) + 50;
        for (QLabel *label : panel_value_labels_)
            label->move(valueLeft, label->y());
        w = std::max(w + 70, valueLeft + valueWidth + 15);
        const int height = panel_value_labels_.empty()
                               ? memo_->y() + memo_->height() + 40
                               : panel_value_labels_.back()->y() + panel_value_labels_.back()->height() + 40;
        form->setFixedSize(w, height);
        memo_->resize(w - 25, memo_->height());
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
}

void TVUND_CfgBase::deletePropertyPanel()
{
    // Throws when there is no panel, unlike freePropertyPanel, which may be called at any time
    // because deleting null does nothing.
    if (!property_panel_)
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    freePropertyPanel();
}

void TVUND_CfgBase::freePropertyPanel()
{
    // The memo and the labels go with the form.
    delete property_panel_;
    property_panel_ = nullptr;
    memo_ = nullptr;
    panel_caption_labels_.clear();
    panel_value_labels_.clear();
}

void TVUND_CfgBase::notifyPropertyPanel(bool show)
{
    if (!show)
        return;
    try {
        if (!property_panel_)
            createPropertyPanel();
        // exec() blocks in its own event loop until the user closes the dialog, so the panel lives
        // only for this call and is built afresh with current values next time.
        if (property_panel_)
            property_panel_->exec();
        // If createPropertyPanel made no dialog, this throws and the caller gets the exception
        // from the handler below.
        deletePropertyPanel();
    } catch (...) {
        freePropertyPanel();
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

QString TVUND_CfgBase::menuText(const char *key, const char *builtIn)
{
    // The built-in text is used only when there is no manager; panelText also falls back to it
    // when the manager has an empty text.
    if (!vund_cfg_manager_)
        return QString::fromLatin1(builtIn);
    return fromLanguageText(vund_cfg_manager_->getText("COMPONENT", key));
}

QString TVUND_CfgBase::panelText(const char *key, const char *builtIn)
{
    std::string text = vund_cfg_manager_ ? vund_cfg_manager_->getText("COMPONENT", key) : std::string();
    return text.empty() ? QString::fromLatin1(builtIn) : fromLanguageText(text);
}

void TVUND_CfgBase::guarded(const std::function<void()> &handler) noexcept
{
    // Exceptions must not travel through Qt's signal delivery, so handlers connected to signals
    // are run here and a failure ends as a warning in the log.
    try {
        handler();
    } catch (const std::exception &e) {
        qWarning("component: %s", e.what());
    } catch (...) {
        qWarning("component: unknown failure");
    }
}

// Reads a whole decimal text, with trailing spaces allowed, in the range -2147483648 to
// 4294967295. "12 " gives 12 and "4294967295" gives -1; "12a", an empty text or a larger number
// throws.
std::int32_t TVUND_CfgBase::toInteger(const std::string &text)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    // strtoll reports an overflow only through errno and never clears it, so an older error would
    // otherwise be taken for one of this call.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    while (end && *end == ' ')
        ++end;
    if (end == begin || *end != '\0' || errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    // Unsigned 32-bit values above the signed range keep their bit pattern.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// ---- shared by the members that hold an integer value ----

TVUND_CfgBase::DigitCounts TVUND_CfgBase::digitCounts(std::int32_t maximum, int widestOctal)
{
    if (maximum < 255)
        return {3, 2, 3, 8, 0xFFu};
    if (maximum < 65535)
        return {5, 4, 6, 16, 0xFFFFu};
    return {10, 8, widestOctal, 32, 0xFFFFFFFFu};
}

TVUND_CfgBase::NumberRadix TVUND_CfgBase::numberRadixOf(int ordinal, int firstNumber)
{
    // Members have their own radix enumerations in which the number formats may follow other
    // entries. With firstNumber 1, ordinal 2 is Hex, while ordinal 0 gives None.
    switch (ordinal - firstNumber) {
    case 0:
        return NumberRadix::Dec;
    case 1:
        return NumberRadix::Hex;
    case 2:
        return NumberRadix::Oct;
    case 3:
        return NumberRadix::Bin;
    default:
        return NumberRadix::None;
    }
}

// To be called at the end of a member's constructor, when its editor exists, because the layout at
// the end already runs the resize hook. All three functions must be callable: the wrappers are
// never empty themselves, so the null tests before the hooks would not catch an empty one.
void TVUND_CfgBase::finishConstruction(std::function<void()> resize, std::function<void()> reinit,
                                       std::function<void()> resave)
{
    resize_method_ = [resize = std::move(resize)](TVUND_CfgBase *) { resize(); };
    reinit_method_ = [reinit = std::move(reinit)](TVUND_CfgBase *) { reinit(); };
    resave_method_ = [resave = std::move(resave)](TVUND_CfgBase *) { resave(); };
    constructing_ = false;
    resizeBasicComponent();
}

std::string TVUND_CfgBase::formatNumber(NumberRadix radix, std::int32_t value, const DigitCounts &counts)
{
    // Hex, octal and binary show the bit pattern, so negative values need the unsigned type; only
    // decimal shows a sign.
    const auto bits = static_cast<std::uint32_t>(value);
    char text[40] = {};
    switch (radix) {
    case NumberRadix::Dec:
        return std::to_string(value);
    case NumberRadix::Hex:
        // The count is a minimum width: 10 with two digits gives "0A", but -1 is not cut and gives
        // "FFFFFFFF".
        std::snprintf(text, sizeof text, "%0*X", counts.hex, bits);
        return text;
    case NumberRadix::Oct:
        std::snprintf(text, sizeof text, "%0*o", counts.oct, bits);
        return text;
    case NumberRadix::Bin: {
        std::string binary;
        // One bit is tested per step, from the highest down. With 8 digits the test bit runs from
        // 128 to 1, so 5 gives "00000101".
        for (int i = 0; i < counts.bin; ++i)
            binary += (bits & counts.mask & ((1u << (counts.bin - 1)) >> i)) ? '1' : '0';
        return binary;
    }
    case NumberRadix::None:
        break;
    }
    return {};
}

// The way back from formatNumber. Text that cannot be read gives 0 and no exception.
std::int32_t TVUND_CfgBase::readNumber(NumberRadix radix, const std::string &text)
{
    if (radix == NumberRadix::Bin) {
        std::uint32_t bits = 0;
        // The first character has the highest place: in "101" the positions run 2, 1, 0, so bits 2
        // and 0 are set and the result is 5. Any character other than '1' counts as 0.
        int position = static_cast<int>(text.size()) - 1;
        for (char c : text) {
            if (c == '1')
                bits |= 1u << (static_cast<unsigned>(position) % 32u);
            --position;
        }
        return static_cast<std::int32_t>(bits);
    }
    std::istringstream in(text);
    if (radix == NumberRadix::Dec) {
        // Beyond the 32-bit range the stream gives its nearest limit.
        std::int32_t read = 0;
        in >> read;
        return read;
    }
    if (radix == NumberRadix::None)
        return 0;
    // Read into 64 bits because "FFFFFFFF" does not fit a signed 32-bit number; it becomes
    // 4294967295 here and -1 in the result, while "1FFFFFFFF" gives 0.
    long long read = 0;
    in >> (radix == NumberRadix::Hex ? std::hex : std::oct) >> read;
    // A pattern of up to 32 bits stands for that pattern (the text a
    // negative value shows); anything wider for 0.
    if (in.fail() || read < -0x80000000LL || read > 0xFFFFFFFFLL)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(read));
}

std::int32_t TVUND_CfgBase::coerced(std::int32_t value, std::int32_t minimum, std::int32_t maximum) const
{
    // Only rcCoerce changes the value: with limits 0 and 10, 15 becomes 10 and -3 becomes 0. In
    // the other modes it comes back as it is and checkIntegerRange decides what to show.
    if (cmp_range_checking_ == rcCoerce) {
        if (value < minimum)
            value = minimum;
        if (value > maximum)
            value = maximum;
    }
    return value;
}

void TVUND_CfgBase::checkIntegerRange(std::int32_t actual, std::int32_t minimum, std::int32_t maximum,
                                      std::int32_t standard)
{
    try {
        // The limits are tested before the standard value. With 0 to 10 and standard 5, 12 shows
        // state 1, 5 shows state 0 and 7 shows state 2. The state is displayed before its event is
        // sent, so the owner's handler finds it already in place.
        if (cmp_range_checking_ == rcCoerce || cmp_range_checking_ == rcNotify) {
            if (actual < minimum || actual > maximum) {
                displayValidState(1);
                ComponentOutOfRange();
            } else if (actual == standard) {
                displayValidState(0);
            } else {
                displayValidState(2);
                ComponentStdDifferent();
            }
        } else {
            // Without range checking everything counts as valid and no event is sent.
            displayValidState(0);
        }
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBase::writeIntegerBack(std::int32_t actual)
{
    try {
        // With the manager switched off nothing is stored; the owner is told of the change and has
        // to take the value itself.
        if (!cmp_cfg_man_enabled_) {
            ComponentChange();
            return;
        }
        if (!isBound())
            return;
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        // Compared as numbers, so a stored "007" is left alone when the value is 7. Skipping equal
        // values also avoids a change event when an editor is left without an edit.
        if (storedInteger(parameter, vund_cfg_manager_->actualDataSetId()) != actual)
            writeBack(parameter, std::to_string(actual));
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

std::int32_t TVUND_CfgBase::storedInteger(const SkarnCfgConfigLayout::Parameter &parameter,
                                          unsigned char dataSetId) const
{
    return toInteger(parameterValue(parameter, dataSetId));
}

QAction *TVUND_CfgBase::addMenuItem(QMenu *menu, const char *key, const char *builtIn, std::function<void()> handler)
{
    QAction *item = menu->addAction(menuText(key, builtIn));
    // The key serves as object name too, so an item can be found independently of the language of
    // its text.
    item->setObjectName(QString::fromLatin1(key));
    // The component is the context object, so the connection ends with it and the handler cannot
    // run on a deleted component.
    connect(item, &QAction::triggered, this, [handler = std::move(handler)] { guarded(handler); });
    return item;
}

void TVUND_CfgBase::addRadixVisibleItem(QMenu *menu)
{
    QAction *item = menu->addAction(menuText("radix_visible", "Display radix mode"));
    item->setObjectName(QStringLiteral("radix_visible"));
    item->setCheckable(true);
    item->setChecked(cmp_radix_visible_);
    // The mark follows the clicks only, as the menu was built.
    connect(item, &QAction::triggered, this, [this, item](bool checked) {
        // The triggered signal comes from the user's click and not from setChecked, so setting the
        // mark here does not call the handler again.
        guarded([&] {
            SetCmpRadixVisible(checked);
            item->setChecked(checked);
        });
    });
}

void TVUND_CfgBase::fillRadixMenu(const std::vector<RadixItem> &items, int current, std::function<void(int)> choose)
{
    if (!radix_popup_menu_ || !radix_panel_)
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    radix_panel_->clear();
    // An item's place in the list is its radix number, both for choose and for markRadix. The menu
    // is only added to, so it must be empty at the call or the numbers would no longer match.
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction *item = radix_popup_menu_->addAction(menuText(items[i].key, items[i].builtIn));
        item->setObjectName(QString::fromLatin1(items[i].key));
        item->setCheckable(true);
        const int radix = static_cast<int>(i);
        connect(item, &QAction::triggered, this, [choose, radix] { guarded([&] { choose(radix); }); });
    }
    markRadix(items, current);
}

void TVUND_CfgBase::markRadix(const std::vector<RadixItem> &items, int radix)
{
    if (!radix_panel_ || !radix_popup_menu_)
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    const QList<QAction *> actions = radix_popup_menu_->actions();
    // The items are not in an exclusive group, so the old mark is removed by hand before the new
    // one is set.
    for (QAction *item : actions)
        item->setChecked(false);
    // A radix outside the list leaves no item marked and the letter on the panel as it was.
    if (radix >= 0 && radix < static_cast<int>(items.size())) {
        if (radix < actions.size())
            actions[radix]->setChecked(true);
        radix_panel_->setText(QString::fromLatin1(items[radix].letter));
    }
}

std::vector<TVUND_CfgBase::PanelRow> TVUND_CfgBase::integerPanelRows(const std::string &minimum,
                                                                     const std::string &maximum,
                                                                     const std::string &standard)
{
    // Each row gives the object names of its two labels, the key and built-in text of the caption
    // for panelText, and the value to show.
    return {{"label_min_label_", "label_min_", "label_para_min_value", "Minimum", fromLanguageText(minimum)},
            {"label_max_label_", "label_max_", "label_para_max_value", "Maximum", fromLanguageText(maximum)},
            {"label_std_label_", "label_std_", "label_para_std_value", "Standard", fromLanguageText(standard)}};
}

// ---- shared by the drop-down members ----

QComboBox *TVUND_CfgBase::createListMember(const std::vector<RadixItem> &radixItems, int radix,
                                           std::function<void(int)> chooseRadix, std::function<void()> onChoice,
                                           std::function<void()> copyStandard)
{
    // The list comes first because the property menu becomes its child, and the menu must exist
    // before it is attached to the frame. The height comes last, taken from the finished list.
    QComboBox *list = createListEditor(std::move(onChoice));
    fillRadixMenu(radixItems, radix, std::move(chooseRadix));
    createListPropertyMenu(list, std::move(copyStandard));
    attachPropertyMenuToFrame();
    SetCmpComponentHeight(list->height() - COMBO_OFFSTE_COMP_HEIGHT + COMBO_OFFSTE_HEIGHT);
    return list;
}

QComboBox *TVUND_CfgBase::createListEditor(std::function<void()> onChoice)
{
    auto *list = new QComboBox(component_container_);
    list->setObjectName(QStringLiteral("combo_box_"));
    list->setEditable(false);
    // The list has not got its final height yet, so it is centred by its size hint, which the next
    // line makes its height.
    list->move(list->x(), (component_container_->height() - list->sizeHint().height()) / 2);
    list->resize(list->width(), list->sizeHint().height());
    // activated is sent only for a choice by the user, even of the same entry, and not for
    // setCurrentIndex. selectText can therefore show a value without starting onChoice.
    connect(list, &QComboBox::activated, this, [onChoice = std::move(onChoice)] { guarded(onChoice); });
    return list;
}

void TVUND_CfgBase::clearListMember(QComboBox *&list)
{
    try {
        // The menu is a child of the list, so it goes first. The call must come before clear()
        // deletes the container, which would take the list along and leave the caller's pointer
        // dangling. The pointer is passed by reference so that it can be set to null.
        delete property_popup_menu_;
        property_popup_menu_ = nullptr;
        delete list;
        list = nullptr;
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
}

void TVUND_CfgBase::resizeListEditor(QComboBox *list)
{
    if (!list || !radix_panel_)
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    int x = COMBO_OFFSTE_POST;
    // With the radix panel visible, the list starts to the right of it and the container shows its
    // raised frame; otherwise the list fills the container, which then has no frame.
    if (cmp_radix_visible_) {
        radix_panel_->move(RADIX_POSITION_OFFSET, radix_panel_->y());
        x = RADIX_POSITION_OFFSET + RADIX_SIZE;
        component_container_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    } else {
        component_container_->setFrameStyle(QFrame::NoFrame);
    }
    const int containerHeight = component_container_->height();
    int top = (containerHeight - list->height()) / 2;
    if (top == 0)
        top = COMBO_OFFSTE_HEIGHT / 2;
    list->setGeometry(x, top, component_container_->width() - x - COMBO_OFFSTE_POST, list->height());
    const int needed = list->height() - COMBO_OFFSTE_COMP_HEIGHT + COMBO_OFFSTE_HEIGHT;
    // Raising the height may lead back into this method through the layout and the resize hook.
    // That ends after one round, since the container then has the needed height.
    if (containerHeight < needed)
        SetCmpComponentHeight(needed);
}

void TVUND_CfgBase::createListPropertyMenu(QComboBox *list, std::function<void()> copyStandard)
{
    try {
        property_popup_menu_ = new QMenu(list);
        property_popup_menu_->setObjectName(QStringLiteral("property_popup_menu_"));
        showsPropertyMenu(list);
        // The handlers go through addMenuItem and so through guarded; a panel that cannot be built
        // ends as a warning and not as an exception in Qt.
        addMenuItem(property_popup_menu_, "property", "Property", [this] { notifyPropertyPanel(true); });
        property_popup_menu_->addSeparator();
        addRadixVisibleItem(property_popup_menu_);
        property_popup_menu_->addSeparator();
        addMenuItem(property_popup_menu_, "set_std_value_item_text", "Set standard value", std::move(copyStandard));
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

int TVUND_CfgBase::selectText(QComboBox *list, const std::string &text)
{
    // MatchFixedString compares the whole text without regard to case. If nothing matches, the
    // index is -1, which leaves the list with no entry selected, and the caller gets -1 as well.
    const int index = list->findText(fromLanguageText(text), Qt::MatchFixedString);
    list->setCurrentIndex(index);
    return index;
}

void TVUND_CfgBase::replaceItems(QComboBox *list, const QStringList &texts)
{
    // Equal texts are left in place, so the selection survives a refresh. If the list is filled
    // anew the selection is lost and has to be made again, for example by selectText.
    bool same = list->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i)
        same = list->itemText(i) == texts[i];
    if (same)
        return;
    list->clear();
    list->addItems(texts);
}

void TVUND_CfgBase::whileBusy(const std::function<void()> &handler)
{
    // Tag serves as a busy mark: a call made while a handler is running is dropped and not made up
    // for later. This stops a handler from being started again by changes it makes itself.
    if (Tag != 0)
        return;
    Tag = 1;
    // Resets the mark in a destructor, so that an exception from the handler does not block all
    // later calls.
    struct Clear {
        int &tag;
        ~Clear() { tag = 0; }
    } clearTag{Tag};
    handler();
}

std::string TVUND_CfgBase::characterName(const char *section, const char *prefix, std::int32_t code)
{
    // Only the 128 ASCII codes have names; others, and a missing manager, give an empty string.
    if (!vund_cfg_manager_ || code < 0 || code > 127)
        return {};
    char key[16];
    // The key is the prefix and three hex digits: code 10 with prefix "C" gives "C00A". The buffer
    // leaves room for a prefix of 12 characters; snprintf cuts off anything longer.
    std::snprintf(key, sizeof key, "%s%03X", prefix, static_cast<unsigned>(code));
    return vund_cfg_manager_->getText(section, key);
}
