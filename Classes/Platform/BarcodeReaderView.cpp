#include "BarcodeReaderView.h"

#include "BarButton.h"
#include "BarcodeReader.h"
#include "Log.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &name, const QString &text, int pixelSize, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

BarcodeReaderView::BarcodeReaderView(QWidget *parent)
    : ViewController(parent), m_source(BarcodeReader::source()), m_decoder(std::make_shared<BarcodeDecoder>())
{
    setObjectName(QStringLiteral("BarcodeReaderView"));
}

BarcodeReaderView::~BarcodeReaderView() = default;

void BarcodeReaderView::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);

    // The view above, the words and the bar below, whatever the screen's shape: the same stack
    // serves portrait and landscape.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The whole picture is read, wherever in it the code lies: the hint asks for the code to be
    // in view, not inside a frame.
    m_hint = label(QStringLiteral("readerHint"), QStringLiteral("将条码完整置于画面中，即可自动扫描"), 16, Qt::white, this);
    m_hint->setContentsMargins(20, 12, 20, 12);
    m_message = label(QStringLiteral("readerMessage"), QString(), 16, QColor(255, 96, 96), this);
    m_message->setContentsMargins(20, 0, 20, 12);
    m_message->hide();

    auto *bar = new QWidget(this);
    bar->setFixedHeight(80);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 0, 20, 0);
    m_cancel = BarButton::onDarkBar(QStringLiteral("cancelButton"), QStringLiteral("取消"), bar);
    barLayout->addWidget(m_cancel);
    barLayout->addStretch(1);
    connect(m_cancel, &QPushButton::clicked, this, &BarcodeReaderView::cancel);

    // Without zbar there is nothing to read codes with: the camera is not even started.
    if (const QString missing = BarcodeDecoder::unavailableReason(); !missing.isEmpty()) {
        qCWarning(lcApp).noquote() << "barcode reader:" << missing;
        showMessage(decoderMissingText());
    } else if (m_source->isAvailable()) {
        QPointer<BarcodeReaderView> self(this);
        m_preview = m_source->start(
            this,
            [self](const GreyFrame &frame, bool last) {
                if (self)
                    self->look(frame, last);
            },
            [self](const QString &text) {
                if (self)
                    self->showMessage(text);
            });
    } else {
        showMessage(BarcodeReader::unavailableText());
    }
    if (!m_preview)
        m_preview = new QWidget(this);
    m_preview->setObjectName(QStringLiteral("readerPreview"));
    m_preview->setMinimumSize(1, 1);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_hint);
    layout->addWidget(m_message);
    layout->addWidget(bar);
}

void BarcodeReaderView::look(const GreyFrame &frame, bool last)
{
    if (m_answered || m_looking)
        return;
    m_looking = true;
    QThreadPool::globalInstance()->start([self = QPointer<BarcodeReaderView>(this), decoder = m_decoder, frame, last] {
        const BarcodeResult result = decoder->decode(frame);
        // Through the application object, which outlives the screen; the screen is looked at on
        // the GUI thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result, last] {
                if (self)
                    self->looked(result, last);
            },
            Qt::QueuedConnection);
    });
}

void BarcodeReaderView::looked(const BarcodeResult &result, bool last)
{
    m_looking = false;
    if (m_answered)
        return;
    if (!result.found()) {
        // A camera shows the next frame; a still image has nothing more to show.
        if (last)
            showMessage(QStringLiteral("图片中没有可识别的条码"));
        return;
    }
    // Serial numbers are what identifies a terminal: the log keeps only their beginning.
    if (result.kind == BarcodeResult::Kind::Text)
        qCInfo(lcApp).noquote() << "barcode reader: read" << result.symbology << Log::maskedKey(result.text);
    else
        qCWarning(lcApp).noquote() << "barcode reader: a" << result.symbology
                                   << "whose bytes are in no character set it knows";
    answer();
    if (BarcodeReaderDelegate *target = delegate())
        target->imagePickerController(this, result);
    else
        dismissViewController(true);
}

void BarcodeReaderView::cancel()
{
    if (m_answered)
        return;
    answer();
    // The reader closes itself; whoever presented it only hears of it.
    BarcodeReaderDelegate *target = delegate();
    dismissViewController(true);
    if (target)
        target->imagePickerControllerDidCancel(this);
}

void BarcodeReaderView::showMessage(const QString &text)
{
    qCInfo(lcApp).noquote() << "barcode reader:" << text;
    m_message->setText(text);
    m_message->show();
}

void BarcodeReaderView::answer()
{
    m_answered = true;
    if (m_preview)
        m_source->stop(m_preview);
    Q_EMIT answered();
}
