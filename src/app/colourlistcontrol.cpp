/*
 * Edits a list of colours as swatches and gives them back as one text. The list widget is the only
 * store: each item keeps its colour under ColourRole, addColour() and removeColour() change the
 * items and emit changed(), and value() gathers them in row order. setEnabled() has to be called
 * again after a change for the add button to follow the number of colours.
 */
#include "colourlistcontrol.h"

#include "colourchoice.h"
#include "messageboxes.h"
#include "settingtable.h"
#include "swatch.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int ColourRole = Qt::UserRole;
constexpr int SwatchSize = 18;

// The colours as swatches side by side, the one selected ringed in the selection's colour.
class SwatchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The same size as the grid set in showAsSwatches(), so that a swatch fills its cell.
        return { SwatchSize, SwatchSize };
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        // Two pixels come off each side, 18 down to 14, and the highlight stays visible there as a
        // ring.
        paintSwatch(*painter, option.rect.adjusted(2, 2, -2, -2), index.data(ColourRole).value<QColor>());
    }
};

QRgb colourOf(const QListWidgetItem *item)
{
    // rgb() gives full alpha whatever was stored, so two colours are equal when their red, green
    // and blue are.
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

// Rows of swatches that wrap at the list's width and scroll down.
void showAsSwatches(QListWidget *list)
{
    // The view does not take ownership of a delegate; the list, as its parent, deletes it.
    list->setItemDelegate(new SwatchDelegate(list));
    list->setAcceptDrops(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMovement(QListView::Static);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    // Without Adjust the swatches would not be laid out afresh when the list is resized.
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize(SwatchSize, SwatchSize));
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void nameButton(QAbstractButton *button, const QString &text, const QString &name)
{
    button->setText(text);
    // The text is a bare sign, so the accessible name is what tells a screen reader what the
    // button does.
    button->setAccessibleName(name);
    button->setToolTip(name);
}

} // namespace

// The list is the parent, so the control is deleted with it. A setting labelled "Palette" gives
// the dialog title "Add to the palette".
ColourListControl::ColourListControl(const Morvide::Setting &setting, const Widgets &widgets)
    : QObject(widgets.list)
    , m_widgets(widgets)
    , m_addTitle(QStringLiteral("Add to the ") + setting.label.toLower())
{
    showAsSwatches(widgets.list);
    const QString list = setting.label.toLower();
    nameButton(widgets.add, QStringLiteral("+"), QStringLiteral("Add a colour to the ") + list);
    nameButton(widgets.remove, QStringLiteral("−"), QStringLiteral("Remove the selected colour from the ") + list);
    connect(widgets.add, &QAbstractButton::clicked, this, &ColourListControl::addColour);
    connect(widgets.remove, &QAbstractButton::clicked, this, &ColourListControl::removeColour);
    connect(widgets.list, &QListWidget::itemSelectionChanged, this, &ColourListControl::updateRemoveButton);
}

QString ColourListControl::value() const
{
    QList<QRgb> colours;
    for (int row = 0; row < m_widgets.list->count(); ++row)
        colours << colourOf(m_widgets.list->item(row));
    return Morvide::paletteName(colours);
}

void ColourListControl::setEnabled(bool enabled)
{
    m_widgets.label->setEnabled(enabled);
    m_widgets.list->setEnabled(enabled);
    m_widgets.add->setEnabled(enabled && m_widgets.list->count() < Morvide::MaxInks);
    updateRemoveButton();
}

// A colour that is there already is only selected.
void ColourListControl::addColour()
{
    QListWidget *list = m_widgets.list;
    const QListWidgetItem *selected = list->currentItem();
    const std::optional<QColor> chosen
        = MessageBoxes::current().pickColour(m_addTitle, selected ? QColor(colourOf(selected)) : QColor(Qt::black));
    if (!chosen)
        return;
    // Compared without alpha: a half-transparent #ff0000 finds the opaque one already in the list.
    if (QListWidgetItem *there = swatchOf(list, chosen->rgb())) {
        list->setCurrentItem(there);
        return;
    }
    const QColor opaque = QColor(chosen->rgb());
    auto *item = new QListWidgetItem(list);
    item->setData(ColourRole, opaque);
    item->setToolTip(opaque.name());
    item->setData(Qt::AccessibleTextRole, opaque.name());
    list->setCurrentItem(item);
    emit changed();
}

// The next swatch is selected, so that − pressed again goes on taking colours out.
void ColourListControl::removeColour()
{
    QListWidget *list = m_widgets.list;
    const int row = list->currentRow();
    if (row < 0 || !list->currentItem()->isSelected())
        return;
    // takeItem() leaves the item to the caller to delete.
    delete list->takeItem(row);
    // The same row now holds the swatch that followed. After the last of five, row 4, is taken
    // out, min(4, 3) selects the new last one.
    if (list->count() > 0)
        list->setCurrentRow(std::min(row, list->count() - 1));
    emit changed();
}

void ColourListControl::updateRemoveButton()
{
    m_widgets.remove->setEnabled(m_widgets.list->isEnabled() && !m_widgets.list->selectedItems().isEmpty());
}
