/*
 * Base behaviour of a docked form whose controls show configuration parameters: it sizes itself to
 * the room given, writes changed values and marks the ones that are invalid or differ. An edit
 * goes through SetParameterValue into the configuration manager and comes back through the derived
 * form's RefreshPagesForParameter. Looks are kept twice, as wanted and as shown: resetGroup,
 * markGroup and setPageImage record what is wanted, and applyLooks alone brings the widgets into
 * line. Inside a RedrawScope that last step waits for the outermost scope to end; outside one it
 * follows each call at once.
 */
#include "TGraphicConfigModuleForm.h"

#include "CfgQuilbyConfigManager.h"
#include "GuiBoundary.h"
#include "ImageList.h"
#include "KelSingleInstance.h"
#include "SkarnCfgConfigManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTabWidget>

#include <stdexcept>

namespace {

QColor colourOf(std::uint32_t colour)
{
    return QColor::fromRgb(modulecfg::rgbOfColour(colour));
}

} // namespace

// Without a list or an entry at the index the result is a null pixmap. The icon is drawn into the
// upper 16 x 16, so the lowest two of the 18 rows stay transparent.
QPixmap stateImagePixmap(const gui::ImageList *images, int index)
{
    if (!images || !images->hasImage(index))
        return {};
    QPixmap picture(16, 18);
    // A new QPixmap has undefined content; without the fill the uncovered parts would show it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    images->icon(index).paint(&painter, 0, 0, 16, 16);
    return picture;
}

TGraphicConfigModuleForm::TGraphicConfigModuleForm(QWidget *owner, const QSize &clientSize,
                                                   const QRect &pageControlGeometry)
    : QWidget(owner, Qt::FramelessWindowHint), m_errorColour(colourOf(255)), m_differsColour(colourOf(0x80FFFF))
{
    // Qt deletes the form once closeEvent has accepted, so a plain pointer to it must not be used
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(clientSize);
    GraphicConfigPageControl = new QTabWidget(this);
    GraphicConfigPageControl->setObjectName(QStringLiteral("GraphicConfigPageControl"));
    GraphicConfigPageControl->setGeometry(pageControlGeometry);
}

TGraphicConfigModuleForm::~TGraphicConfigModuleForm() = default;

TGraphicConfigModuleForm::Parameter *TGraphicConfigModuleForm::boundParameter(const QWidget *control) const
{
    const auto found = m_tags.find(control);
    return found == m_tags.end() ? nullptr : found->second.parameter;
}

const std::string &TGraphicConfigModuleForm::boundKey(const QWidget *control) const
{
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string none;
    const auto found = m_tags.find(control);
    return found == m_tags.end() ? none : found->second.key;
}

// Binding a control again replaces both parts of its entry. A null parameter leaves an entry with
// an empty key, which both lookups answer as they do for an unbound control.
void TGraphicConfigModuleForm::bind(const QWidget *control, Parameter *parameter)
{
    m_tags[control] = {parameter,
                       parameter ? SkarnCfgConfigLayout::getParameterKey(parameter) : std::string()};
}

void TGraphicConfigModuleForm::FormActivate()
{
    if (m_hostPageControl && m_toolTabSheet)
        m_hostPageControl->setCurrentWidget(m_toolTabSheet);
}

void TGraphicConfigModuleForm::closeEvent(QCloseEvent *event)
{
    // The manager forgets the form before it goes.
    if (!m_closing) {
        // Set before the trigger: if the action's handler closes the form again, the nested event
        // skips this block and the action does not run twice.
        m_closing = true;
        if (m_closeAction)
            m_closeAction->trigger();
    }
    event->accept();
}

void TGraphicConfigModuleForm::FormShow()
{
    move(0, 0);
    FormResize();
}

void TGraphicConfigModuleForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TGraphicConfigModuleForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TGraphicConfigModuleForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event arrives on gaining and on losing activation; only the gain brings the tool's tab
    // to the front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TGraphicConfigModuleForm::focusInEvent(QFocusEvent *) {}

void TGraphicConfigModuleForm::focusOutEvent(QFocusEvent *) {}

// Fits the form to the available room but never below the page control, then places the page
// control near the centre. With no frame, a 600 x 400 page control and 1000 x 700 available, the
// form becomes 996 x 696 and the page control goes to (194, 133). A maximised form keeps its size
// and only the page control moves.
void TGraphicConfigModuleForm::FormResize()
{
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    const int minimumWidth = 2 * frameWidth + GraphicConfigPageControl->width();
    const int minimumHeight = 2 * frameHeight + GraphicConfigPageControl->height();
    const auto *sub = qobject_cast<const QMdiSubWindow *>(parentWidget());
    const bool maximised = isMaximized() || (sub && sub->isMaximized());
    if (!maximised) {
        // Four times the inherited bevel width of 1.
        const int bevel = 4;
        const int newHeight = std::max(minimumHeight, m_availableHeight - bevel);
        const int newWidth = std::max(minimumWidth, m_availableWidth - bevel);
        // The resize brings a resizeEvent that calls this method again; the comparison ends that
        // recursion once the size fits.
        if (newHeight != height() || newWidth != width())
            resize(newWidth, newHeight);
    }
    int top = (height() - GraphicConfigPageControl->height()) / 2 - 15;
    int left = (width() - GraphicConfigPageControl->width()) / 2 - 4;
    // With a form no larger than its page control the offsets would be -4 and -15; the limit keeps
    // the tabs and the left edge in view.
    GraphicConfigPageControl->move(std::max(left, 0), std::max(top, 0));
}

void TGraphicConfigModuleForm::SetParameterValue(Parameter *parameter, const std::string &value, bool redraw)
{
    if (!parameter)
        return;
    const std::string path = SkarnCfgConfigLayout::getParameterPath(parameter);
    bool written = false;
    try {
        // Declared inside the try block, so updating() is true during the write only and false
        // again before the pages are refreshed below, also after an exception.
        UpdatingScope updating(*this);
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        written = manager->setParameter(SkarnCfgConfigLayout::getParameterKey(parameter), value,
                                        SkarnCfgConfigManager::ID_ACTUAL);
    } catch (...) {
        written = false;
    }
    // A refused write would leave the control showing a value stored
    // nowhere, and a save would send the old one: show what is stored.
    if (redraw || !written)
        RefreshPagesForParameter(path);
}

TGraphicConfigModuleForm::MarkedGroup TGraphicConfigModuleForm::makeGroup(QWidget *parent, const QString &name,
                                                                          const QRect &panelGeometry,
                                                                          QWidget *control,
                                                                          const QRect &controlGeometry)
{
    MarkedGroup group;
    group.panel = new QFrame(parent);
    group.panel->setObjectName(name + QStringLiteral("ErrorPanel"));
    group.panel->setFrameShape(QFrame::NoFrame);
    group.panel->setGeometry(panelGeometry);
    group.panel->setProperty("ParentBackground", true);
    group.image = new QLabel(group.panel);
    group.image->setObjectName(name + QStringLiteral("ErrorImage"));
    group.image->setGeometry(0, 0, 16, 18);
    // Hidden explicitly, as a child that was not would appear together with its panel.
    group.image->hide();
    group.control = control;
    // Has to come before setGeometry: setParent moves the control to (0, 0) of the panel, and
    // controlGeometry is relative to the panel.
    control->setParent(group.panel);
    control->setObjectName(name);
    control->setGeometry(controlGeometry);
    return group;
}

void TGraphicConfigModuleForm::resetGroup(const MarkedGroup &group, const QColor &groupColour)
{
    want(group, {groupColour, true, -1});
}

// None leaves the group as it is and does not clear an earlier mark, so a redraw calls resetGroup
// first. A differing value does not touch the tab, which therefore keeps the mark of an invalid
// value found earlier on the page.
void TGraphicConfigModuleForm::markGroup(const MarkedGroup &group, modulecfg::ValueMark mark, int pageIndex)
{
    if (mark == modulecfg::ValueMark::None)
        return;
    const bool invalid = mark == modulecfg::ValueMark::Invalid;
    if (invalid)
        setPageImage(pageIndex, 0);
    want(group, {invalid ? m_errorColour : m_differsColour, false, invalid ? 0 : 1});
}

void TGraphicConfigModuleForm::want(const MarkedGroup &group, const GroupState &state)
{
    GroupShown &entry = m_groups[group.panel];
    // The panel is the key; a first call creates the entry with applied false, so its look reaches
    // the widgets whatever it is.
    entry.group = group;
    entry.wanted = state;
    if (!m_busy)
        applyLooks();
}

void TGraphicConfigModuleForm::applyLooks()
{
    for (auto &[panel, entry] : m_groups) {
        // The state holds the image's index, not its list: a list set later does not reach groups
        // already showing that index, so it belongs before the first mark.
        if (entry.applied && entry.shown == entry.wanted)
            continue;
        const GroupState &state = entry.wanted;
        QPalette palette = entry.group.panel->palette();
        palette.setColor(QPalette::Window, state.colour);
        entry.group.panel->setPalette(palette);
        entry.group.panel->setProperty("ParentBackground", state.parentBackground);
        // A panel that shows its parent's background paints none of its own.
        entry.group.panel->setAutoFillBackground(!state.parentBackground);
        if (state.image >= 0)
            entry.group.image->setPixmap(stateImagePixmap(m_stateImages, state.image));
        entry.group.image->setVisible(state.image >= 0);
        entry.shown = state;
        entry.applied = true;
    }
    // A tab showing image 0 that a redraw sets to -1 and then back to 0 is skipped here, so its
    // icon does not flicker.
    for (const auto &[page, image] : m_pageImages) {
        const auto shown = m_pageImagesShown.find(page);
        if (shown != m_pageImagesShown.end() && shown->second == image)
            continue;
        const QIcon icon = m_stateImages && image >= 0 ? m_stateImages->icon(image) : QIcon();
        GraphicConfigPageControl->setTabIcon(page, icon);
        m_pageImagesShown[page] = image;
    }
}

void TGraphicConfigModuleForm::setPageImage(int pageIndex, int imageIndex)
{
    m_pageImages[pageIndex] = imageIndex;
    if (!m_busy)
        applyLooks();
}

// Answers with the image last wanted, which during a redraw may not be on the tab yet; -1 also
// stands for a page never set.
int TGraphicConfigModuleForm::pageImage(int pageIndex) const
{
    const auto found = m_pageImages.find(pageIndex);
    return found == m_pageImages.end() ? -1 : found->second;
}

std::int32_t TGraphicConfigModuleForm::valueOf(SkarnCfgConfigManager &manager, const std::string &key,
                                               unsigned char set)
{
    std::string text;
    manager.getParameter(key, text, set);
    const std::optional<std::int32_t> value = modulecfg::valueOfText(text);
    if (!value)
        throw std::runtime_error("the value of " + key + " is no number: " + text);
    return *value;
}

TGraphicConfigModuleForm::RedrawScope::RedrawScope(TGraphicConfigModuleForm &form, int pageIndex)
    : m_form(form), m_wasBusy(form.m_busy)
{
    // The busy mark comes before setPageImage, which would otherwise take the icon off the tab at
    // once.
    m_form.m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_form.setPageImage(pageIndex, -1);
}

// Restores the earlier busy state, so of nested scopes only the outermost applies the looks. When
// valueOf throws, the looks decided up to then are still applied. Qt stacks override cursors, so
// each scope takes back exactly the one it set.
TGraphicConfigModuleForm::RedrawScope::~RedrawScope()
{
    m_form.m_busy = m_wasBusy;
    if (!m_wasBusy)
        m_form.applyLooks();
    QApplication::restoreOverrideCursor();
}
