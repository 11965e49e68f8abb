#include "settingscolumn.h"

#include "choiceorcolourcontrol.h"
#include "colourlistcontrol.h"
#include "settingsfold.h"
#include "updown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace {

using Morvide::Setting;
using Morvide::SettingGroup;
using Morvide::SettingKind;

constexpr QSize NumberEditSize(40, 23);
constexpr QSize UpDownSize(17, 23);
constexpr int PaletteHeight = 40;
constexpr int ColourButtonSize = 20;

// The help of the command line as the window says it: the options it names by their labels, as a sentence.
QString windowHelp(const Setting &setting)
{
    QString help = setting.help;
    for (const Setting &other : Morvide::settingTable()) {
        if (!other.label.isEmpty())
            help.replace(other.optionName(), other.label);
    }
    help[0] = help[0].toUpper();
    return help + u'.';
}

// The settings of the folds: the stored layout's are placed by the window, the Options dialog's and the command
// line's are not the column's.
bool inFold(const Setting &setting)
{
    switch (setting.group) {
    case SettingGroup::Ink:
    case SettingGroup::Colour:
    case SettingGroup::Strokes:
    case SettingGroup::Cutting:
        return true;
    default:
        return false;
    }
}

template <typename Widget> Widget *named(QWidget *parent, const QString &name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

template <typename Widget> Widget *found(const QWidget *window, const QString &name)
{
    auto *widget = window->findChild<Widget *>(name);
    Q_ASSERT(widget);
    return widget;
}

void describe(QWidget *control, const Setting &setting)
{
    control->setAccessibleName(setting.label);
    control->setToolTip(windowHelp(setting));
}

QLabel *labelFor(const Setting &setting, QWidget *parent)
{
    auto *label = named<QLabel>(parent, setting.controls.constFirst());
    label->setText(setting.label);
    label->setWordWrap(true);
    return label;
}

// The lines of text, broken at spaces, within width: a check box's text does not wrap by itself.
QString wrapped(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    for (const QString &word : text.split(u' ')) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.constLast() + u' ' + word) <= width)
            lines.last() += u' ' + word;
        else
            lines << word;
    }
    return lines.join(u'\n');
}

// The check box's label, its accessible name, in lines as wide as the box leaves beside its tick.
void wrapToWidth(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const int width = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    box->setText(wrapped(box->accessibleName(), box->fontMetrics(), width));
}

} // namespace

SettingsColumn::SettingsColumn(QWidget *window, QScrollArea *area, QWidget *next)
    : QObject(window)
    , m_area(area)
    , m_body(new QWidget)
    , m_folds(new QVBoxLayout(m_body))
{
    m_folds->setContentsMargins(0, 0, 0, 0);
    m_folds->setSpacing(0);
    // In the window before anything is made in it: Tab goes only between controls of one window.
    area->setWidget(m_body);
    for (const Setting &setting : Morvide::settingTable()) {
        if (setting.group == SettingGroup::Layout) {
            const QStringList &names = setting.controls;
            addNumber(setting, found<QLabel>(window, names[0]), found<QLineEdit>(window, names[1]),
                found<UpDown>(window, names[2]));
        } else if (inFold(setting)) {
            makeControls(setting);
        }
    }
    m_folds->addStretch(1);
    followInTabOrder(next);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { scrollTo(now); });
}

void SettingsColumn::applyTo(Morvide::TraceSettings &settings) const
{
    // Only what differs is set: an empty palette is no value the command line takes, but the settings' own.
    for (const Row &row : m_rows) {
        const QString shown = row.value();
        if (shown != row.setting->value(settings))
            row.setting->set(settings, shown);
    }
}

void SettingsColumn::takeTypedNumbers()
{
    for (UpDown *upDown : std::as_const(m_numbers))
        upDown->position();
}

void SettingsColumn::updateEnabled(bool open, const Morvide::TraceSettings &shown, bool pictureHasTransparency)
{
    for (const Row &row : std::as_const(m_rows)) {
        const bool needsTransparency = row.setting->option == u"shape-from-transparency";
        row.enable(open && row.setting->appliesTo(shown) && (pictureHasTransparency || !needsTransparency));
    }
}

void SettingsColumn::showFlag(const Morvide::Setting &setting, bool on)
{
    for (const Row &row : std::as_const(m_rows)) {
        if (row.setting == &setting)
            qobject_cast<QAbstractButton *>(row.controls.constFirst())->setChecked(on);
    }
}

bool SettingsColumn::eventFilter(QObject *watched, QEvent *event)
{
    // A check box is given its width by the fold; its text then wraps to it.
    if (auto *box = qobject_cast<QCheckBox *>(watched); box && event->type() == QEvent::Resize)
        wrapToWidth(box);
    // The wheel scrolls the column past the settings, rather than changing each it passes over; a setting being
    // changed, the one with the focus, keeps it.
    if (event->type() == QEvent::Wheel && !static_cast<QWidget *>(watched)->hasFocus()) {
        QCoreApplication::sendEvent(m_area->verticalScrollBar(), event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SettingsColumn::addRow(
    const Morvide::Setting &setting, const QList<QWidget *> &controls, std::function<QString()> value)
{
    const auto enable = [controls](bool enabled) {
        for (QWidget *control : controls)
            control->setEnabled(enabled);
    };
    m_rows.append({ &setting, controls, std::move(value), enable });
}

void SettingsColumn::addNumber(const Morvide::Setting &setting, QLabel *label, QLineEdit *edit, UpDown *upDown)
{
    label->setText(setting.label);
    label->setBuddy(edit);
    label->setToolTip(windowHelp(setting));
    describe(edit, setting);
    // A file dropped on the box opens, as on the rest of the window.
    edit->setAcceptDrops(false);
    upDown->setToolTip(windowHelp(setting));
    upDown->setAssociate(edit);
    upDown->setMinimum(setting.minimum);
    upDown->setMaximum(setting.maximum);
    upDown->setPosition(setting.numberIn(Morvide::TraceSettings()));
    connect(edit, &QLineEdit::textChanged, this, &SettingsColumn::changed);
    m_numbers << upDown;
    addRow(setting, { label, edit, upDown }, [upDown] { return QString::number(upDown->typedPosition()); });
    followInTabOrder(edit);
}

void SettingsColumn::makeControls(const Morvide::Setting &setting)
{
    switch (setting.kind) {
    case SettingKind::WholeNumber:
        makeNumber(setting);
        break;
    case SettingKind::Flag:
        makeFlag(setting);
        break;
    case SettingKind::Choice:
        makeChoice(setting);
        break;
    case SettingKind::ChoiceOrColour:
        makeChoiceOrColour(setting);
        break;
    case SettingKind::ColourList:
        makeColourList(setting);
        break;
    case SettingKind::Size:
        Q_UNREACHABLE(); // a width is the Options dialog's
    }
}

// The label left, the box and its arrows right.
void SettingsColumn::makeNumber(const Morvide::Setting &setting)
{
    QGridLayout *rows = foldOf(setting.group)->rows();
    QWidget *parent = rows->parentWidget();
    auto *edit = named<QLineEdit>(parent, setting.controls[1]);
    edit->setFixedSize(NumberEditSize);
    auto *upDown = named<UpDown>(parent, setting.controls[2]);
    upDown->setFixedSize(UpDownSize);
    auto *number = new QHBoxLayout;
    number->setSpacing(0);
    number->addWidget(edit);
    number->addWidget(upDown);
    const int row = rows->rowCount();
    QLabel *label = labelFor(setting, parent);
    rows->addWidget(label, row, 0);
    rows->addLayout(number, row, 1);
    addNumber(setting, label, edit, upDown);
    // After the up-down's, so that the column sees the wheel first.
    edit->installEventFilter(this);
}

void SettingsColumn::makeFlag(const Morvide::Setting &setting)
{
    QGridLayout *rows = foldOf(setting.group)->rows();
    auto *box = named<QCheckBox>(rows->parentWidget(), setting.controls.constFirst());
    describe(box, setting);
    box->setText(setting.label);
    box->setChecked(setting.flagIn(Morvide::TraceSettings()));
    // As wide as the fold, whatever its text: the text wraps instead.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    box->installEventFilter(this);
    rows->addWidget(box, rows->rowCount(), 0, 1, 2);
    connect(box, &QAbstractButton::toggled, this, &SettingsColumn::changed);
    addRow(setting, { box }, [box] { return box->isChecked() ? QStringLiteral("on") : QStringLiteral("off"); });
    followInTabOrder(box);
}

// The label above, the box below it across the fold.
QComboBox *SettingsColumn::makeLabelledBox(const Morvide::Setting &setting, QLabel *&label)
{
    QGridLayout *rows = foldOf(setting.group)->rows();
    QWidget *parent = rows->parentWidget();
    label = labelFor(setting, parent);
    auto *box = named<QComboBox>(parent, setting.controls[1]);
    describe(box, setting);
    label->setBuddy(box);
    box->installEventFilter(this);
    const int row = rows->rowCount();
    rows->addWidget(label, row, 0, 1, 2);
    rows->addWidget(box, row + 1, 0, 1, 2);
    followInTabOrder(box);
    return box;
}

void SettingsColumn::makeChoice(const Morvide::Setting &setting)
{
    QLabel *label = nullptr;
    QComboBox *box = makeLabelledBox(setting, label);
    for (const Morvide::SettingChoice &choice : setting.choices)
        box->addItem(choice.label.isEmpty() ? choice.word : choice.label, choice.word);
    box->setCurrentIndex(box->findData(setting.defaultValue()));
    connect(box, &QComboBox::currentIndexChanged, this, &SettingsColumn::changed);
    addRow(setting, { label, box }, [box] { return box->currentData().toString(); });
}

void SettingsColumn::makeChoiceOrColour(const Morvide::Setting &setting)
{
    QLabel *label = nullptr;
    QComboBox *box = makeLabelledBox(setting, label);
    auto *control = new ChoiceOrColourControl(setting, box);
    connect(control, &ChoiceOrColourControl::changed, this, &SettingsColumn::changed);
    addRow(setting, { label, box }, [control] { return control->value(); });
}

// The label with + and − beside it, the swatches below across the fold.
void SettingsColumn::makeColourList(const Morvide::Setting &setting)
{
    QGridLayout *rows = foldOf(setting.group)->rows();
    QWidget *parent = rows->parentWidget();
    QLabel *label = labelFor(setting, parent);
    auto *list = named<QListWidget>(parent, setting.controls[1]);
    describe(list, setting);
    list->setFixedHeight(PaletteHeight);
    label->setBuddy(list);
    auto *add = named<QToolButton>(parent, setting.controls[2]);
    auto *remove = named<QToolButton>(parent, setting.controls[3]);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QToolButton *button : { add, remove }) {
        button->setFixedSize(ColourButtonSize, ColourButtonSize);
        buttons->addWidget(button);
    }
    auto *control = new ColourListControl(setting, { label, list, add, remove });
    const int row = rows->rowCount();
    rows->addWidget(label, row, 0);
    rows->addLayout(buttons, row, 1);
    rows->addWidget(list, row + 1, 0, 1, 2);
    connect(control, &ColourListControl::changed, this, &SettingsColumn::changed);
    m_rows.append({ &setting, { label, list, add, remove }, [control] { return control->value(); },
        [control](bool enabled) { control->setEnabled(enabled); } });
    for (QWidget *focused : std::initializer_list<QWidget *> { add, remove, list })
        followInTabOrder(focused);
}

// A group's fold is made where its first setting comes.
SettingsFold *SettingsColumn::foldOf(Morvide::SettingGroup group)
{
    SettingsFold *&fold = m_foldOf[group];
    if (!fold) {
        fold = new SettingsFold(Morvide::groupTitle(group), m_body);
        m_folds->addWidget(fold);
        followInTabOrder(fold->header());
    }
    return fold;
}

void SettingsColumn::followInTabOrder(QWidget *control)
{
    if (m_lastInTabOrder)
        QWidget::setTabOrder(m_lastInTabOrder, control);
    m_lastInTabOrder = control;
}

// Tab scrolls the column to the control it reaches.
void SettingsColumn::scrollTo(QWidget *focused)
{
    if (focused && m_body->isAncestorOf(focused))
        m_area->ensureWidgetVisible(focused);
}
