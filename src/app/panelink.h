#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QLabel;
class TBox;

// The two panes seen together: the zoom of the pane under the mouse or last used, in the status bar; fitting that
// pane or showing it at 100 %; and, while "Link panes" is ticked, every zoom or scroll of one pane followed by the
// other, which then shows the same part of the picture.
class PaneLink : public QObject
{
    Q_OBJECT

public:
    PaneLink(QAbstractButton *toggle, QLabel *zoomText, QObject *parent = nullptr);

    // The panes' boxes, new with each picture; the Before box counts as last used.
    void setBoxes(TBox *before, TBox *after);
    void fitLastUsed();
    void showLastUsedAtFullSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(TBox *moved);
    void use(TBox *box);
    void showZoom();
    TBox *otherThan(const TBox *box) const;

    QAbstractButton *m_toggle;
    QLabel *m_zoomText;
    QPointer<TBox> m_before;
    QPointer<TBox> m_after;
    QPointer<TBox> m_lastUsed;
    bool m_following = false; // while one box follows the other, its own changes are not followed back
};
