/*
 * Three modal dialogs: one for a new device, one for a device's properties and one for naming a
 * new section. The first and the last reset their fields and load their texts each time they are
 * shown, while the properties dialog fills itself from the device and then runs itself. In the
 * new-device dialog a name unlocks the family list, a family shows its group, and the type in that
 * group decides which version files devicecatalog finds. List positions are passed on as table
 * indices, so the order of the entries matters as much as their text. OK follows the state of the
 * fields and is set again by the handlers after a change.
 */
#include "DeviceDialogs.h"

#include "CfgBaseDevice.h"
#include "DeviceCatalog.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "ProjectTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

constexpr unsigned char tarnelEdition = 2;
constexpr unsigned char zirnEdition = 5;

// Returns the widget with its own type, so that it can be created, named and stored in one
// expression.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Looks the text up at the time of the call, so a caption has to be set again to follow a change
// of language.
QString lang(const char *panel, const char *id)
{
    return QString::fromStdString(getLangText(panel, id));
}

QStringList entries(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromLatin1(t);
    return list;
}

// toupper is undefined for negative values other than EOF, and a plain char above 127 may be
// negative; hence the unsigned char parameter.
std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The version texts of the files a pattern finds: the first appended, each
// further one put on top, so the list shows them in reverse order.
void fillVersions(QComboBox *list, const std::string &pattern, bool upperCase)
{
    // findFiles returns the names in rising order, so A, B, C end up as C, B, A, and index 0 is
    // the last name in that order. The list is not cleared here: the callers do that first, or old
    // versions would stay in it.
    for (const std::string &file : devicecatalog::findFiles(pattern)) {
        std::string version = devicecatalog::versionOfFile(file);
        if (upperCase)
            version = upper(version);
        const QString text = projecttexts::toQString(version);
        if (list->count() == 0)
            list->addItem(text);
        else
            list->insertItem(0, text);
    }
}

// The object names of a group's widgets and the ids of its two captions in the section DEVICE_NEW.
struct GroupTexts {
    const char *box;
    const char *type;
    const char *version;
    const char *typeLabel;
    const char *versionLabel;
};

// Indexed by the group number, so the rows have to stand in the same order as typeEntries in the
// constructor and the families table in GetDeviceVersionFilesExecute: Quilby, Hubbo, Tarnel,
// Dremo, Zirn, Misc.
constexpr GroupTexts groupTexts[] = {
    {"NewDeviceQuilbyGroupBox", "NewDeviceQuilbyType", "NewDeviceQuilbyVersion", "label_dev_quilby_type",
     "label_dev_quilby_version"},
    {"NewDeviceHubboGroupBox", "NewDeviceHubboType", "NewDeviceHubboVersion", "label_dev_hubbo_type",
     "label_dev_hubbo_version"},
    {"NewDeviceTarnelGroupBox", "NewDeviceTarnelType", "NewDeviceTarnelVersion", "label_dev_tarnel_type",
     "label_dev_tarnel_version"},
    {"NewDeviceDremoGroupBox", "NewDeviceDremoType", "NewDeviceDremoVersion", "label_dev_dremo_type",
     "label_dev_dremo_version"},
    {"NewDeviceZirnGroupBox", "NewDeviceZirnType", "NewDeviceZirnVersion", "label_dev_zirn_type",
     "label_dev_zirn_version"},
    {"NewDeviceMiscGroupBox", "NewDeviceMiscType", "NewDeviceMiscVersion", "label_dev_type",
     "label_dev_version"},
};

void setButtonTexts(QPushButton *ok, QPushButton *cancel, QPushButton *help)
{
    ok->setText(lang("BUTTONS", "ok"));
    cancel->setText(lang("BUTTONS", "cancel"));
    // The properties dialog has no help button and passes null.
    if (help)
        help->setText(lang("BUTTONS", "help"));
}

// The stretch in front pushes the buttons to the right edge. The row has no parent yet; the
// caller's addLayout takes it over.
QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel, QPushButton *help)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    if (help)
        row->addWidget(help);
    return row;
}

} // namespace

// --- new device ---------------------------------------------------------

TQuilbyNewDeviceForm::TQuilbyNewDeviceForm(unsigned char edition, QWidget *parent)
    : QDialog(parent), m_edition(edition)
{
    setObjectName(QStringLiteral("QuilbyNewDeviceForm"));
    // CustomizeWindowHint switches off the window's default decorations, so just those named here
    // are asked for: a title bar and a fixed frame, without a request for a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setModal(true);
    setWindowTitle(QStringLiteral("New device"));

    NewDeviceNameLabel = named(new QLabel(QStringLiteral("Name"), this), "NewDeviceNameLabel");
    NewDeviceName = named(new QLineEdit(this), "NewDeviceName");
    projecttexts::keepLatin1(NewDeviceName);
    NewDeviceTypeLabel = named(new QLabel(QStringLiteral("Type"), this), "NewDeviceTypeLabel");
    NewDeviceType = named(new QComboBox(this), "NewDeviceType");
    // NewDeviceTypeChange turns the positions in these three lists into groups, and familyAt in
    // the device catalog uses the same orders. A family moved here has to move in both places.
    NewDeviceType->addItems(entries({"Quilby", "Hubbo", "Other"}));
    NewDeviceTypeTarnel = named(new QComboBox(this), "NewDeviceTypeTarnel");
    NewDeviceTypeTarnel->addItems(entries({"Tarnel", "Dremo", "Hubbo"}));
    NewDeviceTypeZirn = named(new QComboBox(this), "NewDeviceTypeZirn");
    NewDeviceTypeZirn->addItems(entries({"Zirn", "Hubbo"}));

    // The position of an entry is the type index that newDevicePattern looks up, so an entry must
    // not be moved or left out without changing the table. The blanks inside the texts are for
    // show and play no part in the lookup.
    const QStringList typeEntries[GroupCount] = {
        entries({"Quilby   8",  "Quilby   21", "Quilby   22", "Quilby   31", "Quilby   32",     "Quilby   34",
                 "Quilby   40", "Quilby   41", "Quilby   80", "Quilby   90", "Quilby   90 CAX", "Quilby 300i",
                 "Quilby 301i", "Quilby 304i", "Quilby 308i", "Quilby 348i", "Quilby 358i",     "Quilby 500i",
                 "Quilby 501i", "Quilby 504i", "Quilby 508i", "Quilby 548i", "Quilby 558i"}),
        entries({"Hubbo  21", "Hubbo  30", "Hubbo  31", "Hubbo 21 100.2", "Hubbo 208"}),
        entries({"Tarnel 34", "Tarnel 37", "Tarnel 8", ""}),
        entries({"Dremo 200"}),
        entries({"Zirnak 12", "Zirnak 32", "Zirnak 62", "Zirnol 32", "Zirnet 61", "Zirnet 81", "Zirnet 100",
                 "Zirnet 200"}),
        entries({"Fennik 754"}),
    };

    // The six groups lie on top of each other; at most one is visible.
    auto *groups = new QGridLayout;
    // Builds the same set of widgets for each group: a type list and a version list, each with its
    // label. The widgets are children of the group box, so hiding the box hides them together.
    for (int g = 0; g < GroupCount; ++g) {
        const GroupTexts &t = groupTexts[g];
        m_groups[g] = named(new QGroupBox(this), t.box);
        m_typeLabels[g] = new QLabel(QStringLiteral("Type"), m_groups[g]);
        m_versionLabels[g] = new QLabel(QStringLiteral("Version"), m_groups[g]);
        m_types[g] = named(new QComboBox(m_groups[g]), t.type);
        m_types[g]->addItems(typeEntries[g]);
        m_versions[g] = named(new QComboBox(m_groups[g]), t.version);
        auto *grid = new QGridLayout(m_groups[g]);
        grid->addWidget(m_typeLabels[g], 0, 0);
        grid->addWidget(m_types[g], 0, 1);
        grid->addWidget(m_versionLabels[g], 1, 0);
        grid->addWidget(m_versions[g], 1, 1);
        grid->setColumnStretch(1, 1);
        // The same cell for each group, so the dialog keeps one place for whichever is shown.
        groups->addWidget(m_groups[g], 0, 0);
        // Hidden explicitly, since firstVisible asks for just this flag, which also has to be
        // right before the dialog is first shown.
        m_groups[g]->hide();
        QComboBox *list = m_types[g];
        // activated fires when the user picks an entry, not on setCurrentIndex, so the resets in
        // FormShow start no file search. The list is captured by value because the local variable
        // is gone when the signal comes.
        connect(list, &QComboBox::activated, this, [this, list] { NewDeviceAnyTypeChange(list); });
    }

    ButtonOK = named(new QPushButton(QStringLiteral("OK"), this), "ButtonOK");
    ButtonOK->setDefault(true);
    // Without a name there is nothing to confirm; NewDeviceNameChange unlocks the button.
    ButtonOK->setEnabled(false);
    ButtonCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "ButtonCancel");
    ButtonHelp = named(new QPushButton(QStringLiteral("Help"), this), "ButtonHelp");
    ButtonHelp->setEnabled(false);

    // 1. The edition layout: one family list; the Hubbo 21 100.2 only in the Zirn edition.
    QComboBox *shown = familyList();
    // The two lists that do not belong to the edition still exist as hidden children, so the other
    // methods can treat the three alike without null checks. All of them start locked until a name
    // is typed.
    for (QComboBox *list : {NewDeviceType, NewDeviceTypeTarnel, NewDeviceTypeZirn}) {
        list->setVisible(list == shown);
        list->setEnabled(false);
        connect(list, &QComboBox::activated, this, [this, list] { NewDeviceTypeChange(list); });
    }
    // Removing entry 3 moves "Hubbo 208" from index 4 to index 3. The same device therefore has
    // different type indices in the Zirn edition and in the others, which is why the catalog keeps
    // an entry for each edition.
    if (m_edition != zirnEdition)
        m_types[Hubbo]->removeItem(3);

    auto *form = new QGridLayout;
    form->addWidget(NewDeviceNameLabel, 0, 0);
    form->addWidget(NewDeviceName, 0, 1);
    form->addWidget(NewDeviceTypeLabel, 1, 0);
    // The edition's list alone gets a place in the layout.
    form->addWidget(shown, 1, 1);
    form->setColumnStretch(1, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(groups);
    main->addLayout(buttonRow(ButtonOK, ButtonCancel, ButtonHelp));
    setMinimumWidth(360);

    connect(NewDeviceName, &QLineEdit::textChanged, this, [this] { NewDeviceNameChange(); });
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TQuilbyNewDeviceForm::~TQuilbyNewDeviceForm() = default;

// The one family list that the edition uses. The constructor shows it and NewDeviceNameChange
// unlocks it, so both have to ask here.
QComboBox *TQuilbyNewDeviceForm::familyList() const
{
    return m_edition == tarnelEdition ? NewDeviceTypeTarnel
           : m_edition == zirnEdition ? NewDeviceTypeZirn
                                      : NewDeviceType;
}

// Resets the dialog before it appears, so that one used a second time does not show the entries of
// the last run.
void TQuilbyNewDeviceForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TQuilbyNewDeviceForm::FormShow()
{
    // If there was text, this triggers NewDeviceNameChange, which locks the family lists again.
    // With an empty edit no signal comes, but then they are locked already.
    NewDeviceName->clear();
    // -1 means no selection: the user has to choose a family, and that choice is what shows a
    // group.
    for (QComboBox *list : {NewDeviceType, NewDeviceTypeTarnel, NewDeviceTypeZirn})
        list->setCurrentIndex(-1);
    for (int g = 0; g < GroupCount; ++g) {
        m_groups[g]->hide();
        // The first type is preselected, so a family just chosen already has a valid type index
        // for the version search.
        m_types[g]->setCurrentIndex(0);
    }
    setWindowTitle(QString::fromStdString(getLangHeadline("DEVICE_NEW")));
    NewDeviceNameLabel->setText(lang("DEVICE_NEW", "label_dev_name"));
    NewDeviceTypeLabel->setText(lang("DEVICE_NEW", "label_dev_type"));
    for (int g = 0; g < GroupCount; ++g) {
        m_typeLabels[g]->setText(lang("DEVICE_NEW", groupTexts[g].typeLabel));
        m_versionLabels[g]->setText(lang("DEVICE_NEW", groupTexts[g].versionLabel));
    }
    // The third family is the one entry here with a translated text; the other two are product
    // names. It is swapped at the same position, as index 2 stands for the Misc group.
    NewDeviceType->removeItem(2);
    NewDeviceType->insertItem(2, lang("DEVICE_NEW", "label_misc"));
    // Makes sure that the swap leaves no family selected.
    NewDeviceType->setCurrentIndex(-1);
    setButtonTexts(ButtonOK, ButtonCancel, ButtonHelp);
    NewDeviceName->setFocus();
}

void TQuilbyNewDeviceForm::NewDeviceNameChange()
{
    // Locks all three first and then frees the edition's own list if there is a name, so deleting
    // the name locks it again. Blanks count as a name.
    for (QComboBox *list : {NewDeviceType, NewDeviceTypeTarnel, NewDeviceTypeZirn})
        list->setEnabled(false);
    ButtonOK->setEnabled(false);
    if (!NewDeviceName->text().isEmpty()) {
        familyList()->setEnabled(true);
        ButtonOK->setEnabled(true);
    }
}

// Shows the group of the chosen family and searches its versions. The group has to be visible
// before the search, since that takes the group from what is shown and not from a parameter.
void TQuilbyNewDeviceForm::NewDeviceTypeChange(QComboBox *sender)
{
    for (QGroupBox *box : m_groups)
        box->hide();
    ButtonOK->setEnabled(false);
    const int index = sender->currentIndex();
    // GroupCount stands for no group, for instance when the index is -1.
    Group chosen = GroupCount;
    // The same index means different families in the three lists: index 1 is Dremo in the Tarnel
    // list and Hubbo in the other two.
    if (sender == NewDeviceTypeTarnel)
        chosen = index == 0 ? Tarnel : index == 1 ? Dremo : index == 2 ? Hubbo : GroupCount;
    else if (sender == NewDeviceTypeZirn)
        chosen = index == 0 ? Zirn : index == 1 ? Hubbo : GroupCount;
    else if (sender == NewDeviceType)
        chosen = index == 0 ? Quilby : index == 1 ? Hubbo : index == 2 ? Misc : GroupCount;
    // The groups are hidden and OK is locked by now, so leaving here keeps the dialog from being
    // confirmed without a family.
    if (chosen == GroupCount)
        return;
    m_groups[chosen]->show();
    // Provisional: the search that follows decides again from the versions and the name.
    ButtonOK->setEnabled(true);
    GetDeviceVersionFilesExecute();
}

// Runs after a choice in a group's type list. The family stays as it is, so no group is shown or
// hidden and just the versions are searched anew.
void TQuilbyNewDeviceForm::NewDeviceAnyTypeChange(QComboBox *sender)
{
    if (sender->currentIndex() < 0) {
        ButtonOK->setEnabled(false);
        return;
    }
    ButtonOK->setEnabled(true);
    GetDeviceVersionFilesExecute();
}

// Returns the first group of the given order that is not hidden, or GroupCount. isHidden is used
// because isVisible also depends on the parents and would be false for each group while the dialog
// itself is not on the screen.
TQuilbyNewDeviceForm::Group TQuilbyNewDeviceForm::firstVisible(std::initializer_list<Group> order) const
{
    for (Group g : order) {
        if (!m_groups[g]->isHidden())
            return g;
    }
    return GroupCount;
}

// Works from the state of the widgets alone: the visible group, its type index and the name. It
// may thus be called after any change to them, but the group must be shown first.
void TQuilbyNewDeviceForm::GetDeviceVersionFilesExecute()
{
    try {
        // 1. The pattern of the first visible group among Hubbo, Tarnel and Dremo.
        const Group patternGroup = firstVisible({Hubbo, Tarnel, Dremo});
        // Stays empty for a group outside the three asked for above, and step 2 is then skipped.
        std::string pattern;
        if (patternGroup != GroupCount) {
            // Translates the dialog's group number into the catalog's family. The two enumerations
            // need not have the same order, so the table has to follow the group numbers.
            static constexpr devicecatalog::Family families[GroupCount] = {
                devicecatalog::Family::Quilby, devicecatalog::Family::Hubbo, devicecatalog::Family::Tarnel,
                devicecatalog::Family::Dremo,  devicecatalog::Family::Zirn,  devicecatalog::Family::Misc};
            // Cleared before the lookup, so that a type without files ends with an empty list and
            // not with the versions of the type chosen before.
            m_versions[patternGroup]->clear();
            pattern = devicecatalog::newDevicePattern(m_edition, families[patternGroup],
                                                      m_types[patternGroup]->currentIndex());
        }
        // 2. The versions found, into the first visible group's list.
        if (!pattern.empty()) {
            // As at most one group is visible, this finds the group whose list was just cleared;
            // the different order of the search makes no difference then.
            const Group target = firstVisible({Hubbo, Quilby, Tarnel, Dremo, Zirn, Misc});
            if (target != GroupCount)
                fillVersions(m_versions[target], pattern, false);
        }
        // 3. OK needs a version (and a name).
        const Group shown = firstVisible({Quilby, Hubbo, Tarnel, Dremo, Zirn, Misc});
        if (shown == GroupCount)
            return;
        // No version found means no parameter file to start from, so the choice cannot be
        // confirmed.
        if (m_versions[shown]->count() == 0) {
            ButtonOK->setEnabled(false);
        } else {
            // Index 0 holds the last name in sort order, because fillVersions puts each further
            // version on top. For numbered versions of equal length that is the highest.
            m_versions[shown]->setCurrentIndex(0);
            ButtonOK->setEnabled(!NewDeviceName->text().isEmpty());
        }
    } catch (...) {
        // An exception must not leave a slot called by Qt. With the lists in an unknown state, OK
        // is locked.
        ButtonOK->setEnabled(false);
    }
}

// --- device properties --------------------------------------------------

TQuilbyDeviceInfoForm::TQuilbyDeviceInfoForm(QWidget *parent) : QDialog(parent)
{
    // Builds the widgets with fixed English texts; DisplayDeviceProportiesExecute replaces most of
    // them with those of the current language and fills in the values.
    setObjectName(QStringLiteral("QuilbyDeviceInfoForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setModal(true);
    setWindowTitle(QStringLiteral("Device properties"));

    DeviceGroupBox = named(new QGroupBox(this), "DeviceGroupBox");
    DeviceGroupBoxNameLabel =
        named(new QLabel(QStringLiteral("Name"), DeviceGroupBox), "DeviceGroupBoxNameLabel");
    DeviceGroupBoxName = named(new QLineEdit(DeviceGroupBox), "DeviceGroupBoxName");
    projecttexts::keepLatin1(DeviceGroupBoxName);
    DeviceGroupBoxTypeLabel =
        named(new QLabel(QStringLiteral("Type"), DeviceGroupBox), "DeviceGroupBoxTypeLabel");
    DeviceGroupBoxType = named(new QComboBox(DeviceGroupBox), "DeviceGroupBoxType");
    // The position is the number that infoEntry returns as typeEntry: 0 selects "Hubbo    21" and
    // 4 the Quilby 8. The order differs from that of the new-device lists, so an index of one
    // dialog must not be used in the other.
    DeviceGroupBoxType->addItems(entries(
        {"Hubbo    21", "Hubbo    30", "Hubbo    31",     "Hubbo  208",  "Quilby     8", "Quilby   21",
         "Quilby   22", "Quilby   31", "Quilby   32",     "Quilby   34", "Quilby   40",  "Quilby   41",
         "Quilby   80", "Quilby   90", "Quilby   90 CAX", "Quilby 300i", "Quilby 301i",  "Quilby 304i",
         "Quilby 308i", "Quilby 348i", "Quilby 358i",     "Quilby 500i", "Quilby 501i",  "Quilby 504i",
         "Quilby 508i", "Quilby 548i", "Tarnel   34",     "Tarnel   37", "Tarnel     8", "Dremo 200",
         "Zirnak   12", "Zirnak   32", "Zirnak   62",     "Zirnak   82", "Zirnol    32", "Hubbo 21 100.2",
         "Zirnet   61", "Zirnet   81", "Zirnet 100",      "Zirnet 200"}));
    // The type is shown for information; the user can change the name and the version.
    DeviceGroupBoxType->setEnabled(false);
    DeviceGroupBoxType->setCurrentIndex(-1);
    DeviceGroupBoxVersionLabel =
        named(new QLabel(QStringLiteral("Version"), DeviceGroupBox), "DeviceGroupBoxVersionLabel");
    DeviceGroupBoxVersion = named(new QComboBox(DeviceGroupBox), "DeviceGroupBoxVersion");
    ButtonOK = named(new QPushButton(QStringLiteral("OK"), this), "ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "ButtonCancel");

    auto *grid = new QGridLayout(DeviceGroupBox);
    grid->addWidget(DeviceGroupBoxNameLabel, 0, 0);
    grid->addWidget(DeviceGroupBoxName, 0, 1);
    grid->addWidget(DeviceGroupBoxTypeLabel, 1, 0);
    grid->addWidget(DeviceGroupBoxType, 1, 1);
    grid->addWidget(DeviceGroupBoxVersionLabel, 2, 0);
    grid->addWidget(DeviceGroupBoxVersion, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(DeviceGroupBox);
    main->addLayout(buttonRow(ButtonOK, ButtonCancel, nullptr));
    setMinimumWidth(340);

    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TQuilbyDeviceInfoForm::~TQuilbyDeviceInfoForm() = default;

// Fills the dialog from m_device and runs it until it is closed. The outcome is left in m_tag, 1
// for OK and 0 for Cancel; the fields are not written back to the device here, so the caller has
// to fetch them.
void TQuilbyDeviceInfoForm::DisplayDeviceProportiesExecute()
{
    try {
        // The texts come from the LangReader instance, so without one, or without a device, the
        // dialog is not opened and m_tag keeps its value.
        if (!m_device || !KelSingleInstance<LangReader>::instanceExists())
            return;
        // 1. The texts.
        setWindowTitle(QString::fromStdString(getLangHeadline("DEVICE_PROPORTIES")));
        DeviceGroupBox->setTitle(lang("DEVICE_PROPORTIES", "label_device"));
        DeviceGroupBoxNameLabel->setText(lang("DEVICE_PROPORTIES", "label_device_name"));
        DeviceGroupBoxTypeLabel->setText(lang("DEVICE_PROPORTIES", "label_device_type"));
        DeviceGroupBoxVersionLabel->setText(lang("DEVICE_PROPORTIES", "label_device_vaersion"));
        setButtonTexts(ButtonOK, ButtonCancel, nullptr);

        // 2. and 3. Name, type entry and the versions of the type.
        DeviceGroupBoxName->setText(projecttexts::toQString(m_device->getName()));
        // fillVersions adds to what is there, so the versions of the device shown before have to
        // go first.
        DeviceGroupBoxVersion->clear();
        const devicecatalog::InfoEntry entry = devicecatalog::infoEntry(m_device->getDeviceType());
        // An entry of -1, as for a device outside classes 1 and 2, leaves the type blank.
        DeviceGroupBoxType->setCurrentIndex(entry.typeEntry);
        // Upper case here pairs with the upper case of the device's version in step 4: "v1.05a" in
        // a file name and "V1.05A" in the device become equal, so an exact comparison is enough.
        // If no file fits, findText gives -1 and the version stays blank.
        if (!entry.pattern.empty())
            fillVersions(DeviceGroupBoxVersion, entry.pattern, true);

        // 4. The device's own version, matched without regard to case.
        DeviceGroupBoxVersion->setCurrentIndex(
            DeviceGroupBoxVersion->findText(projecttexts::toQString(upper(m_device->getVersionText())),
                                            Qt::MatchExactly | Qt::MatchCaseSensitive));
        DeviceGroupBoxVersion->setEnabled(true);

        // 5.
        m_tag = exec() == QDialog::Accepted ? 1 : 0;
    } catch (...) {
    }
}

// --- new section ----------------------------------------------------------

TQuilbyNewSectionForm::TQuilbyNewSectionForm(QWidget *parent) : QDialog(parent)
{
    // A dialog for a single name. The title and label set here are placeholders until FormShow
    // picks the texts for the kind of section in m_tag.
    setObjectName(QStringLiteral("QuilbyNewSectionForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setModal(true);
    setWindowTitle(QStringLiteral("New section"));

    QuilbyNewSectionTypLabel = named(new QLabel(QStringLiteral("Name"), this), "QuilbyNewSectionTypLabel");
    QuilbyNewSectionName = named(new QLineEdit(this), "QuilbyNewSectionName");
    projecttexts::keepLatin1(QuilbyNewSectionName);
    ButtonOK = named(new QPushButton(QStringLiteral("OK"), this), "ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "ButtonCancel");
    ButtonHelp = named(new QPushButton(QStringLiteral("Help"), this), "ButtonHelp");
    ButtonHelp->setEnabled(false);

    auto *main = new QVBoxLayout(this);
    main->addWidget(QuilbyNewSectionTypLabel);
    main->addWidget(QuilbyNewSectionName);
    main->addLayout(buttonRow(ButtonOK, ButtonCancel, ButtonHelp));
    setMinimumWidth(300);

    // Follows each change of the text, including those made by the program, so OK tracks the edit
    // without further calls.
    connect(QuilbyNewSectionName, &QLineEdit::textChanged, this, [this] { QuilbyNewSectionNameChange(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        // Enter on the edit reaches the default button even while it is disabled.
        if (ButtonOK->isEnabled())
            accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TQuilbyNewSectionForm::~TQuilbyNewSectionForm() = default;

// Prepares the fields before the window appears; m_tag therefore has to be set before the dialog
// is shown.
void TQuilbyNewSectionForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TQuilbyNewSectionForm::FormShow()
{
    try {
        QuilbyNewSectionName->clear();
        // Needed besides the clear above: an edit that is already empty sends no textChanged, and
        // OK would keep its last state.
        ButtonOK->setEnabled(false);
        QuilbyNewSectionName->setFocus();
        const char *caption = nullptr;
        const char *label = nullptr;
        // m_tag tells which kind of section is to be named: 2 a Loomnet group, 4 a daisy chain,
        // 0x10000000 a subproject. Just the captions depend on it; the handling of the name is the
        // same.
        switch (m_tag) {
        case 2:
            caption = "label_new_sec_loomnet";
            label = "label_sec_name_loomnet";
            break;
        case 4:
            caption = "label_new_sec_d_chain";
            label = "label_sec_name_d_chain";
            break;
        case 0x10000000:
            caption = "label_new_sec_sub_prj";
            label = "label_sec_name_sub_prj";
            break;
        default:
            break;
        }
        // For another tag both pointers stay null, and the title and label keep the texts they
        // had. caption and label are set together, so testing one is enough.
        if (caption) {
            setWindowTitle(lang("DEVICE_NEW_SECTION", caption));
            QuilbyNewSectionTypLabel->setText(lang("DEVICE_NEW_SECTION", label));
        }
        setButtonTexts(ButtonOK, ButtonCancel, ButtonHelp);
    } catch (...) {
    }
}

// Any text is accepted, even a single blank; whether the name is already taken is not checked
// here.
void TQuilbyNewSectionForm::QuilbyNewSectionNameChange()
{
    ButtonOK->setEnabled(!QuilbyNewSectionName->text().isEmpty());
}
