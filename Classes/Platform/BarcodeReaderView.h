#pragma once

#include "BarcodeDecoder.h"
#include "ViewController.h"
#include "WeakDelegate.h"

#include <memory>

class BarcodeFrameSource;
class BarcodeReaderView;
class QLabel;
class QPushButton;

// The screen that presented the reader hears its outcome here.
class BarcodeReaderDelegate
{
public:
    virtual ~BarcodeReaderDelegate() = default;
    // A code was read: its text, or BarcodeResult::Kind::Undecodable for a QR code whose bytes
    // are in no character set the reader knows (say so; never put its bytes in a field). The
    // delegate closes the reader (dismissViewController).
    virtual void imagePickerController(BarcodeReaderView *reader, const BarcodeResult &result) = 0;
    // The user cancelled. The reader has closed itself already.
    virtual void imagePickerControllerDidCancel(BarcodeReaderView *reader) {}
};

// The barcode reader: a screen presented modally that shows what the camera sees (or the still
// image standing in for it) and reads the first code that comes into view, in any orientation
// and size. Every reader answers once: a code or a cancel. A frame is read on a worker thread
// (a camera frame takes zbar tens of milliseconds), one at a time; the frames that come
// meanwhile are passed over, and the answer comes back on the GUI thread.
//
//   if (!BarcodeReader::isAvailable()) { ... BarcodeReader::unavailableText() ...; return; }
//   auto *reader = new BarcodeReaderView;
//   reader->setDelegate(this);
//   presentViewController(reader, true);
//
// Widget names: "readerPreview" (the camera's view or the image), "readerHint", "readerMessage"
// (what went wrong), "cancelButton" ("取消").
class BarcodeReaderView : public ViewController
{
    Q_OBJECT

public:
    explicit BarcodeReaderView(QWidget *parent = nullptr);
    ~BarcodeReaderView() override;

    // Not owned. A delegate that is a QObject is dropped when it is destroyed.
    BarcodeReaderDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(BarcodeReaderDelegate *delegate) { m_delegate.set(delegate); }

    bool hasAnswered() const { return m_answered; }
    // What the reader shows when the barcode library cannot be opened.
    static QString decoderMissingText() { return QStringLiteral("无法加载条码识别库（libzbar），不能扫描条码"); }

public Q_SLOTS:
    // The cancel button's action.
    void cancel();

Q_SIGNALS:
    // The reader has its answer and has stopped looking.
    void answered();

protected:
    void viewDidLoad() override;

private:
    void look(const GreyFrame &frame, bool last);
    void looked(const BarcodeResult &result, bool last);
    void showMessage(const QString &text);
    void answer();

    WeakDelegate<BarcodeReaderDelegate> m_delegate;
    std::shared_ptr<BarcodeFrameSource> m_source;
    // Shared with the look in progress, which may end after the screen is gone.
    std::shared_ptr<BarcodeDecoder> m_decoder;
    bool m_looking = false;
    QWidget *m_preview = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_answered = false;
};
