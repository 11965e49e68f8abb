#pragma once

#include "trace.h"

#include <QObject>

class QAbstractButton;
class QComboBox;
class QLabel;
class QListWidget;

// The colour settings of the settings column: Background, what a colour trace leaves out as paper (a colour of
// the user's own is picked in the colour dialog and then shown as a swatch with its #rrggbb); Palette, the inks
// given as swatches, added with + and taken out with -; and Ink colour, the colour of a one-colour trace.
class ColourControls : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QLabel *backgroundLabel;
        QComboBox *background;
        QLabel *paletteLabel;
        QListWidget *palette;
        QAbstractButton *addColour;
        QAbstractButton *removeColour;
        QLabel *inkColourLabel;
        QComboBox *inkColour;
    };

    ColourControls(const Widgets &widgets, QObject *parent);

    // Sets the settings' background, palette and ink colour as the controls show them.
    void applyTo(Morvide::TraceSettings &settings) const;
    // open: the settings may be changed now; inColour: the settings shown make a colour trace, for which the
    // background counts, where the ink colour does not.
    void updateEnabled(bool open, bool inColour);

signals:
    // Any of the three settings changed.
    void changed();

private:
    void fillChoices();
    void backgroundChosen(int index);
    void pickBackgroundColour();
    void addColour();
    void removeColour();
    void updateRemoveButton();

    Widgets m_widgets;
    // The choice shown, kept while "Colour..." is being picked and when the picking is cancelled.
    int m_backgroundIndex = 0;
};
