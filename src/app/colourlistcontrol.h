#pragma once

#include <QObject>

class QAbstractButton;
class QLabel;
class QListWidget;

namespace Morvide {
struct Setting;
} // namespace Morvide

// A setting that takes a list of colours, as Palette does: the colours as swatches side by side, one added with +
// in the colour dialog, the one selected taken out with −.
class ColourListControl : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QLabel *label;
        QListWidget *list;
        QAbstractButton *add;
        QAbstractButton *remove;
    };

    // Makes the list a row of swatches and names the buttons after the setting.
    ColourListControl(const Morvide::Setting &setting, const Widgets &widgets);

    // As the setting takes it: the colours as #rrggbb, separated by commas.
    QString value() const;
    // The list open to changes or not; + only while there is room for another colour, − only with one selected.
    void setEnabled(bool enabled);

signals:
    void changed();

private:
    void addColour();
    void removeColour();
    void updateRemoveButton();

    Widgets m_widgets;
    QString m_addTitle; // of the colour dialog
};
