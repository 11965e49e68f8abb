/*
 * Turns a background box, a palette list and an ink colour box into trace settings, and reports
 * their changes through one signal. The widgets hold the state: item data carries each kind and
 * colour, and applyTo() reads it back. Only the background's settled index is kept apart, because
 * the box can stand on the entry that opens the colour dialog. updateEnabled() has to be called
 * again after a change for the add button to follow the number of colours, since the limit is
 * tested there.
 */
#include "colourcontrols.h"

#include "messageboxes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The same role under which addItem() and insertItem() store their user data, so the kind passed
// to them is found here.
constexpr int KindRole = Qt::UserRole; // of a background choice; none for "Colour..."
constexpr int ColourRole = Qt::UserRole + 1; // of a given background and of a palette's swatch

// A square of the colour, framed so that a light colour shows on a light background.
void paintSwatch(QPainter &painter, const QRect &square, const QColor &colour)
{
    painter.fillRect(square, colour);
    painter.setPen(QColor(128, 128, 128));
    // drawRect() with a one-pixel pen reaches one pixel past the width and height it is given: a
    // 14 by 14 square is passed on as 13 by 13, so that the frame covers pixels 0 to 13.
    painter.drawRect(square.adjusted(0, 0, -1, -1));
}

QIcon swatch(const QColor &colour)
{
    QPixmap square(14, 14);
    QPainter painter(&square);
    paintSwatch(painter, square.rect(), colour);
    painter.end();
    return QIcon(square);
}

// The palette's colours as swatches side by side, the one selected ringed in the selection's colour.
class SwatchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return { 18, 18 }; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        // An 18 by 18 cell leaves a 14 by 14 swatch; the two pixels around it keep the highlight
        // filled in above, which makes the ring.
        paintSwatch(*painter, option.rect.adjusted(2, 2, -2, -2), index.data(ColourRole).value<QColor>());
    }
};

QRgb colourOf(const QListWidgetItem *item)
{
    return item->data(ColourRole).value<QColor>().rgb();
}

QListWidgetItem *swatchOf(const QListWidget *list, QRgb colour)
{
    for (int row = 0; row < list->count(); ++row) {
        if (colourOf(list->item(row)) == colour)
            return list->item(row);
    }
    return nullptr;
}

} // namespace

ColourControls::ColourControls(const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_widgets(widgets)
{
    // Filled before the signals are connected, so that setting up the boxes emits no changed().
    fillChoices();
    m_widgets.palette->setItemDelegate(new SwatchDelegate(m_widgets.palette));
    connect(m_widgets.background, &QComboBox::currentIndexChanged, this, &ColourControls::backgroundChosen);
    // Only a choice of the user's opens the dialog, after the list has closed.
    connect(m_widgets.background, &QComboBox::activated, this, [this](int index) {
        if (!m_widgets.background->itemData(index, KindRole).isValid())
            pickBackgroundColour();
    });
    connect(m_widgets.inkColour, &QComboBox::currentIndexChanged, this, &ColourControls::changed);
    connect(m_widgets.addColour, &QAbstractButton::clicked, this, &ColourControls::addColour);
    connect(m_widgets.removeColour, &QAbstractButton::clicked, this, &ColourControls::removeColour);
    connect(m_widgets.palette, &QListWidget::itemSelectionChanged, this, &ColourControls::updateRemoveButton);
}

void ColourControls::fillChoices()
{
    using Kind = Morvide::Background::Kind;
    QComboBox *background = m_widgets.background;
    background->clear();
    background->addItem(QStringLiteral("Automatic"), int(Kind::Automatic));
    background->addItem(QStringLiteral("White"), int(Kind::White));
    background->addItem(QStringLiteral("None"), int(Kind::None));
    background->addItem(QStringLiteral("Colour..."));
    background->setCurrentIndex(m_backgroundIndex);
    m_widgets.inkColour->clear();
    m_widgets.inkColour->addItem(QStringLiteral("Black"), int(Morvide::InkColour::Black));
    m_widgets.inkColour->addItem(QStringLiteral("Picture's own"), int(Morvide::InkColour::Picture));
}

void ColourControls::applyTo(Morvide::TraceSettings &settings) const
{
    const QComboBox *background = m_widgets.background;
    // Read at the settled index, not the box's current one, which may be on "Colour..." with no
    // kind while the dialog is open.
    settings.background.kind = Morvide::Background::Kind(background->itemData(m_backgroundIndex, KindRole).toInt());
    // For the other kinds the colour already in settings is left as it was.
    if (settings.background.kind == Morvide::Background::Kind::Given)
        settings.background.colour = background->itemData(m_backgroundIndex, ColourRole).value<QColor>().rgb();
    settings.palette.clear();
    for (int row = 0; row < m_widgets.palette->count(); ++row)
        settings.palette << colourOf(m_widgets.palette->item(row));
    settings.inkColour = Morvide::InkColour(m_widgets.inkColour->currentData().toInt());
}

void ColourControls::updateEnabled(bool open, bool inColour)
{
    for (QWidget *control : std::initializer_list<QWidget *> { m_widgets.backgroundLabel, m_widgets.background })
        control->setEnabled(open && inColour);
    for (QWidget *control : std::initializer_list<QWidget *> { m_widgets.paletteLabel, m_widgets.palette })
        control->setEnabled(open);
    m_widgets.addColour->setEnabled(open && m_widgets.palette->count() < Morvide::MaxInks);
    for (QWidget *control : std::initializer_list<QWidget *> { m_widgets.inkColourLabel, m_widgets.inkColour })
        control->setEnabled(open && !inColour);
    // Comes last because the remove button depends on whether the palette list is enabled, which
    // is set above.
    updateRemoveButton();
}

// "Colour..." is no choice of its own: the picking that follows settles the choice.
void ColourControls::backgroundChosen(int index)
{
    if (!m_widgets.background->itemData(index, KindRole).isValid())
        return;
    m_backgroundIndex = index;
    emit changed();
}

// The colour given is shown as a choice of its own before "Colour...", which picks another in its place.
void ColourControls::pickBackgroundColour()
{
    QComboBox *background = m_widgets.background;
    // -1 until a colour has been given; from then on the one entry of this kind is reused, so the
    // box never holds two.
    int given = background->findData(int(Morvide::Background::Kind::Given), KindRole);
    const QColor shown = given >= 0 ? background->itemData(given, ColourRole).value<QColor>() : QColor(Qt::white);
    const std::optional<QColor> chosen = MessageBoxes::current().pickColour(QStringLiteral("Background colour"), shown);
    if (!chosen) {
        background->setCurrentIndex(m_backgroundIndex);
        return;
    }
    const QColor opaque = QColor(chosen->rgb());
    if (given < 0) {
        // With the four entries of fillChoices() this is 3: the new entry takes that place and
        // "Colour..." moves on to 4.
        given = background->count() - 1;
        background->insertItem(given, QString(), int(Morvide::Background::Kind::Given));
    }
    background->setItemText(given, opaque.name());
    background->setItemIcon(given, swatch(opaque));
    background->setItemData(given, opaque, ColourRole);
    // Comes after the text, icon and colour are set: the index change runs backgroundChosen(), and
    // whoever receives its changed() may read the colour at once.
    background->setCurrentIndex(given);
}

// A colour that is there already is only selected.
void ColourControls::addColour()
{
    QListWidget *palette = m_widgets.palette;
    const QListWidgetItem *selected = palette->currentItem();
    const std::optional<QColor> chosen = MessageBoxes::current().pickColour(
        QStringLiteral("Add to the palette"), selected ? QColor(colourOf(selected)) : QColor(Qt::black));
    if (!chosen)
        return;
    if (QListWidgetItem *there = swatchOf(palette, chosen->rgb())) {
        palette->setCurrentItem(there);
        return;
    }
    const QColor opaque = QColor(chosen->rgb());
    auto *item = new QListWidgetItem(palette);
    item->setData(ColourRole, opaque);
    item->setToolTip(opaque.name());
    item->setData(Qt::AccessibleTextRole, opaque.name());
    palette->setCurrentItem(item);
    emit changed();
}

// The next swatch is selected, so that - pressed again goes on taking colours out.
void ColourControls::removeColour()
{
    QListWidget *palette = m_widgets.palette;
    const int row = palette->currentRow();
    // The current item can be unselected, and only a selected one is taken out.
    if (row < 0 || !palette->currentItem()->isSelected())
        return;
    delete palette->takeItem(row);
    // Of three swatches, removing row 0 selects the new row 0; removing row 2 leaves two, and
    // min(2, 1) selects row 1. An empty list has no row to select.
    if (palette->count() > 0)
        palette->setCurrentRow(std::min(row, palette->count() - 1));
    emit changed();
}

void ColourControls::updateRemoveButton()
{
    m_widgets.removeColour->setEnabled(m_widgets.palette->isEnabled() && !m_widgets.palette->selectedItems().isEmpty());
}
