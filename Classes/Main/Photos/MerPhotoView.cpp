/*
 * Builds the photo section as a frame between Top and Bottom of the window (or of the default size
 * when no window exists yet), with a hidden note across its top and a PhotoTypesBelow sign.
 * buildView and resizeEvent both let the base class lay out first and then refresh the sign.
 * showNote fills, sizes and raises the note, and its clicks are passed on as noteTapped only while
 * it offers a retry.
 */
#include "MerPhotoView.h"

#include "PhotoTypesBelow.h"
#include "ScreenLook.h"
#include "Theme.h"
#include "Window.h"

#include <QPushButton>

namespace {

constexpr int NoteHeight = 120;

} // namespace

MerPhotoView *MerPhotoView::merPhotoView(QWidget *parent)
{
    return new MerPhotoView(parent);
}

MerPhotoView::MerPhotoView(QWidget *parent) : PhotoSection(parent)
{
    setObjectName(QStringLiteral("MerPhotoView"));
    const QSize screen
        = Window::exists() ? Window::instance()->size() : QSize(Window::DefaultWidth, Window::DefaultHeight);
    // For example, a window 1000 points high gives a frame 1000 - 115 - 80 = 805 high.
    setFrame(QRect(0, Top, screen.width(), screen.height() - Top - Bottom));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);

    const QColor clear(0, 0, 0, 0);
    m_note = ScreenLook::paintedButton(QString(), {clear, QColor(0, 0, 0, 20), QColor(120, 120, 120), QColor()}, this);
    m_note->setObjectName(QStringLiteral("photoPageNote"));
    m_note->setFocusPolicy(Qt::NoFocus);
    m_note->hide();
    connect(m_note, &QPushButton::clicked, this, [this] {
        // A note that only informs takes the tap and does nothing with it.
        if (m_noteRetries)
            Q_EMIT noteTapped();
    });

    m_typesBelow = new PhotoTypesBelow(this);
}

QPushButton *MerPhotoView::moreTypes() const
{
    return m_typesBelow->button();
}

void MerPhotoView::buildView()
{
    PhotoSection::buildView();
    m_typesBelow->update();
}

void MerPhotoView::showNote(const QString &text, bool retry)
{
    m_note->setText(text);
    // Kept enabled either way: a disabled note would be painted as a greyed button.
    m_noteRetries = retry;
    m_note->setCursor(retry ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_note->setGeometry(0, 0, width(), NoteHeight);
    m_note->setVisible(!text.isEmpty());
    m_note->raise();
}

void MerPhotoView::resizeEvent(QResizeEvent *event)
{
    PhotoSection::resizeEvent(event);
    m_note->setGeometry(0, 0, width(), NoteHeight);
    m_typesBelow->update();
}
