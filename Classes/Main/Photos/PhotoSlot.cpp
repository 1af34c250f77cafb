#include "PhotoSlot.h"

#include "Image.h"
#include "Theme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <utility>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

PhotoSlot::PhotoSlot(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

namespace {

// Decoding is background work: the screen's own frames come first. Qt's thread priorities do not
// reach threads of the ordinary Linux scheduler (and its idle one could starve the pictures on a
// busy device), so the thread's nice value is raised instead: the scheduler then gives a decoding
// thread about a tenth of the time of a thread that draws, and all of it when nothing else runs.
void lowerThisThread()
{
#ifdef Q_OS_LINUX
    thread_local bool lowered = false;
    if (!lowered) {
        lowered = true;
        // The calling thread alone: on Linux the nice value is a thread's own.
        setpriority(PRIO_PROCESS, 0, 10);
    }
#endif
}

// A decode asked for and not yet handed to the pool. Kept on the GUI thread only.
struct WaitingDecode
{
    QPointer<PhotoSlot> slot;
    QString path;
    QSize bounds;
    quint64 generation;
};

QList<WaitingDecode> &waitingDecodes()
{
    static QList<WaitingDecode> list;
    return list;
}

// A start is already queued behind the frame being drawn.
bool startQueued = false;

// A section that is built but not drawn (made hidden, or on a screen not shown yet) still gets
// its pictures, a moment later.
constexpr int UndrawnStartMs = 50;

} // namespace

QThreadPool *PhotoSlot::decodePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(QCoreApplication::instance());
        // Half the cores at most: the GUI thread, the raster and the system keep the others, so a
        // section of thirty camera photographs shows its first frame before the pictures fill in.
        p->setMaxThreadCount(qMax(1, QThread::idealThreadCount() / 2));
        // Where the platform's scheduler does take thread priorities.
        p->setThreadPriority(QThread::LowPriority);
        return p;
    }();
    return pool;
}

QSize PhotoSlot::pixelBounds() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void PhotoSlot::display(const QImage &image)
{
    m_image = image;
    m_image.setDevicePixelRatio(devicePixelRatioF());
    update();
}

void PhotoSlot::fill(const QString &fileName, const QImage &image)
{
    ++m_generation;
    m_filled = true;
    m_loading = false;
    setText(fileName);
    display(Image::scaledToFit(image, pixelBounds()));
}

void PhotoSlot::fillFromFile(const QString &fileName, const QString &path, bool inBackground)
{
    const quint64 generation = ++m_generation;
    m_filled = true;
    setText(fileName);
    const QSize bounds = pixelBounds();
    if (!inBackground) {
        m_loading = false;
        display(Image::readScaled(path, bounds));
        return;
    }
    m_loading = true;
    display(QImage());
    // Not started here: starting worker threads and letting them decode while the screen is
    // still being built delays its first frame. The placeholder's paint hands the decode over.
    QList<WaitingDecode> &waiting = waitingDecodes();
    if (waiting.isEmpty())
        QTimer::singleShot(UndrawnStartMs, QCoreApplication::instance(), &PhotoSlot::startWaitingDecodes);
    waiting.append({QPointer<PhotoSlot>(this), path, bounds, generation});
}

void PhotoSlot::startWaitingDecodes()
{
    startQueued = false;
    const QList<WaitingDecode> waiting = std::exchange(waitingDecodes(), {});
    for (const WaitingDecode &job : waiting) {
        // A slot gone or changed since costs no decode.
        if (!job.slot || job.slot->m_generation != job.generation)
            continue;
        decodePool()->start([job] {
            lowerThisThread();
            const bool found = QFileInfo(job.path).isFile();
            const QImage image = found ? Image::readScaled(job.path, job.bounds) : QImage();
            // Handed to the GUI thread; the slot is looked at only there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self = job.slot, image, found, generation = job.generation] {
                    if (!self || self->m_generation != generation)
                        return;
                    if (!found) {
                        self->clear();
                        return;
                    }
                    self->m_loading = false;
                    self->display(image);
                },
                Qt::QueuedConnection);
        });
    }
}

void PhotoSlot::finishDecodes()
{
    startWaitingDecodes();
    decodePool()->waitForDone();
}

void PhotoSlot::replaceImage(const QImage &image)
{
    ++m_generation;
    m_loading = false;
    display(Image::scaledToFit(image, pixelBounds()));
}

void PhotoSlot::clear()
{
    ++m_generation;
    m_filled = false;
    m_loading = false;
    setText(QString());
    display(QImage());
}

void PhotoSlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    painter.fillRect(area, Theme::ScreenBackground);

    if (m_filled && !m_image.isNull()) {
        Image::drawFitted(painter, area, m_image);
        painter.setPen(QPen(QColor(220, 220, 220), 1));
        painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (m_filled) {
        // Still decoding, or a file that cannot be shown: a quiet panel, with a word for the latter.
        painter.fillRect(area, Theme::PanelGrey);
        // The frame with the placeholders is being drawn: the decodes start once it is done.
        if (m_loading && !waitingDecodes().isEmpty() && !std::exchange(startQueued, true))
            QMetaObject::invokeMethod(QCoreApplication::instance(), &PhotoSlot::startWaitingDecodes,
                                      Qt::QueuedConnection);
        if (!m_loading) {
            painter.setPen(QColor(140, 140, 140));
            QFont font = painter.font();
            font.setPixelSize(15);
            painter.setFont(font);
            painter.drawText(area, Qt::AlignCenter, QStringLiteral("无法显示"));
        }
    } else {
        // Empty: a dashed frame with a plus, so the strip reads as places to fill.
        QPen pen(Theme::BorderGrey, 1.5, Qt::DashLine);
        painter.setPen(pen);
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), 6, 6);
        const qreal arm = qMin(area.width(), area.height()) * 0.12;
        const QPointF c = area.center();
        painter.setPen(QPen(Theme::BorderGrey, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    }
    if (isDown())
        painter.fillRect(area, QColor(0, 0, 0, 40));
}
