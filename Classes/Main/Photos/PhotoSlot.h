#pragma once

#include <QAbstractButton>
#include <QImage>

class QThreadPool;

// One photo slot of a PhotoView. Empty: no image and no title; a tap asks the owner for a
// photograph. Filled: shows the photograph and carries its file name in Documents as its title
// (text()), which is how owners find the file; a tap opens the viewer.
//
// A slot never holds a full-size photograph: pictures are decoded or scaled to the slot's size
// in device pixels. Decoding from a file may run on a worker thread; the result arrives on the
// GUI thread, and a result for a slot that is gone or has changed since is dropped. Background
// decodes start only once the screen has drawn a frame with the slots' placeholders (or shortly
// after, for a section that is not on screen), so a page of many photographs opens at once.
class PhotoSlot : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PhotoSlot(QWidget *parent = nullptr);

    bool isFilled() const { return m_filled; }
    // What the slot shows, at most its size in device pixels. Null while a decode is under way,
    // and for a photo file that cannot be read.
    QImage image() const { return m_image; }
    bool isLoading() const { return m_loading; }

    // Fills the slot with a picture in memory, made to fit; the title is the file name.
    void fill(const QString &fileName, const QImage &image);
    // Fills the slot with the picture in the file at path, decoded at slot size, now or (when
    // inBackground) on a worker thread after the next frame; a file the worker does not find
    // leaves the slot empty again, as a missing file leaves it when filled now.
    void fillFromFile(const QString &fileName, const QString &path, bool inBackground);
    // Replaces the picture and keeps the title (a retake).
    void replaceImage(const QImage &image);
    // Back to empty.
    void clear();

    // The pool that decodes in the background.
    static QThreadPool *decodePool();
    // Hands the decodes still waiting for a frame to the pool and waits until all are done; their
    // pictures arrive with the next events handled. For tests and the benchmark.
    static void finishDecodes();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static void startWaitingDecodes();
    QSize pixelBounds() const;
    void display(const QImage &image);

    QImage m_image;
    bool m_filled = false;
    bool m_loading = false;
    quint64 m_generation = 0; // bumped on every change, so late decodes are recognised
};
