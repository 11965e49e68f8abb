/*
 * Tracks which of two boxes was last used, by mouse entry or view change, and shows its zoom.
 * While the toggle is checked, a view change is also passed on to the other box. The boxes are
 * held by QPointer, so a deleted one reads as null and is skipped.
 */
#include "panelink.h"

#include "imagebox.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

PaneLink::PaneLink(QAbstractButton *toggle, QLabel *zoomText, QObject *parent)
    : QObject(parent)
    , m_toggle(toggle)
    , m_zoomText(zoomText)
{
    // Ticked, the other pane comes to the part the last used one shows.
    connect(m_toggle, &QAbstractButton::toggled, this, [this](bool linked) {
        if (linked && m_lastUsed)
            follow(m_lastUsed);
    });
}

void PaneLink::setBoxes(TBox *before, TBox *after)
{
    m_before = before;
    m_after = after;
    for (TBox *box : { before, after }) {
        box->installEventFilter(this);
        connect(box, &TBox::viewChanged, this, [this, box] {
            // follow() moves the other box, whose own viewChanged lands here; without this return
            // that box would become the last used and move the first one back.
            if (m_following)
                return;
            use(box);
            follow(box);
        });
    }
    use(before);
}

void PaneLink::fitLastUsed()
{
    if (m_lastUsed)
        m_lastUsed->FitToWindow();
}

void PaneLink::showLastUsedAtFullSize()
{
    if (m_lastUsed)
        m_lastUsed->SetZoom(TBox::ZoomScale);
}

bool PaneLink::eventFilter(QObject *watched, QEvent *event)
{
    // setBoxes() installs this filter on boxes alone, so the cast holds.
    if (event->type() == QEvent::Enter)
        use(static_cast<TBox *>(watched));
    return QObject::eventFilter(watched, event);
}

void PaneLink::follow(TBox *moved)
{
    TBox *other = otherThan(moved);
    if (!m_toggle->isChecked() || !other)
        return;
    m_following = true;
    other->showRegionOf(*moved);
    m_following = false;
}

void PaneLink::use(TBox *box)
{
    m_lastUsed = box;
    showZoom();
}

void PaneLink::showZoom()
{
    // With no box, or a box without a picture size, the text is cleared.
    m_zoomText->setText(m_lastUsed && m_lastUsed->pictureSize().isValid() && !m_lastUsed->pictureSize().isEmpty()
            ? QStringLiteral("Zoom %1%").arg(m_lastUsed->zoom())
            : QString());
}

TBox *PaneLink::otherThan(const TBox *box) const
{
    return box == m_before ? m_after.data() : m_before.data();
}
